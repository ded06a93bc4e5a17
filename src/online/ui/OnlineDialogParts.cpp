/*
 * Builds the labels that the online service windows share and asks the question shown before a
 * running transfer is cancelled. Each label is created with the given parent, so the parent's
 * widget tree owns and frees it.
 */
#include "online/ui/OnlineDialogParts.h"

#include "core/base/Translations.h"

#include <QLabel>

QLabel* MakeHeading(const QString& aText, QWidget* aParent)
{
    auto* label = new QLabel(aText, aParent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    // The heading is 1.4 times the label's default size, so a 10-point font becomes 14 points.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    return label;
}

QLabel* MakeParagraph(const char* aName, const QString& aText, QWidget* aParent)
{
    auto* label = new QLabel(aText, aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void ShowStatus(QLabel* aLabel, const QString& aText, bool aIsError)
{
    QPalette palette = aLabel->palette();
    // QLabel draws its text in the WindowText role, so changing only that colour recolours the
    // text and leaves the background alone.
    palette.setColor(QPalette::WindowText, aIsError ? QColor(Qt::red) : QColor(0, 128, 0));
    aLabel->setPalette(palette);
    aLabel->setText(aText);
}

bool ConfirmCancelRunningTransfer(const QString& aScope)
{
    // Only mrYes gives true; No, or any other result of the dialog, keeps the window open.
    return MessageDlg(TrIn(aScope, QStringLiteral("STR_CANCEL_RUNNING_TRANSFER"),
                          QStringLiteral("The connection with Vesko is still working. Cancel it and close "
                                         "the window?")),
               TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo)
        == TModalResult::mrYes;
}
