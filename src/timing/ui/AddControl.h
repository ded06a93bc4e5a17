#pragma once

#include <QDialog>

class QLineEdit;

// "Add control": a control code ("F" for the finish, else 1 to 10000) and a time in the settings'
// input format. OK keeps the dialog open, with "Invalid value" shown, until both are valid.
class TAddControlForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddControlForm(QWidget* aParent = nullptr);

    // Set by the caller before showing it.
    void SetValues(const QString& aCode, int aStage, const QString& aTime);

    QLineEdit* CodeEdit = nullptr;
    QLineEdit* TimeEdit = nullptr;

    void accept() override;

private:
    int fStage = 1;
};

// Whether a code is accepted for a punch: "F" or an integer from 1 to 10000.
bool IsValidControlCode(const QString& aCode);
