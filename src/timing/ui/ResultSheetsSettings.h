#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;

// "Result sheets settings": the printer of result sheets (the main window's result-sheet printer,
// chosen with its own setup dialog) and the label design they are printed with, one of the files
// in the per-user folder "Labels". OK stores both in the settings; Cancel stores nothing.
class TResultSheetsSettingsForm : public QDialog
{
    Q_OBJECT
public:
    TResultSheetsSettingsForm(QPrinter& aPrinter, QWidget* aParent = nullptr);

    void accept() override;

    // The printer setup dialog on the result-sheet printer; true when confirmed. ExecutePrinterSetup
    // unless a test sets its own.
    std::function<bool(QPrinter& aPrinter)> PrinterSetup;

    QLineEdit* PrinterEdit = nullptr;
    QPushButton* PrinterButton = nullptr;
    QComboBox* LabelsCombo = nullptr;

private:
    void ChoosePrinter();

    QPrinter& fPrinter;
};
