/*
 * Builds the start numbers window: a toolbar of actions, a checkable list of groups (clubs or
 * classes) on the left, and a read-only grid of affected competitors on the right. Each change of
 * grouping, ticks or the vacants toggle rebuilds a TStartNumberSelection from the controls and
 * reloads the grid through LoadAffectedRunners. Numbering and deleting pass the same selection to
 * SetStartNumbers or DeleteStartNumbers and reload afterwards. fFilling stops a reload per row
 * while the list is filled or ticked in bulk. Window state is restored on the first showing and
 * stored on each close.
 */
#include "startorg/ui/EditStartNumbers.h"

#include "shell/Languages.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/MainWindowServices.h"
#include "startorg/ui/SetStartNumbersSettings.h"
#include "startorg/ui/StartOrgWindows.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char* const Scope = "TEditStartNumbersForm";

QString Text(const char* aControl, const char* aProperty, const char* aEnglish)
{
    return FormText(Scope, aControl, aProperty, aEnglish);
}

// These are the grid's field names. Their order must match the texts in RunnersLayout and the
// values LoadRunners puts into each row.
const QStringList& RunnerFields()
{
    static const QStringList names
        = { QStringLiteral("ID"), QStringLiteral("StartNumber"), QStringLiteral("FirstName"),
              QStringLiteral("LastName"), QStringLiteral("CategoryName"), QStringLiteral("LongName") };
    return names;
}

TGridLayout RunnersLayout()
{
    struct TColumnText
    {
        const char* Name;
        const char* English;
        int Width;
    };
    // There is one entry per RunnerFields name, matched by index; Width is the default width in
    // pixels.
    static const TColumnText texts[] = {
        { "IDColumn", "ID", 50 },
        { "StartNumberColumn", "Start no.", 60 },
        { "FirstNameColumn", "First name", 110 },
        { "LastNameColumn", "Last name", 130 },
        { "CategoryColumn", "Class", 80 },
        { "ClubColumn", "Club", 160 },
    };
    TGridLayout layout;
    for (int c = 0; c < int(std::size(texts)); ++c) {
        TGridColumn& column = layout.Columns.emplace_back();
        column.FieldName = RunnerFields()[c];
        column.Caption = Text(texts[c].Name, "Caption", texts[c].English);
        column.Width = texts[c].Width;
        // The ID column stays in the data but is hidden.
        column.Visible = c != 0;
    }
    // Column 1 is StartNumber, so it is right aligned like a number.
    layout.Columns[1].Alignment = Qt::AlignRight | Qt::AlignVCenter;
    return layout;
}

} // namespace

TEditStartNumbersForm::TEditStartNumbersForm(TMainWindowServices& aServices, QWidget* aParent)
    : TMyForm(aParent)
    , fServices(aServices)
{
    setObjectName(QStringLiteral("EditStartNumbersForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 520);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Adds a toolbar action with a style icon that runs aSlot when triggered and names it.
    // ReadTexts later uses that name as the translation key.
    const auto add = [&](const char* aName, QStyle::StandardPixmap aIcon, auto aSlot) {
        QAction* action = toolBar->addAction(style()->standardIcon(aIcon), QString(), this, aSlot);
        action->setObjectName(QString::fromLatin1(aName));
        return action;
    };
    SetByClubsButton = add(
        "SetByClubsButton", QStyle::SP_DirHomeIcon, [this] { SetGrouping(TStartNumbersGrouping::ByClub); });
    SetByClassesButton = add("SetByClassesButton", QStyle::SP_FileDialogListView,
        [this] { SetGrouping(TStartNumbersGrouping::ByClass); });
    // A QActionGroup is exclusive by default, so checking one grouping unchecks the other, and
    // Grouping reads which of the two is checked.
    auto* grouping = new QActionGroup(this);
    for (QAction* action : { SetByClubsButton, SetByClassesButton }) {
        action->setCheckable(true);
        grouping->addAction(action);
    }
    SetByClubsButton->setChecked(true);
    toolBar->addSeparator();
    SetStartNumbersButton
        = add("SetStartNumbersButton", QStyle::SP_DialogApplyButton, [this] { SetStartNumbersClick(); });
    CheckAllButton = add("CheckAllButton", QStyle::SP_DialogYesButton, [this] { CheckAll(true); });
    UncheckAllButton = add("UncheckAllButton", QStyle::SP_DialogNoButton, [this] { CheckAll(false); });
    ShowVacantCheck
        = add("ShowVacantCheck", QStyle::SP_FileDialogInfoView, [this] { LoadRunnersOrReport(); });
    ShowVacantCheck->setCheckable(true);
    ShowVacantCheck->setChecked(true);
    DeleteStartNumbersButton
        = add("DeleteStartNumbersButton", QStyle::SP_TrashIcon, [this] { DeleteStartNumbersClick(); });
    toolBar->addSeparator();
    CloseButton = add("dxBarLargeButton1", QStyle::SP_DialogCloseButton, [this] { CloseWindow(); });
    HelpButton = add("HelpButton", QStyle::SP_DialogHelpButton, [this] { fServices.ShowHelp(HelpContext); });

    GroupsGrid = new QTreeWidget(this);
    GroupsGrid->setObjectName(QStringLiteral("GroupsGrid"));
    GroupsGrid->setColumnCount(1);
    GroupsGrid->setRootIsDecorated(false);
    // itemChanged also fires for programmatic changes. The flag keeps LoadGroups and CheckAll from
    // reloading the runners once per row.
    connect(GroupsGrid, &QTreeWidget::itemChanged, this, [this] {
        if (!fFilling)
            LoadRunnersOrReport();
    });

    auto* runnersPanel = new QWidget(this);
    RunnersLabel = new QLabel(runnersPanel);
    RunnersGrid = new TDataGrid(runnersPanel);
    RunnersGrid->setObjectName(QStringLiteral("RunnersGrid"));
    RunnersGrid->ApplyLayout(RunnersLayout());
    RunnersGrid->SetEditable(false);
    auto* runnersLayout = new QVBoxLayout(runnersPanel);
    runnersLayout->setContentsMargins(0, 0, 0, 0);
    runnersLayout->addWidget(RunnersLabel);
    runnersLayout->addWidget(RunnersGrid, 1);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(GroupsGrid);
    Splitter->addWidget(runnersPanel);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({ 240, 580 });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(Splitter, 1);

    // Texts are read once now and again on each language change.
    ReadTexts();
    if (MainLanguageDispatcher)
        connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageChanged, this,
            &TEditStartNumbersForm::ReadTexts);
    // Both loads may throw here; unlike SetGrouping, the constructor does not catch.
    LoadGroups();
    LoadRunners();
}

QWidget* TEditStartNumbersForm::Create(TMainWindowServices& aServices)
{
    return new TEditStartNumbersForm(aServices);
}

void TEditStartNumbersForm::ReadTexts()
{
    setWindowTitle(Text("EditStartNumbersForm", "Caption", "Edit start numbers"));
    const auto set = [](QAction* aAction, const char* aEnglish) {
        // The action's object name serves as the translation key, with the English text as
        // fallback, and the same text becomes the tooltip.
        const QString text = Text(aAction->objectName().toLatin1().constData(), "Hint", aEnglish);
        aAction->setText(text);
        aAction->setToolTip(text);
    };
    set(SetByClubsButton, "Set start numbers by club");
    set(SetByClassesButton, "Set start numbers by class");
    set(SetStartNumbersButton, "Set start numbers");
    set(CheckAllButton, "Check all");
    set(UncheckAllButton, "Uncheck all");
    set(ShowVacantCheck, "Show vacants");
    set(DeleteStartNumbersButton, "Delete start numbers");
    set(CloseButton, "Close");
    set(HelpButton, "Help");
    GroupsGrid->setHeaderLabels({ Text("NameColumn", "Caption", "Name") });
    RunnersLabel->setText(Text("Label1", "Caption", "Affected runners:"));
    // Recaptions the grid without losing widths the user set. For example, a Club column widened
    // to 200 keeps 200, while the fresh layout brings the translated captions.
    const std::vector<int> widths = RunnersGrid->ColumnWidths();
    TGridLayout layout = RunnersLayout();
    for (std::size_t c = 0; c < layout.Columns.size() && c < widths.size(); ++c)
        layout.Columns[c].Width = widths[c];
    RunnersGrid->ApplyLayout(layout);
}

TStartNumbersGrouping TEditStartNumbersForm::Grouping() const
{
    return SetByClassesButton->isChecked() ? TStartNumbersGrouping::ByClass : TStartNumbersGrouping::ByClub;
}

// Checks the matching action itself, which a direct call needs; a click has already checked it. A
// read error is shown instead of passed on.
void TEditStartNumbersForm::SetGrouping(TStartNumbersGrouping aGrouping)
{
    (aGrouping == TStartNumbersGrouping::ByClass ? SetByClassesButton : SetByClubsButton)->setChecked(true);
    try {
        LoadGroups();
        LoadRunners();
    } catch (const std::exception& e) {
        ShowFailure(QStringLiteral("TEditStartNumbersForm.SetGrouping"), e);
    }
}

void TEditStartNumbersForm::LoadGroups()
{
    // The groups are read before fFilling is set, so a read error leaves the old list and the flag
    // untouched.
    const std::vector<TStartNumberGroup> groups = LoadStartNumberGroups(Grouping());
    fFilling = true;
    GroupsGrid->clear();
    for (const TStartNumberGroup& group : groups) {
        auto* row = new QTreeWidgetItem(GroupsGrid, { group.Name });
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Every group starts ticked, so a fresh grouping selects everyone.
        row->setCheckState(0, Qt::Checked);
        // Only a numeric ID is stored. A row without one is the no-club row, which Selection
        // recognises by its missing data.
        if (group.ID.isNumber())
            row->setData(0, IDRole, group.ID.toInt());
    }
    fFilling = false;
}

TStartNumberSelection TEditStartNumbersForm::Selection() const
{
    TStartNumberSelection selection;
    selection.Grouping = Grouping();
    selection.ShowVacants = ShowVacantCheck->isChecked();
    for (int at = 0; at < GroupsGrid->topLevelItemCount(); ++at) {
        const QTreeWidgetItem* row = GroupsGrid->topLevelItem(at);
        // Unticked groups add nothing to the selection.
        if (row->checkState(0) != Qt::Checked)
            continue;
        const QVariant id = row->data(0, IDRole);
        if (id.isValid())
            selection.TickedIDs.push_back(id.toInt());
        else
            selection.NoClubTicked = true;
    }
    return selection;
}

void TEditStartNumbersForm::CheckAll(bool aChecked)
{
    fFilling = true;
    for (int at = 0; at < GroupsGrid->topLevelItemCount(); ++at)
        GroupsGrid->topLevelItem(at)->setCheckState(0, aChecked ? Qt::Checked : Qt::Unchecked);
    fFilling = false;
    // One reload happens after all ticks are set, instead of one per row.
    LoadRunnersOrReport();
}

void TEditStartNumbersForm::LoadRunners()
{
    const std::vector<TStartNumberRunner> runners = LoadAffectedRunners(Selection());
    std::vector<std::vector<Variant>> rows;
    rows.reserve(runners.size());
    // Values go in RunnerFields order; StartNumber is passed on as it comes.
    for (const TStartNumberRunner& runner : runners)
        rows.push_back({ Variant(runner.ID), runner.StartNumber, Variant(runner.FirstName),
            Variant(runner.LastName), Variant(runner.CategoryName), Variant(runner.ClubName) });
    RunnersGrid->Rows().SetRows(RunnerFields(), std::move(rows));
}

void TEditStartNumbersForm::LoadRunnersOrReport()
{
    try {
        LoadRunners();
    } catch (const std::exception& e) {
        ShowFailure(QStringLiteral("TEditStartNumbersForm.LoadRunners"), e);
    }
}

void TEditStartNumbersForm::SetStartNumbersClick()
{
    TSetStartNumbersSettingsForm settings(this);
    // Cancelling the settings dialog changes nothing.
    if (settings.exec() != QDialog::Accepted)
        return;
    {
        // The wait cursor covers only the numbering and is restored before the grid reloads.
        const TWaitCursor wait;
        SetStartNumbers(
            Selection(), settings.FirstStartNumber(), settings.Interval(), settings.GroupsInterval());
    }
    LoadRunnersOrReport();
}

void TEditStartNumbersForm::DeleteStartNumbersClick()
{
    DeleteStartNumbers(Selection());
    LoadRunnersOrReport();
}

void TEditStartNumbersForm::showEvent(QShowEvent* aEvent)
{
    TMyForm::showEvent(aEvent);
    // showEvent runs on every showing, but the stored state is applied only the first time.
    if (!fPropertiesRestored) {
        fPropertiesRestored = true;
        RestoreWindowState(PropertiesName, *this, *Splitter, *RunnersGrid);
    }
}

void TEditStartNumbersForm::closeEvent(QCloseEvent* aEvent)
{
    // The state is stored under PropertiesName on every close, together with the splitter and the
    // grid columns.
    StoreWindowState(PropertiesName, *this, *Splitter, *RunnersGrid);
    TMyForm::closeEvent(aEvent);
}
