/*
 * Exports the competitor data of one stage into a file. The constructor builds the file row with
 * its browse button, the stage spin box, the format group and a status line beside the Export and
 * Close buttons. Export passes the current file name, stage and additional-fields choice to
 * ExportCompetitorsData and shows the outcome in the status label; Close rejects the dialog.
 * Nothing is kept between openings, so each new window starts at stage 1 with the format radio
 * checked.
 */
#include "output/export/ui/ExportDataForm.h"

#include "core/base/Translations.h"
#include "core/base/WindowsCodePages.h"
#include "core/db/CompetitionData.h"
#include "output/export/ExportData.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Looks the text up in this dialog's translation scope, with aDefault as the fallback text.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(QStringLiteral("TExportDataForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

} // namespace

TExportDataForm::TExportDataForm(QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(T("Caption", "Export data"));

    fFileNameEdit = new QLineEdit(this);
    fBrowseButton = new QToolButton(this);
    fBrowseButton->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fFileNameEdit, 1);
    fileRow->addWidget(fBrowseButton);

    fStageSpin = new QSpinBox(this);
    // The upper bound is never below 1, so the range stays valid when the competition reports no
    // stages: 0 stages gives the range 1..1.
    fStageSpin->setRange(1, std::max(1, GetNumberOfStages()));
    fStageSpin->setValue(1);

    auto* form = new QFormLayout;
    form->addRow(T("FileNameLabel", "File name:"), fileRow);
    form->addRow(T("StageLabel", "Stage:"), fStageSpin);

    auto* formatBox = new QGroupBox(T("FormatGroup", "Format"), this);
    fFormatRadio = new QRadioButton(T("cxRadioButton1", "Export in OE2003 format"), formatBox);
    fFormatRadio->setChecked(true);
    fAddAdditionalFieldsCheck
        = new QCheckBox(T("AddAdditionalFieldsCheck", "Add additional fields to export"), formatBox);
    auto* formatLayout = new QVBoxLayout(formatBox);
    formatLayout->addWidget(fFormatRadio);
    formatLayout->addWidget(fAddAdditionalFieldsCheck);

    fStatusLabel = new QLabel(this);
    fStatusLabel->setWordWrap(true);
    fExportButton = new QPushButton(T("ExportButton", "Export"), this);
    fCloseButton = new QPushButton(T("CloseButton", "Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fStatusLabel, 1);
    buttons->addWidget(fExportButton);
    buttons->addWidget(fCloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(formatBox);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(480, 240);

    connect(fBrowseButton, &QToolButton::clicked, this, &TExportDataForm::BrowseForFile);
    connect(fExportButton, &QPushButton::clicked, this, &TExportDataForm::ExportButtonClick);
    connect(fCloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TExportDataForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // The focus is set after the base class has shown the window, so the user can type a path
    // straight away.
    fFileNameEdit->setFocus();
}

void TExportDataForm::BrowseForFile()
{
    // The current text is the dialog's starting path; on cancel the result is empty, and the edit
    // keeps its old text.
    const QString fileName = QFileDialog::getSaveFileName(this, QString(), fFileNameEdit->text(),
        T("SaveDialogFilter", "Comma separated file (*.csv);;Text file (*.txt);;All files (*)"));
    if (!fileName.isEmpty())
        fFileNameEdit->setText(fileName);
}

void TExportDataForm::SetStatus(const QString& aText, const QColor& aColor)
{
    // Only the text colour role is changed, on a copy of the label's palette, so the other roles
    // stay as they were.
    QPalette palette = fStatusLabel->palette();
    palette.setColor(QPalette::WindowText, aColor);
    fStatusLabel->setPalette(palette);
    fStatusLabel->setText(aText);
}

void TExportDataForm::ExportButtonClick()
{
    SetStatus(Tr(QStringLiteral("STR_EXPORTING"), QStringLiteral("Exporting data...")),
        palette().color(QPalette::WindowText));
    // repaint paints at once, so the "Exporting" text shows while the export below holds the event
    // loop.
    fStatusLabel->repaint();
    // Read once, so the export and the note about replaced characters use the same code page.
    const TWindowsCodePage codePage = CurrentWindowsCodePage();
    try {
        const TExportSummary summary = ExportCompetitorsData(
            fFileNameEdit->text(), fStageSpin->value(), fAddAdditionalFieldsCheck->isChecked(), codePage);
        // The note is built from the summary's count of replaced characters for the same code
        // page, and is appended to the success text.
        SetStatus(Tr(QStringLiteral("STR_EXPORT_SUCCESFULL"),
                      QStringLiteral("Data has been exported successfully."))
                + ReplacedCharactersNote(summary.ReplacedCharacters, codePage),
            QColor(Qt::darkGreen));
    } catch (const std::exception& e) {
        // The translated text holds a %s placeholder, which is replaced by the exception's
        // message; only std::exception and types derived from it are caught here.
        SetStatus(Tr(QStringLiteral("STR_ERROR"), QStringLiteral("Error has occured: %s"))
                      .replace(QStringLiteral("%s"), QString::fromUtf8(e.what())),
            QColor(Qt::red));
    }
}
