/*
 * A window for a class that has no form yet, showing a translated "not available" line with that
 * class name. The caption comes from a callback, and ReadTexts re-runs it and the message whenever
 * the interface language changes.
 */
#include "shell/ui/PlaceholderForm.h"

#include "core/base/Translations.h"
#include "shell/Languages.h"

#include <QLabel>
#include <QVBoxLayout>

QString MissingWindowText(const QString& aClassName)
{
    return Tr(QStringLiteral("STR_WINDOW_NOT_AVAILABLE"),
               QStringLiteral("This window is not available yet: "))
        + aClassName;
}

TPlaceholderForm::TPlaceholderForm(
    const QString& aMissingClassName, std::function<QString()> aCaption, QWidget* aParent)
    : TMyForm(aParent)
    , fMissing(aMissingClassName)
    , fCaption(std::move(aCaption))
    , fLabel(new QLabel(this))
{
    setObjectName(aMissingClassName);
    // Plain text, so the class name is never read as markup.
    fLabel->setTextFormat(Qt::PlainText);
    fLabel->setAlignment(Qt::AlignCenter);
    fLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fLabel);
    resize(420, 240);
    ReadTexts();
    // Without a dispatcher the texts stay in the language current at construction.
    if (MainLanguageDispatcher)
        connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageChanged, this,
            &TPlaceholderForm::ReadTexts);
}

void TPlaceholderForm::ReadTexts()
{
    setWindowTitle(fCaption());
    fLabel->setText(MissingWindowText(fMissing));
}
