#pragma once

#include "core/ui/MyForm.h"

#include <functional>

class QLabel;

// Stands in for a child window this build does not have yet: registered under the window's key
// like the real one (so the command rules apply), it names what is missing.
class TPlaceholderForm : public TMyForm
{
    Q_OBJECT
public:
    // aCaption gives the window's caption in the current language.
    TPlaceholderForm(
        const QString& aMissingClassName, std::function<QString()> aCaption, QWidget* aParent = nullptr);

    QString MissingClassName() const { return fMissing; }

private:
    void ReadTexts();

    QString fMissing;
    std::function<QString()> fCaption;
    QLabel* fLabel;
};

// "This window is not available yet: " followed by the class name.
QString MissingWindowText(const QString& aClassName);
