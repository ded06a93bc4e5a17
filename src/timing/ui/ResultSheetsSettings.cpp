/*
 * Lets the user pick the result-sheet printer and a label design, shows the design's paper size,
 * orientation and labels, and stores both choices on OK. The printer is the caller's QPrinter,
 * held by reference and changed in place by PrinterSetup. The design facts come from the injected
 * reader each time the combo changes, and once more when OK is pressed. OK stays open with an
 * error when those facts carry a refusal text.
 */
#include "timing/ui/ResultSheetsSettings.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/ui/PrinterFunctions.h"
#include "timing/ResultSheets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

TResultSheetsSettingsForm::TResultSheetsSettingsForm(
    QPrinter& aPrinter, TResultSheetDesignReader aReader, QWidget* aParent)
    : QDialog(aParent)
    , fPrinter(aPrinter)
    , fReader(std::move(aReader))
{
    setWindowTitle(
        Tr(QStringLiteral("STR_RESULT_SHEETS_SETTINGS"), QStringLiteral("Result sheets settings")));
    // By default the printer dialog is parented to this form. ChoosePrinter reads this member on
    // every click, so replacing it after construction takes effect.
    PrinterSetup = [this](QPrinter& aPrinterToSet) { return ExecutePrinterSetup(aPrinterToSet, this); };
    auto* layout = new QFormLayout(this);
    auto* printer = new QHBoxLayout;
    PrinterEdit = new QLineEdit;
    // Read-only: the name changes only through a confirmed printer setup.
    PrinterEdit->setReadOnly(true);
    PrinterEdit->setMinimumWidth(260);
    // At first the stored name is shown, not the current name of fPrinter.
    PrinterEdit->setText(CurrentSettings()->ResultSheetsPrinterName);
    printer->addWidget(PrinterEdit, 1);
    PrinterButton = new QPushButton(QStringLiteral("..."));
    // Not auto-default, so Enter does not open the printer setup while this button has focus.
    PrinterButton->setAutoDefault(false);
    printer->addWidget(PrinterButton);
    layout->addRow(Tr(QStringLiteral("STR_PRINTER_COLON"), QStringLiteral("Printer:")), printer);

    auto* design = new QGroupBox(Tr(QStringLiteral("STR_LABELS_DESIGN"), QStringLiteral("Labels design")));
    auto* designLayout = new QFormLayout(design);
    LabelsCombo = new QComboBox;
    LabelsCombo->setEditable(false);
    const QStringList files = ResultSheetsLabelFiles();
    LabelsCombo->addItems(files);
    // The stored design is selected by its position in the file list.
    LabelsCombo->setCurrentIndex(ResultSheetsLabelIndex(files, CurrentSettings()->ResultSheetsLabelName));
    designLayout->addRow(
        Tr(QStringLiteral("STR_SELECT_LABELS_DESIGN"), QStringLiteral("Select labels design:")), LabelsCombo);
    PaperSizeLabel = new QLabel;
    OrientationLabel = new QLabel;
    LabelsLabel = new QLabel;
    designLayout->addRow(Tr(QStringLiteral("STR_PAPER_SIZE"), QStringLiteral("Paper size:")), PaperSizeLabel);
    designLayout->addRow(
        Tr(QStringLiteral("STR_ORIENTATION"), QStringLiteral("Orientation:")), OrientationLabel);
    designLayout->addRow(Tr(QStringLiteral("STR_LABELS_COLON"), QStringLiteral("Labels:")), LabelsLabel);
    layout->addRow(design);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(buttons, &QDialogButtonBox::accepted, this, &TResultSheetsSettingsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(PrinterButton, &QPushButton::clicked, this, &TResultSheetsSettingsForm::ChoosePrinter);
    // Every change of design reads and shows its facts again.
    connect(LabelsCombo, &QComboBox::currentIndexChanged, this, [this] { ShowDesign(); });
    // Fills the three labels for the design selected at start.
    ShowDesign();
}

std::optional<TResultSheetDesignFacts> TResultSheetsSettingsForm::ShowDesign()
{
    std::optional<TResultSheetDesignFacts> facts;
    // With no entry selected, as with an empty file list, or with no reader, facts stay empty and
    // the three labels are cleared.
    if (LabelsCombo->currentIndex() >= 0 && fReader)
        facts = fReader(LabelsCombo->currentText());
    PaperSizeLabel->setText(facts ? facts->PaperSize : QString());
    OrientationLabel->setText(facts ? facts->Orientation : QString());
    LabelsLabel->setText(facts ? facts->Labels : QString());
    return facts;
}

void TResultSheetsSettingsForm::ChoosePrinter()
{
    // The edit changes only when the setup is confirmed; a cancelled setup leaves the shown name
    // as it was.
    if (PrinterSetup && PrinterSetup(fPrinter))
        PrinterEdit->setText(fPrinter.printerName());
}

void TResultSheetsSettingsForm::accept()
{
    // The design is read again: the file may have changed since it was chosen.
    if (const auto facts = ShowDesign(); facts && !facts->Refusal.isEmpty()) {
        // A refusal keeps the dialog open and stores nothing. A design with no readable facts does
        // not block OK.
        ShowErrorMessage(facts->Refusal);
        return;
    }
    // With no design selected the label is empty and the stored design name is kept. The printer
    // name is always written, even when it is empty.
    const QString label = LabelsCombo->currentIndex() >= 0 ? LabelsCombo->currentText() : QString();
    const QString printer = PrinterEdit->text();
    ChangeProgramSettings([&](TSettings& aSettings) {
        if (!label.isEmpty())
            aSettings.ResultSheetsLabelName = label;
        aSettings.ResultSheetsPrinterName = printer;
    });
    QDialog::accept();
}
