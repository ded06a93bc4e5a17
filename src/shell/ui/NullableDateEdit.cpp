#include "shell/ui/NullableDateEdit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

TNullableDateEdit::TNullableDateEdit(QWidget* aParent)
    : QDateEdit(aParent)
{
    setCalendarPopup(true);
    setMinimumDate(EmptyDate());
    // A blank text stands for the smallest date, which is the empty one.
    setSpecialValueText(QStringLiteral(" "));
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    setDisplayFormat(format);
    setDate(EmptyDate());
    calendarWidget()->installEventFilter(this);
}

QDate TNullableDateEdit::Value() const
{
    return IsEmpty() ? QDate() : date();
}

void TNullableDateEdit::SetValue(const QDate& aDate)
{
    setDate(aDate.isValid() && aDate > EmptyDate() ? aDate : EmptyDate());
}

void TNullableDateEdit::keyPressEvent(QKeyEvent* aEvent)
{
    const bool allSelected = lineEdit()->selectedText() == lineEdit()->text();
    if (aEvent->key() == Qt::Key_Delete || (aEvent->key() == Qt::Key_Backspace && allSelected)) {
        SetValue(QDate());
        aEvent->accept();
        return;
    }
    const bool typing = !aEvent->text().isEmpty() && aEvent->text().at(0).isDigit();
    if (IsEmpty() && (typing || aEvent->key() == Qt::Key_Up || aEvent->key() == Qt::Key_Down)) {
        setDate(QDate::currentDate());
        if (!typing)
            return;
        setCurrentSectionIndex(0);
    }
    QDateEdit::keyPressEvent(aEvent);
}

bool TNullableDateEdit::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The calendar of an empty box opens on today, not on the placeholder date.
    if (aWatched == calendarWidget() && aEvent->type() == QEvent::Show && IsEmpty())
        calendarWidget()->setSelectedDate(QDate::currentDate());
    return QDateEdit::eventFilter(aWatched, aEvent);
}
