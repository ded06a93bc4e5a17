/*
 * A QDateEdit in which the minimum date, EmptyDate, means "no date": it is shown blank and read
 * back by Value as a null QDate. SetValue maps null and too-early dates onto it, keyPressEvent
 * empties the box or leaves it, and an event filter on the calendar popup refreshes the button
 * captions and the opening month each time the popup is shown.
 */
#include "shell/ui/NullableDateEdit.h"

#include "shell/Languages.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

TNullableDateEdit::TNullableDateEdit(QWidget* aParent)
    : QDateEdit(aParent)
{
    setCalendarPopup(true);
    setMinimumDate(EmptyDate());
    // A blank text stands for the smallest date, which is the empty one.
    setSpecialValueText(QStringLiteral(" "));
    // Two-digit years are widened, e.g. "dd.MM.yy" becomes "dd.MM.yyyy"; a format already holding
    // "yyyy" is left as it is.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    setDisplayFormat(format);
    setDate(EmptyDate());
    QCalendarWidget* calendar = calendarWidget();
    // Lets eventFilter see the popup's Show event.
    calendar->installEventFilter(this);

    // The buttons go below the month in the calendar's own column.
    auto* buttons = new QWidget(calendar);
    buttons->setObjectName(QStringLiteral("CalendarButtons"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(4, 2, 4, 4);
    fTodayButton = new QPushButton(buttons);
    fTodayButton->setObjectName(QStringLiteral("TodayButton"));
    fClearButton = new QPushButton(buttons);
    fClearButton->setObjectName(QStringLiteral("ClearButton"));
    for (QPushButton* button : { fTodayButton, fClearButton }) {
        // Keeps the buttons from taking focus or acting as a default button, so keys keep going to
        // the calendar.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    row->addWidget(fTodayButton);
    row->addStretch();
    row->addWidget(fClearButton);
    calendar->layout()->addWidget(buttons);
    connect(fTodayButton, &QPushButton::clicked, this, [this] { PickFromCalendar(QDate::currentDate()); });
    // A null date here reaches SetValue, which turns it into EmptyDate.
    connect(fClearButton, &QPushButton::clicked, this, [this] { PickFromCalendar(QDate()); });
    ReadCaptions();
}

void TNullableDateEdit::ReadCaptions()
{
    fTodayButton->setText(AdditionalCaption("STR_DATE_EDIT_TODAY"));
    fClearButton->setText(AdditionalCaption("STR_DATE_EDIT_CLEAR"));
}

void TNullableDateEdit::PickFromCalendar(const QDate& aDate)
{
    SetValue(aDate);
    calendarWidget()->window()->close();
}

QDate TNullableDateEdit::Value() const
{
    // EmptyDate is mapped back to a null date, so callers never see 1900-01-01.
    return IsEmpty() ? QDate() : date();
}

void TNullableDateEdit::SetValue(const QDate& aDate)
{
    // Invalid dates and anything on or before EmptyDate collapse to empty, e.g. 31 Dec 1899 reads
    // back as null.
    setDate(aDate.isValid() && aDate > EmptyDate() ? aDate : EmptyDate());
}

void TNullableDateEdit::keyPressEvent(QKeyEvent* aEvent)
{
    const bool allSelected = lineEdit()->selectedText() == lineEdit()->text();
    // Delete always empties the box; Backspace does so only when the whole text is selected, and
    // otherwise edits one section as usual.
    if (aEvent->key() == Qt::Key_Delete || (aEvent->key() == Qt::Key_Backspace && allSelected)) {
        SetValue(QDate());
        aEvent->accept();
        return;
    }
    const bool typing = !aEvent->text().isEmpty() && aEvent->text().at(0).isDigit();
    // Leaving an empty box starts from today. Up or Down stops once today is shown rather than
    // also stepping a day; a digit moves to the first section and is then passed on so it lands
    // there.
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
    if (aWatched == calendarWidget() && aEvent->type() == QEvent::Show) {
        // The language may have changed since the box was made.
        ReadCaptions();
        // The calendar of an empty box opens on today, not on the placeholder date.
        if (IsEmpty())
            calendarWidget()->setSelectedDate(QDate::currentDate());
    }
    return QDateEdit::eventFilter(aWatched, aEvent);
}
