#pragma once

#include "timing/ResultSheets.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

// "Result sheets settings": the printer of result sheets (the main window's result-sheet printer,
// chosen with its own setup dialog) and the label design they are printed with, one of the files
// in the per-user folder "Labels", with its paper size, orientation and labels per sheet read by
// aReader whenever another design is chosen. OK refuses a design that cannot print result sheets
// (club labels) and stays open; otherwise it stores both in the settings. Cancel stores nothing.
class TResultSheetsSettingsForm : public QDialog
{
    Q_OBJECT
public:
    TResultSheetsSettingsForm(
        QPrinter& aPrinter, TResultSheetDesignReader aReader, QWidget* aParent = nullptr);

    void accept() override;

    // The printer setup dialog on the result-sheet printer; true when confirmed. ExecutePrinterSetup
    // unless a test sets its own.
    std::function<bool(QPrinter& aPrinter)> PrinterSetup;

    QLineEdit* PrinterEdit = nullptr;
    QPushButton* PrinterButton = nullptr;
    QComboBox* LabelsCombo = nullptr;
    QLabel* PaperSizeLabel = nullptr;
    QLabel* OrientationLabel = nullptr;
    QLabel* LabelsLabel = nullptr;

private:
    void ChoosePrinter();
    // Reads the chosen design and shows its lines; nothing when none is chosen or it is unreadable.
    std::optional<TResultSheetDesignFacts> ShowDesign();

    QPrinter& fPrinter;
    TResultSheetDesignReader fReader;
};
