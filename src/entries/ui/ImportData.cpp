/*
 * Runs the "Import data" dialog. Import checks the delimiter and the file, reads the whole file
 * into memory and passes the bytes to ImportEntries. Its per-line callback updates the status
 * line, pumps the event loop and returns false once Cancel was pressed. fImporting marks the time
 * the event loop runs inside ImportEntries. During that time reject and closeEvent only set
 * fCancel and fCloseWhenDone, and Import closes the dialog itself after ImportEntries returns.
 * While an import runs, Cancel takes the place of Import and Close in the button row.
 */
#include "entries/ui/ImportData.h"

#include "core/base/Translations.h"
#include "entries/EntryImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Scope = QStringLiteral("TImportDataForm");

const TScopedTexts Text(Scope);

} // namespace

TImportDataForm::TImportDataForm(TFirebirdManager& aDatabase, QWidget* aParent)
    : QDialog(aParent)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("ImportDataForm"));
    setWindowTitle(Text("ImportDataForm.Caption", "Import data"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    SelectFileEdit = new QLineEdit(this);
    SelectFileEdit->setObjectName(QStringLiteral("SelectFileEdit"));
    SelectFileEdit->setMinimumWidth(320);
    SelectFileButton = new QToolButton(this);
    SelectFileButton->setObjectName(QStringLiteral("SelectFileButton"));
    SelectFileButton->setText(QStringLiteral("..."));
    connect(SelectFileButton, &QToolButton::clicked, this, &TImportDataForm::SelectFile);
    fileRow->addWidget(SelectFileEdit, 1);
    fileRow->addWidget(SelectFileButton);
    form->addRow(Text("Label1.Caption", "File:"), fileRow);
    // The delimiter starts as ';' and is limited to one character; Import uses only its first
    // character.
    DelimiterEdit = new QLineEdit(QStringLiteral(";"), this);
    DelimiterEdit->setObjectName(QStringLiteral("DelimiterEdit"));
    DelimiterEdit->setMaxLength(1);
    DelimiterEdit->setMaximumWidth(40);
    form->addRow(Text("Label2.Caption", "Delimiter"), DelimiterEdit);
    layout->addLayout(form);
    DeleteExistingRunnersBeforeImport = new QCheckBox(
        Text("DeleteExistingRunnersBeforeImport.Caption", "Delete existing runners before import"), this);
    DeleteExistingRunnersBeforeImport->setObjectName(QStringLiteral("DeleteExistingRunnersBeforeImport"));
    DeleteExistingClubsBeforeImport = new QCheckBox(
        Text("DeleteExistingClubsBeforeImport.Caption", "Delete existing clubs before import"), this);
    DeleteExistingClubsBeforeImport->setObjectName(QStringLiteral("DeleteExistingClubsBeforeImport"));
    layout->addWidget(DeleteExistingRunnersBeforeImport);
    layout->addWidget(DeleteExistingClubsBeforeImport);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    StatusLabel->hide();
    layout->addWidget(StatusLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ImportButton = new QPushButton(Text("ImportButton.Caption", "Import"), this);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    CancelButton = new QPushButton(Text("CancelButton.Caption", "Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Cancel is shown only while an import runs.
    CancelButton->hide();
    CloseButton = new QPushButton(Text("CloseButton.Caption", "Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // No button is auto-default, so Enter in the file or delimiter edit presses none of them.
    for (QPushButton* button : { ImportButton, CancelButton, CloseButton }) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(ImportButton, &QPushButton::clicked, this, &TImportDataForm::Import);
    // This only raises the flag; the running import sees it at its next per-line callback and
    // stops there.
    connect(CancelButton, &QPushButton::clicked, this, [this] { fCancel = true; });
    // Close goes through the reject override, so during an import it cancels instead of closing at
    // once.
    connect(CloseButton, &QPushButton::clicked, this, &TImportDataForm::reject);
    SelectFileEdit->setFocus();
}

void TImportDataForm::SelectFile()
{
    const QString fileName = QFileDialog::getOpenFileName(this, windowTitle(), SelectFileEdit->text(),
        Text("FileFilter", "Comma separated file (*.csv);;Text file (*.txt);;All files (*)"));
    // An empty name means the file dialog was cancelled; the old text stays.
    if (!fileName.isEmpty())
        SelectFileEdit->setText(fileName);
}

void TImportDataForm::SetStatus(const QString& aText, bool aFailed)
{
    QPalette palette = StatusLabel->palette();
    // Failures are shown in red, everything else in dark green.
    palette.setColor(QPalette::WindowText, aFailed ? QColor(Qt::red) : QColor(0, 128, 0));
    StatusLabel->setPalette(palette);
    StatusLabel->setText(aText);
    StatusLabel->show();
}

void TImportDataForm::Import()
{
    // Import can be reached again while processEvents runs inside an import, and it is public;
    // this guard keeps a second import from starting inside the first.
    if (fImporting)
        return;
    if (DelimiterEdit->text().isEmpty()) {
        ShowErrorMessage(Tr(QStringLiteral("STR_DELIMITER_EMPTY"), QStringLiteral("Please input delimiter")));
        return;
    }
    QFile file(SelectFileEdit->text());
    // The empty name is checked on its own because QFile on an empty name cannot be opened as a
    // file.
    if (SelectFileEdit->text().isEmpty() || !file.exists()) {
        ShowErrorMessage(
            Tr(QStringLiteral("STR_FILE_DOES_NOT_EXIST"), QStringLiteral("File does not exist.")));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessage(file.errorString());
        return;
    }
    // The file is read whole and closed before anything changes, so ImportEntries works only on
    // these bytes.
    const QByteArray bytes = file.readAll();
    file.close();

    // The flags and buttons change before processEvents, so clicks that arrive during the import
    // reach Cancel and not Import or Close.
    fImporting = true;
    fCancel = false;
    CancelButton->show();
    ImportButton->hide();
    CloseButton->hide();
    SetStatus(Tr(QStringLiteral("STR_IMPORTING_DATA"), QStringLiteral("Importing data...")), false);
    // This lets the status line paint before the import starts.
    QApplication::processEvents();

    TEntryImportOptions options;
    options.DeleteExistingRunners = DeleteExistingRunnersBeforeImport->isChecked();
    options.DeleteExistingClubs = DeleteExistingClubsBeforeImport->isChecked();
    // The delimiter was checked as non-empty above, so at(0) exists.
    options.Delimiter = DelimiterEdit->text().at(0);
    const QString importingItem
        = Tr(QStringLiteral("STR_IMPORTING_ITEM"), QStringLiteral("Importing item %d"));
    const TEntryImportResult result = ImportEntries(fDatabase, bytes, options, [&](int aLine) {
        StatusLabel->setText(QString(importingItem).replace(QStringLiteral("%d"), QString::number(aLine)));
        QApplication::processEvents();
        return !fCancel;
    });
    fImporting = false;
    CancelButton->hide();
    const bool ok = result.Status == TEntryImportResult::TStatus::Success;
    SetStatus(result.Message, !ok);
    // After success only Close remains. After an error or a cancel, Import shows again so the
    // organiser can correct the file and retry.
    ImportButton->setVisible(!ok);
    CloseButton->show();
    // A close requested during the import happens now. The flag is cleared first, and
    // QDialog::reject is called directly because the override would still see the old state.
    if (fCloseWhenDone) {
        fCloseWhenDone = false;
        QDialog::reject();
    }
}

// Esc and the Close button both end up here.
void TImportDataForm::reject()
{
    if (fImporting) {
        // Cancel the import; the dialog closes once it has rolled back.
        fCancel = true;
        fCloseWhenDone = true;
        return;
    }
    QDialog::reject();
}

void TImportDataForm::closeEvent(QCloseEvent* aEvent)
{
    if (fImporting) {
        fCancel = true;
        fCloseWhenDone = true;
        // Ignoring the event keeps the window open; Import closes it after ImportEntries returns.
        aEvent->ignore();
        return;
    }
    QDialog::closeEvent(aEvent);
}
