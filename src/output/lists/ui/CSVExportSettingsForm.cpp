/*
 * The CSV export dialog: it collects a target file name, a delimiter and two checkboxes, and the
 * caller reads them through FileName and Options after the dialog is accepted. The browse button
 * opens a save dialog seeded with the current name. accept keeps the dialog open until both the
 * file name and the delimiter are filled. All texts come through T, with the English default as
 * fallback.
 */
#include "output/lists/ui/CSVExportSettingsForm.h"

#include "core/base/Translations.h"
#include "shell/ui/DialogButtons.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks up aKey under the form's own translation section, passing aDefault along as the English
// text.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(
        QStringLiteral("TCSVExportSettingsForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

} // namespace

// Returns an empty string when the dialog is cancelled or nothing is chosen. The default suffix is
// appended to a name typed without one, so "results" becomes "results.csv".
QString AskSaveFileName(
    QWidget* aParent, const QString& aFileName, const QStringList& aFilters, const QString& aDefaultSuffix)
{
    QFileDialog dialog(aParent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(aFilters);
    dialog.setDefaultSuffix(aDefaultSuffix);
    // An empty name would preselect nothing useful, so it is only passed on when present.
    if (!aFileName.isEmpty())
        dialog.selectFile(aFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

TCSVExportSettingsForm::TCSVExportSettingsForm(QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(T("Caption", "CSV export settings"));

    fFileNameEdit = new QLineEdit(this);
    fFileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    fBrowseButton = new QToolButton(this);
    fBrowseButton->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fFileNameEdit, 1);
    fileRow->addWidget(fBrowseButton);

    // The delimiter starts as a comma.
    fDelimiterEdit = new QLineEdit(QStringLiteral(","), this);
    fDelimiterEdit->setObjectName(QStringLiteral("DelimiterEdit"));
    fColumnHeadersCheck = new QCheckBox(T("ExportColumnHeadersCheck", "Export column headers"), this);
    fNonDataLinesCheck = new QCheckBox(T("ExportNonDataLinesCheck", "Export non data lines"), this);
    auto* note
        = new QLabel(T("NonDataLinesNote",
                         "Non data lines are lines with club/class/course names, empty lines, delimiting "
                         "lines. These are lines that usually should not be in the CSV report."),
            this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(T("FileNameLabel", "File name:"), fileRow);
    form->addRow(T("DelimiterLabel", "Delimiter"), fDelimiterEdit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fColumnHeadersCheck);
    layout->addWidget(fNonDataLinesCheck);
    layout->addWidget(note);
    layout->addStretch(1);
    fOkButton = AddOkCancelButtons(*this, *layout).OK;
    resize(460, 240);

    connect(fBrowseButton, &QToolButton::clicked, this, &TCSVExportSettingsForm::BrowseForFile);
}

QString TCSVExportSettingsForm::FileName() const
{
    // Trimmed, so a name of only spaces counts as empty in accept.
    return fFileNameEdit->text().trimmed();
}

TListCsvOptions TCSVExportSettingsForm::Options() const
{
    // The delimiter is not trimmed, so a single space or a tab typed as the delimiter is kept.
    return { fDelimiterEdit->text(), fColumnHeadersCheck->isChecked(), fNonDataLinesCheck->isChecked() };
}

void TCSVExportSettingsForm::BrowseForFile()
{
    // The CSV filter comes first, so it is the one preselected.
    const QString fileName = AskSaveFileName(this, FileName(),
        { T("CsvFilter", "CSV document (*.csv)"), T("TxtFilter", "TXT document (*.txt)") },
        QStringLiteral("csv"));
    // Cancelling the browse dialog leaves the typed name untouched.
    if (!fileName.isEmpty())
        fFileNameEdit->setText(fileName);
}

void TCSVExportSettingsForm::accept()
{
    // The file name is checked before the delimiter, and focus moves to the first empty field.
    if (FileName().isEmpty()) {
        ShowErrorMessage(T("STR_INPUT_FILENAME", "Please input file name first!"));
        fFileNameEdit->setFocus();
        return;
    }
    if (fDelimiterEdit->text().isEmpty()) {
        ShowErrorMessage(T("STR_INPUT_DELIMITER", "Please input delimiter first!"));
        fDelimiterEdit->setFocus();
        return;
    }
    QDialog::accept();
}
