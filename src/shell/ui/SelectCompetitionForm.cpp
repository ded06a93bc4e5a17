/*
 * Builds the competition picker as two tabs: a read-only table of the local competition files,
 * filled by TCompetitionFilesModel from fFolder, and a remote page holding a path and a masked
 * password. Moving the focused row writes that file's full native path into the read-only line
 * under the table. OK and a double click both call SelectCompetition, which takes the path from
 * whichever tab is current and passes it to the local or the remote open. An older database first
 * gets the upgrade dialog, after which the list is refilled. The delete link acts on the focused
 * local file, or passes an empty path when the remote tab is current.
 */
#include "shell/ui/SelectCompetitionForm.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "shell/CompetitionFiles.h"
#include "shell/CompetitionFilesModel.h"
#include "shell/DatabaseAdminPassword.h"
#include "shell/ui/UpgradeDatabaseForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString Scope = QStringLiteral("TSelectCompetitionForm");

const TScopedTexts Text(Scope);
} // namespace

// Members are built in declaration order, which matches this list, so PageControl exists before
// the sheets it parents, and each sheet exists before the edits placed on it.
TSelectCompetitionForm::TSelectCompetitionForm(QWidget* aParent, const QString& aFolder)
    : QDialog(aParent)
    , fFolder(aFolder.isEmpty() ? CompetitionsFolder() : aFolder)
    , PageControl(new QTabWidget(this))
    , LocalDatabaseSheet(new QWidget(PageControl))
    , RemoteDatabaseSheet(new QWidget(PageControl))
    , CompetitionsGridView(new QTableView(LocalDatabaseSheet))
    , fModel(new TCompetitionFilesModel(this))
    , Memo1(new QLineEdit(LocalDatabaseSheet))
    , RemoteDatabaseFileName(new QLineEdit(RemoteDatabaseSheet))
    , RemoteDatabasePassword(new QLineEdit(RemoteDatabaseSheet))
    , DeleteCompetitionLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("SelectCompetitionForm"));
    setWindowTitle(Text("Caption", "Select competition"));
    auto* layout = new QVBoxLayout(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    LocalDatabaseSheet->setObjectName(QStringLiteral("LocalDatabaseSheet"));
    RemoteDatabaseSheet->setObjectName(QStringLiteral("RemoteDatabaseSheet"));
    PageControl->addTab(LocalDatabaseSheet, Text("LocalDatabaseSheet", "Local database"));
    PageControl->addTab(RemoteDatabaseSheet, Text("RemoteDatabaseSheet", "Remote database"));
    layout->addWidget(PageControl);

    auto* local = new QVBoxLayout(LocalDatabaseSheet);
    CompetitionsGridView->setObjectName(QStringLiteral("CompetitionsGridView"));
    CompetitionsGridView->setModel(fModel);
    // The table is read only and always has one whole row selected, so the current row is the
    // single file that the dialog works on.
    CompetitionsGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CompetitionsGridView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CompetitionsGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    CompetitionsGridView->setSortingEnabled(false);
    CompetitionsGridView->horizontalHeader()->setSectionsMovable(false);
    // The name column takes whatever width the other columns leave; FillGridWithCompetitions sizes
    // the other columns to fit their contents.
    CompetitionsGridView->horizontalHeader()->setSectionResizeMode(
        TCompetitionFilesModel::CompetitionNameColumn, QHeaderView::Stretch);
    CompetitionsGridView->verticalHeader()->hide();
    local->addWidget(CompetitionsGridView);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    local->addWidget(Memo1);
    // This is connected after setModel because setting a model gives the view a new selection
    // model, so a connection made earlier would watch the old one.
    connect(CompetitionsGridView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TSelectCompetitionForm::FocusedRecordChanged);
    // A double click on the empty area below the rows gives an invalid index and is ignored; the
    // dialog closes only when the open succeeds.
    connect(CompetitionsGridView, &QTableView::doubleClicked, this, [this](const QModelIndex& aIndex) {
        if (aIndex.isValid() && SelectCompetition())
            accept();
    });

    auto* remote = new QVBoxLayout(RemoteDatabaseSheet);
    auto* explanation = new QLabel(
        Text("RemoteExplanationLabel",
            "A remote database is named by the host name or IP address of the server, a colon and the path "
            "of the database file on that server's disk, for example:\n"
            "    127.0.0.1:/var/lib/firebird/3.0/data/race.gdb\n"
            "    raceserver:/srv/competitions/race.gdb\n\n"
            "The server needs Firebird 3 installed (in any server mode), and the database file must be "
            "readable and writable by the user the Firebird service runs as."),
        RemoteDatabaseSheet);
    explanation->setWordWrap(true);
    // The text can be selected so the example paths can be copied.
    explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    remote->addWidget(explanation);
    remote->addWidget(new QLabel(Text("DatabasePathLabel", "Database path:"), RemoteDatabaseSheet));
    RemoteDatabaseFileName->setObjectName(QStringLiteral("RemoteDatabaseFileName"));
    remote->addWidget(RemoteDatabaseFileName);
    remote->addWidget(new QLabel(
        Text("DatabasePasswordLabel", "Password of the server's SYSDBA user (empty: Firebird's default):"),
        RemoteDatabaseSheet));
    RemoteDatabasePassword->setObjectName(QStringLiteral("RemoteDatabasePassword"));
    RemoteDatabasePassword->setEchoMode(QLineEdit::Password);
    remote->addWidget(RemoteDatabasePassword);
    remote->addStretch();

    auto* bottom = new QHBoxLayout;
    DeleteCompetitionLabel->setObjectName(QStringLiteral("DeleteCompetitionLabel"));
    // The caption is HTML-escaped because the label shows rich text, so a translation containing &
    // or < appears exactly as written inside the link.
    DeleteCompetitionLabel->setText(
        QStringLiteral("<a href=\"delete\">%1</a>")
            .arg(Text("DeleteCompetitionLabel", "Delete competition").toHtmlEscaped()));
    DeleteCompetitionLabel->setCursor(Qt::PointingHandCursor);
    connect(DeleteCompetitionLabel, &QLabel::linkActivated, this,
        &TSelectCompetitionForm::DeleteCompetitionLabelClick);
    bottom->addWidget(DeleteCompetitionLabel);
    bottom->addStretch();
    auto* okButton = new QPushButton(Text("OKButton", "OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    // Because OK is the default button, Enter in either path or password edit runs the same open
    // as a click.
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(Text("CancelButton", "Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    // The dialog stays open when SelectCompetition returns false, which happens after a failed
    // open and also after an upgrade.
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (SelectCompetition())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);

    // The grid is filled before the settings are read, so the local tab already has a focused row
    // whatever tab ends up current.
    FillGridWithCompetitions();
    const auto settings = CurrentSettings();
    // One the store did not give is asked for again, as the online-service password is.
    if (!settings->DatabaseAdminPasswordUnknown)
        RemoteDatabasePassword->setText(settings->DatabaseAdminPassword);
    // Only a remote last competition restores its path; the local tab keeps the row that
    // FillGridWithCompetitions chose.
    if (settings->IsLastCompetitionLocal) {
        PageControl->setCurrentWidget(LocalDatabaseSheet);
    } else {
        PageControl->setCurrentWidget(RemoteDatabaseSheet);
        RemoteDatabaseFileName->setText(settings->LastCompetitionFileName);
    }
    resize(640, 400);
}

void TSelectCompetitionForm::FillGridWithCompetitions()
{
    // The focused file stays focused when it is still there.
    const QString focused = GetSelectedFileName();
    // The name is read before Fill because refilling the model drops the current index. For
    // example, with b.gdb focused at row 2 and a new list of a.gdb and b.gdb, focus moves to row
    // 1; if b.gdb is gone, it moves to row 0. When several rows match, the last one wins.
    fModel->Fill(fFolder);
    Memo1->clear();
    int row = 0;
    for (int i = 0; i < int(fModel->Files().size()); ++i)
        if (fModel->Files()[i].FileName == focused)
            row = i;
    // With no files, no row is focused and Memo1 stays empty. Otherwise, moving the current row
    // emits currentRowChanged, and FocusedRecordChanged writes the path back into Memo1.
    if (fModel->rowCount() > 0)
        CompetitionsGridView->setCurrentIndex(fModel->index(row, 0));
    CompetitionsGridView->resizeColumnsToContents();
}

bool TSelectCompetitionForm::IsRemotePage() const
{
    return PageControl->currentWidget() == RemoteDatabaseSheet;
}

QString TSelectCompetitionForm::GetSelectedFileName() const
{
    const QModelIndex current = CompetitionsGridView->currentIndex();
    // Any row past the end of the model's file list counts the same as having no row at all.
    if (!current.isValid() || current.row() >= int(fModel->Files().size()))
        return {};
    return fModel->Files()[current.row()].FileName;
}

void TSelectCompetitionForm::FocusedRecordChanged()
{
    const QString name = GetSelectedFileName();
    // With no file focused, Memo1 keeps its text, which FillGridWithCompetitions has already
    // cleared.
    if (!name.isEmpty())
        Memo1->setText(QDir::toNativeSeparators(QDir(fFolder).filePath(name)));
}

bool TSelectCompetitionForm::SelectCompetition()
{
    QString path;
    if (IsRemotePage()) {
        // The remote path is only trimmed. With no row focused on the local tab, the path stays
        // empty and is still passed on to the open.
        path = RemoteDatabaseFileName->text().trimmed();
    } else {
        const QString name = GetSelectedFileName();
        if (!name.isEmpty())
            path = QDir(fFolder).filePath(name);
    }
    const TSelectOutcome outcome = IsRemotePage()
        ? SelectRemoteCompetition(path, RemoteDatabasePassword->text())
        : ::SelectCompetition(path, true);
    // An upgrade also makes this method return false, because the result is UpgradeNeeded rather
    // than Opened, so the organiser picks the file again from the refreshed list.
    if (outcome.Result == TSelectResult::UpgradeNeeded) {
        TUpgradeDatabaseForm upgrade(path, outcome.Version, this);
        upgrade.exec();
        // The organiser selects again after the upgrade.
        FillGridWithCompetitions();
    }
    return outcome.Result == TSelectResult::Opened;
}

void TSelectCompetitionForm::DeleteCompetitionLabelClick()
{
    if (IsRemotePage()) {
        // On the remote tab, an empty path is passed with true and the local list is not refilled;
        // on the local tab with no focused row, nothing happens.
        DeleteCompetition({}, true);
        return;
    }
    const QString name = GetSelectedFileName();
    if (name.isEmpty())
        return;
    DeleteCompetition(QDir(fFolder).filePath(name), false);
    FillGridWithCompetitions();
}
