/*
 * Builds and runs the program's main window. The constructor calls FormCreate, which makes the
 * actions from the command table, the menus, the tool bar and the area for child windows, loads
 * the shared globals and opens the last competition; FormShow runs once on the first show. Child
 * windows are kept in a key-to-window registry, either as frames in the area or as separate
 * windows, and leave it through their destroyed signal. Command states are computed from the
 * settings, the loaded competition and the open keys, then applied as enabled flags
 * (EnableDisableControls) or visibility (FixUserInterface). Closing runs closeEvent, then
 * FormClose to store settings, and the destructor runs FormDestroy to release the rest.
 */
#include "shell/ui/MainUnit.h"

#include "core/base/FormatManager.h"
#include "core/base/Globals.h"
#include "core/base/ProgramFolders.h"
#include "core/base/SettingsFile.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitionData.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/CompetitionFiles.h"
#include "shell/CompetitionNotifier.h"
#include "shell/Languages.h"
#include "shell/ProgramGlobals.h"
#include "shell/ProgramVersion.h"
#include "shell/TranslationsFile.h"
#include "shell/ui/DialogHandlers.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/PlaceholderForm.h"
#include "shell/ui/SettingsForm.h"
#include "shell/ui/ShellIcons.h"
#include "shell/ui/SplashScreen.h"
#include "shell/ui/WindowListButton.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace {

// Translation scope under which every caption and hint of this window is looked up.
const QString Scope = QStringLiteral("TMainForm");

// The key is the control name plus ".Caption": "EditClubs" is looked up as "EditClubs.Caption" in
// the TMainForm scope, with the English text as fallback.
QString CaptionText(const QString& aName, const QString& aEnglish)
{
    return TrIn(Scope, aName + QStringLiteral(".Caption"), aEnglish);
}

// Same lookup as CaptionText with the ".Hint" suffix.
QString HintText(const QString& aName, const QString& aEnglish)
{
    return TrIn(Scope, aName + QStringLiteral(".Hint"), aEnglish);
}

// Messages are dropped while no program logger exists, for example before the globals are made or
// after they are reset.
void LogError(const QString& aMessage)
{
    if (ProgramLogger)
        ProgramLogger->Error(aMessage);
}

void LogWarning(const QString& aMessage)
{
    if (ProgramLogger)
        ProgramLogger->Warning(aMessage);
}

// A menu: its control name, English caption and items (Separator between groups).
struct TMenuItem
{
    // True for a separator line; Command is then ignored.
    bool Separator = false;
    TMainCommand Command = TMainCommand::Help;
};
// Shared separator entry for the menu tables in CreateMenus.
constexpr TMenuItem Separator { true };
TMenuItem Item(TMainCommand aCommand)
{
    return { false, aCommand };
}

// The caption of a registry key's command ("Countries"); the class name for keys without one.
QString KeyCaption(int aKey)
{
    // The first command whose action opens this key supplies the caption.
    for (const TMainCommandInfo& info : MainCommands()) {
        const bool opens = info.Action == TCommandAction::OpenChildForm && info.ChildFormKey == aKey;
        // Chip management opens through OpenChipManagementForm, not through its key.
        const bool chips
            = aKey == ChildFormKey::ChipManagement && info.Command == TMainCommand::ChipManagement;
        // The chip management key is matched through its command, because that command is not of
        // the OpenChildForm kind.
        if (opens || chips)
            return CaptionText(QString::fromLatin1(info.Name), QString::fromUtf8(info.Caption));
    }
    // Used by the placeholder window when no command opens the key.
    return ChildFormClassName(aKey);
}

// Gives the class name shown in the message for a modal command that has no handler: the command
// table is searched first, then the commands run from inside windows.
QString ModalClassName(const QString& aName)
{
    for (const TMainCommandInfo& info : MainCommands())
        if (info.ModalName && *info.ModalName == aName)
            return QString::fromLatin1(info.ModalClassName);
    // Commands that windows run, not the main window's menus.
    static const QHash<QString, QString> windowCommands {
        { ModalCommand::SetClubsStartTimeBlocks, QStringLiteral("TSetClubsStartTimeBlocksForm") },
        { ModalCommand::DeleteBlocks, QStringLiteral("TDeleteBlocksForm") },
        { ModalCommand::ClubReceipt, QStringLiteral("TReportPreviewForm") },
    };
    // Unknown names come back unchanged, so the message shows the command name itself.
    return windowCommands.value(aName, aName);
}

} // namespace

TMainForm::TMainForm(TMainFormSetup aSetup)
    : QMainWindow(nullptr)
    , fSetup(std::move(aSetup))
{
    setObjectName(QStringLiteral("MainForm"));
    // The global points at this window during all of FormCreate; FormDestroy clears it only if it
    // still points here.
    MainWindow = this;
    // Dialogs of every later step (the last competition's message included) are shown as boxes.
    fDialogHandlers = std::make_unique<TDialogHandlers>();
    // The native style name and palette are kept so that ApplyNativeLook can restore them after a
    // skin has replaced them.
    fNativeStyleName = QApplication::style()->name();
    fNativePalette = QApplication::palette();
    // A skins folder given in the setup takes precedence over the default one.
    fSkinsFolder = fSetup.SkinsFolder.isEmpty() ? GetSkinsFolder() : fSetup.SkinsFolder;
    fMainCaption = ProgramTitle();
    setWindowTitle(fMainCaption);
    // An icon already set on the application is left alone.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ProgramIcon());
    resize(1024, 700);
    FormCreate();
    // The placement is restored after FormCreate, once the tool bar and the area exist.
    RestoreWindowPlacement();
}

TMainForm::~TMainForm()
{
    // FormDestroy can run after FormClose has already closed the child windows; its steps tolerate
    // windows that are already gone.
    FormDestroy();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void TMainForm::FormCreate()
{
    // Clicks on the empty area are counted here; six or more reveal the hidden tools.
    NumClicksOnMainWindow = 0;
    // The default skin is read now and applied only when the settings ask for a skin (SetSkin).
    {
        // A Fusion palette is the base that the skin file modifies; a null error pointer means a
        // failure here just leaves fUserSkin empty.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        fUserSkin = LoadSkinFile(fSkinsFolder + QLatin1Char('/') + DefaultSkinFileName,
            fusion ? fusion->standardPalette() : QPalette(), nullptr);
    }
    // The translation store, logger, no competition, view managers, settings (and the file) and
    // templates, in that order.
    fGlobals = std::make_unique<TProgramGlobals>(fSetup.Hooks);
    connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageChanged, this, &TMainForm::ReadTexts);
    connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageApplied, this, &TMainForm::SetTitle);
    // ExecuteCommand compares this counter before and after a command to tell whether a
    // competition was opened.
    connect(&fGlobals->Notifier(), &TCompetitionNotifier::CompetitionOpened, this,
        [this] { ++fCompetitionsOpened; });

    // Actions come first: the menus and the tool bar take them from fActions through
    // CommandAction.
    CreateCommands();
    CreateMenus();
    CreateToolBar();
    fMdiArea = new QMdiArea(this);
    fMdiArea->setObjectName(QStringLiteral("ChildFormsArea"));
    // The filter sees mouse presses on the empty background of the area; they feed
    // BackgroundClick.
    fMdiArea->viewport()->installEventFilter(this);
    connect(fMdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::FollowActiveTitle);
    setCentralWidget(fMdiArea);
    // ReadTexts must come after this, because it sets the window list button's tool tip.
    fWindowListButton = new TWindowListButton(*fMdiArea);
    ReadTexts();

    // Money formats read the settings' currency (or the system's) at each use: nothing to apply.
    fResultSheetsPrinter = std::make_unique<QPrinter>();
    const QString resultSheetsPrinter = CurrentSettings()->ResultSheetsPrinterName;
    if (!resultSheetsPrinter.isEmpty())
        fResultSheetsPrinter->setPrinterName(resultSheetsPrinter);
    fLabelsPrinter = std::make_unique<QPrinter>();
    fListsPrinter = std::make_unique<QPrinter>();
    fReportsPrinter = std::make_unique<QPrinter>();

    fDownloader = std::make_unique<TTranslationsDownloader>(fSetup.TranslationsDownload);
    // The download result comes back through TranslationsDownloaded.
    connect(fDownloader.get(), &TTranslationsDownloader::Finished, this, &TMainForm::TranslationsDownloaded);

    try {
        RunProgramHook(fSetup.Hooks.CreatePredefinedReports);
        // Set right after creation succeeds, so FormDestroy frees the predefined reports only when
        // they were made.
        fPredefinedReportsCreated = true;
        OpenLastCompetition();
        RunProgramHook(fSetup.Hooks.BuildDefaultCompetitorsView);
        RunProgramHook(fSetup.Hooks.LoadViewsFile);
        // Command states are applied in both paths, so a failed start still leaves the commands
        // consistent with what did load.
        EnableDisableControls();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainForm.FormCreate: ") + QString::fromUtf8(e.what()));
        ShowErrorMessage(QString::fromUtf8(e.what()));
        EnableDisableControls();
    }
    // A window restored as minimised is brought back to normal.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TMainForm::OpenLastCompetition()
{
    const QString fileName = CurrentSettings()->LastCompetitionFileName;
    // No stored competition: nothing opens and the title stays plain.
    if (fileName.isEmpty())
        return;
    QString cause;
    try {
        OpenCompetitionDatabase(fileName);
        TCompetitionData::ReloadCompetitionData();
        // Reloading succeeded but found no competition row, which counts as a failure.
        if (!CompetitionData)
            cause = QStringLiteral("the competition has no qrvCompetition row");
    } catch (const std::exception& e) {
        cause = QString::fromUtf8(e.what());
    } catch (...) {
        cause = QStringLiteral("unknown error");
    }
    // An empty cause means both the database and its row were read.
    if (cause.isEmpty()) {
        NotifyCompetitionOpened();
        return;
    }
    // A competition whose row cannot be read is not left open: the settings would name none while
    // the database stayed open under every window.
    LogError(QStringLiteral("TMainForm.FormCreate: cannot open %1: %2").arg(fileName, cause));
    // Database closed, data cleared and stored name removed, so the settings and the open database
    // agree that no competition is open.
    CloseCompetitionDatabase();
    CompetitionData.reset();
    ChangeProgramSettings([](TSettings& aSettings) { aSettings.LastCompetitionFileName.clear(); });
    ShowErrorMessage(Tr(QStringLiteral("STR_CANT_LOAD_COMPETITION"),
                         QStringLiteral("Error occured while trying to open last opened competition."))
        + QLatin1Char('\n') + cause);
}

void TMainForm::showEvent(QShowEvent* aEvent)
{
    QMainWindow::showEvent(aEvent);
    // Only the first show runs FormShow; later shows after hiding or restoring do not.
    if (fShown)
        return;
    fShown = true;
    try {
        FormShow();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainForm.FormShow: ") + QString::fromUtf8(e.what()));
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
}

void TMainForm::FormShow()
{
    // The splash screen is deleted one second after the window first appears.
    if (fSetup.SplashScreen)
        QTimer::singleShot(1000, fSetup.SplashScreen.data(), &QObject::deleteLater);

    try {
        // An empty archive is made when there is none, so a first start works.
        OpenUserArchiveDatabase();
    } catch (const std::exception& e) {
        LogError(
            QStringLiteral("TMainForm.FormShow: cannot open the archive: ") + QString::fromUtf8(e.what()));
        ShowErrorMessage(Tr(QStringLiteral("STR_CANT_OPEN_ARCHIVE"),
            QStringLiteral("Can't open archive. Please reinstall application.")));
        // The program ends; the window is closed once it is fully shown (closing it in the middle
        // of showing would leave the platform window up). The remaining steps still run.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    // Translations are loaded only when the file exists; otherwise the built-in texts stay.
    if (QFileInfo::exists(TranslationsFileName()))
        SetLanguageTranslations();
    SetTitle();
    // QSpinBox clamps the stored stage to the maximum that EnableDisableControls set for the
    // loaded competition.
    fStageSpin->setValue(CurrentSettings()->MainFormSelectedStage);
    QDir dataFolder(GetUserDataFolder());
    // An existing folder makes mkdir return false, which is harmless here.
    for (const char* folder : { "Data", "Labels", "Reports" })
        dataFolder.mkdir(QString::fromLatin1(folder)); // a failure shows where a file is written
    statusBar()->hide();
    // The shared new-competitor window exists only when the setup gives a factory for it.
    if (fSetup.Factories.SharedNewCompetitorForm)
        fSharedNewCompetitorForm = fSetup.Factories.SharedNewCompetitorForm(this);
    // Visibility is applied before tabs, skin and language so that later steps see the final set
    // of controls.
    FixUserInterface();
    UpdateTabbedInterface();
    SetSkin();
    SetLanguage();
    if (FormatManager)
        FormatManager->Initialize();
}

void TMainForm::closeEvent(QCloseEvent* aEvent)
{
    // A window with unsaved work asks first; its Cancel keeps the program running, unless nobody
    // is there to answer.
    if (!fClosed && !fClosingUnattended) {
        // Guarded pointers: a window destroyed while another is asked reads as null, and the cast
        // then yields null and is skipped.
        std::vector<QPointer<QWidget>> agreed;
        for (int key : OpenChildFormKeys()) {
            QWidget* form = ChildForm(key);
            auto* query = dynamic_cast<TCloseQuery*>(form);
            if (!query)
                continue;
            // On the first refusal every window that already agreed is told the close was
            // cancelled, and the event is ignored.
            if (!query->CloseQuery()) {
                for (const QPointer<QWidget>& other : agreed)
                    if (auto* otherQuery = dynamic_cast<TCloseQuery*>(other.data()))
                        otherQuery->CloseCancelled();
                aEvent->ignore();
                return;
            }
            // Only windows that implement the close query are recorded.
            agreed.emplace_back(form);
        }
    }
    // Reached on agreement, when the close is unattended, or when FormClose has already run.
    FormClose();
    aEvent->accept();
    emit Closed();
}

void TMainForm::CloseUnattended()
{
    // Repeated requests while one is under way, or after closing, do nothing.
    if (fClosingUnattended || fClosed)
        return;
    fClosingUnattended = true;
    LogWarning(QStringLiteral("The program was asked to end: it closes without asking anything."));
    // Kept until FormDestroy, so no dialog can appear during the rest of the shutdown.
    fNoDialogs = std::make_unique<TNoDialogs>();
    CloseWhenNoDialogIsOpen();
}

void TMainForm::CloseWhenNoDialogIsOpen()
{
    // The windows a dialog or a menu belongs to must not go while its event loop still runs: each
    // is cancelled (one busy with its work finishes first), and the window closes from the outer
    // loop once none is left.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // A dialog is rejected, as its Cancel would do; any other modal window is closed.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()
        || QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(50, this, &TMainForm::CloseWhenNoDialogIsOpen);
        return;
    }
    close();
}

void TMainForm::FormClose()
{
    // FormClose runs once even if closeEvent comes again.
    if (fClosed)
        return;
    fClosed = true;
    SaveWindowPlacement();
    // The selected stage is read before the child windows go and is stored in the settings.
    const int stage = fStageSpin->value();
    ChangeProgramSettings([stage](TSettings& aSettings) { aSettings.MainFormSelectedStage = stage; });
    // The child windows go first: what they store while closing must reach the files.
    CloseChildForms();
    if (fHelpForm)
        fHelpForm->close();
    // Written after the stage and the child windows' closing stores, so all of them reach the
    // file.
    SaveSettingsFile();
    RunProgramHook(fSetup.Hooks.SaveViewsFile);
}

void TMainForm::FormDestroy()
{
    // A download in progress is cancelled and its thread waited for.
    fDownloader.reset();
    // Usually nothing is left to close after FormClose; this covers a destruction without a close.
    CloseChildForms();
    // Set after the child windows close, so their destroyed handlers still update command states;
    // after this point no states are applied.
    fDestroying = true;
    // Deleting a guarded pointer that is already null does nothing.
    delete fSharedNewCompetitorForm.data();
    delete fHelpForm.data();
    // Databases are closed before the predefined reports are freed and before the globals are
    // reset.
    if (fGlobals)
        fGlobals->CloseDatabases();
    if (fPredefinedReportsCreated)
        RunProgramHook(fSetup.Hooks.FreePredefinedReports);
    fResultSheetsPrinter.reset();
    fLabelsPrinter.reset();
    fListsPrinter.reset();
    fReportsPrinter.reset();
    // The application's style and palette are returned to the native ones, because they outlive
    // this window.
    if (!fAppliedLook.isEmpty())
        ApplyNativeLook();
    fGlobals.reset();
    fNoDialogs.reset();
    // The dialog handlers go last: every earlier step may still show a message box.
    fDialogHandlers.reset();
    if (MainWindow == this)
        MainWindow = nullptr;
}

// Where the window was: its size, position and state, kept in the per-user data folder.
void TMainForm::RestoreWindowPlacement()
{
    // Placement is kept under the key "MainForm".
    TFormProperties(QStringLiteral("MainForm")).RestoreGeometry(*this);
}

void TMainForm::SaveWindowPlacement()
{
    TFormProperties(QStringLiteral("MainForm")).StoreGeometry(*this);
}

// ---------------------------------------------------------------------------------------------
// Title

void TMainForm::SetTitle()
{
    const QString fileName = CurrentSettings()->LastCompetitionFileName;
    if (fileName.isEmpty()) {
        fMainCaption = ProgramTitle();
    } else if (CompetitionDatabase && CompetitionConnection) {
        try {
            auto query = CompetitionDatabase->GetFirebirdQueryObject(CompetitionConnection, false, false);
            query->SetSQL(QStringLiteral("select * from qrvCompetition"));
            query->Open();
            if (!query->Eof())
                fMainCaption = ProgramTitle() + QStringLiteral(" - ")
                    + query->FieldByName(QStringLiteral("COMPETITIONNAME")).AsString() + QStringLiteral(" (")
                    + fileName + QLatin1Char(')');
        } catch (const std::exception& e) {
            // A failed query only logs; the title is not treated as an error.
            LogWarning(QStringLiteral("TMainForm.SetTitle: ") + QString::fromUtf8(e.what()));
        }
    }
    UpdateCaption();
}

void TMainForm::FollowActiveTitle(QMdiSubWindow* aActive)
{
    // A window may change its title while active (a designer's "* ", a new design name).
    disconnect(fActiveTitleChanged);
    if (aActive)
        fActiveTitleChanged = connect(aActive, &QWidget::windowTitleChanged, this, &TMainForm::UpdateCaption);
    UpdateCaption();
}

// In tabbed view the active window's title goes first, because tabs show no title bar of their
// own; in window view the frames show it themselves.
void TMainForm::UpdateCaption()
{
    QString caption = fMainCaption;
    if (fMdiArea && fMdiArea->viewMode() == QMdiArea::TabbedView) {
        if (const QMdiSubWindow* active = fMdiArea->activeSubWindow())
            caption = active->windowTitle() + QStringLiteral(" - ") + fMainCaption;
    }
    setWindowTitle(caption);
}

// ---------------------------------------------------------------------------------------------
// Commands: actions, menus, the large buttons

void TMainForm::CreateCommands()
{
    // One action per command, stored at the index of its enum value; the texts are filled in later
    // by ReadTexts.
    for (const TMainCommandInfo& info : MainCommands()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(info.Name));
        action->setIcon(CommandIcon(info.Command));
        // Icons appear only on the tool bar buttons, not in the menus.
        action->setIconVisibleInMenu(false);
        const TMainCommand command = info.Command;
        connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
        fActions[std::size_t(info.Command)] = action;
    }
}

void TMainForm::CreateMenus()
{
    using C = TMainCommand;
    // A menu-bar entry: its object name and its items in order.
    struct TMenu
    {
        const char* Name;
        std::vector<TMenuItem> Items;
    };
    // The order of the entries is the order on the menu bar; the Interface menu is empty here and
    // filled below.
    const TMenu menus[] = {
        { "CompetitionSubMenuItem",
            { Item(C::NewCompetition), Item(C::SelectCompetition), Item(C::EditCompetition),
                Item(C::CloseCompetition), Separator, Item(C::BackupCompetition), Item(C::RestoreCompetition),
                Separator, Item(C::ImportData), Item(C::ExportData), Item(C::NewExport) } },
        { "EditSubmenuItem",
            { Item(C::EditClassesAndCourses), Separator, Item(C::EditCountries), Item(C::EditClubs),
                Item(C::EditCompetitors), Separator, Item(C::EditCustomFields), Separator,
                Item(C::EditStartNumbers), Item(C::StartTimesOrganization), Item(C::DrawStartTimes),
                Separator, Item(C::Fees), Item(C::FeesOverview), Separator, Item(C::EditFinishTimes) } },
        { "ReportsSubmenuItem", { Item(C::Reports), Item(C::CustomReports), Separator, Item(C::Labels) } },
        { "VeskoSubmenuItem",
            { Item(C::ConnectToVesko), Item(C::DownloadArchive), Item(C::DownloadFromEventor) } },
        { "ToolsSubmenuItem",
            { Item(C::ResultsServer), Separator, Item(C::UnsyncControls), Item(C::VoidedLegs),
                Item(C::ChipManagement), Separator, Item(C::Settings), Separator, Item(C::PrintAllLabels),
                Item(C::BatchProcess) } },
        { "InterfaceMenuItem", {} },
        { "HelpSubmenuItem", { Item(C::Help), Separator, Item(C::About) } },
    };
    for (const TMenu& entry : menus) {
        const QString name = QString::fromLatin1(entry.Name);
        // The title starts empty; ReadTexts sets it from the name stored in fMenus.
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(name);
        // The menu's action has the same name, so lookups by name find both.
        menu->menuAction()->setObjectName(name);
        fMenus[name] = menu;
        // Only this menu gets a disabled bold caption item before its commands.
        if (name == QLatin1String("VeskoSubmenuItem")) {
            // A caption line above the service's commands (a section's text is not drawn by
            // every style).
            fVeskoCaption = menu->addAction(QStringLiteral("Vesko"));
            fVeskoCaption->setObjectName(QStringLiteral("VeskoCaptionItem"));
            fVeskoCaption->setEnabled(false);
            QFont bold = fVeskoCaption->font();
            bold.setBold(true);
            fVeskoCaption->setFont(bold);
        }
        for (const TMenuItem& item : entry.Items) {
            if (item.Separator)
                menu->addSeparator();
            else
                menu->addAction(CommandAction(item.Command));
        }
    }

    // The Interface menu holds the language list, the skin list and the tabbed interface switch.
    QMenu* interfaceMenu = fMenus[QStringLiteral("InterfaceMenuItem")];
    QMenu* languages = interfaceMenu->addMenu(QString());
    languages->setObjectName(QStringLiteral("SetLanguageSubmenuItem"));
    fMenus[languages->objectName()] = languages;
    fLanguageGroup = new QActionGroup(this);
    // Each language action carries its number in data(); ReadTexts compares that number with the
    // setting to place the check mark.
    for (const TInterfaceLanguage& language : InterfaceLanguages) {
        // Language names are not passed through translation, so each language shows its own name.
        QAction* action = languages->addAction(QString::fromUtf8(language.Name));
        action->setObjectName(QString::fromLatin1(language.MenuItemName));
        action->setCheckable(true);
        action->setData(language.Number);
        fLanguageGroup->addAction(action);
        const int number = language.Number;
        connect(action, &QAction::triggered, this, [this, number] { SelectLanguage(number); });
    }
    languages->addSeparator();
    fDownloadTranslationsAction = languages->addAction(QString());
    fDownloadTranslationsAction->setObjectName(QStringLiteral("DownloadTranslationsButton"));
    connect(fDownloadTranslationsAction, &QAction::triggered, this, &TMainForm::DownloadTranslations);

    QMenu* skins = interfaceMenu->addMenu(QString());
    skins->setObjectName(QStringLiteral("SetSkinSubmenu"));
    fMenus[skins->objectName()] = skins;
    fSkinGroup = new QActionGroup(this);
    // The native look action has no data and selects an empty file name.
    QAction* native = skins->addAction(QString());
    native->setObjectName(QStringLiteral("UseNativeStyleButton"));
    native->setCheckable(true);
    fSkinGroup->addAction(native);
    connect(native, &QAction::triggered, this, [this] { SelectSkin(QString()); });
    skins->addSeparator();
    for (const TSkinCommand& skin : SkinCommands) {
        QAction* action = skins->addAction(QString());
        action->setObjectName(QString::fromLatin1(skin.Name));
        action->setCheckable(true);
        // The file name in data() is compared with the stored SkinName to place the check mark.
        action->setData(QString::fromLatin1(skin.FileName));
        fSkinGroup->addAction(action);
        const QString fileName = QString::fromLatin1(skin.FileName);
        connect(action, &QAction::triggered, this, [this, fileName] { SelectSkin(fileName); });
    }

    fTabbedInterfaceAction = interfaceMenu->addAction(QString());
    fTabbedInterfaceAction->setObjectName(QStringLiteral("TabbedInterfaceMenuItem"));
    fTabbedInterfaceAction->setCheckable(true);
    connect(fTabbedInterfaceAction, &QAction::triggered, this, &TMainForm::ToggleTabbedInterface);
}

void TMainForm::CreateToolBar()
{
    using C = TMainCommand;
    // A fixed tool bar: it cannot be moved or floated, and its hide toggle is removed from the
    // context menu.
    fToolBar = addToolBar(QString());
    fToolBar->setObjectName(QStringLiteral("CommandsBar"));
    fToolBar->setMovable(false);
    fToolBar->setFloatable(false);
    fToolBar->toggleViewAction()->setVisible(false);
    fToolBar->setIconSize(QSize(32, 32));
    // Pictures only, with the hints as tool tips: the row holds every button at 1024 pixels.
    fToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    fStageSpin = new QSpinBox(fToolBar);
    fStageSpin->setObjectName(QStringLiteral("StageSpin"));
    // The full range is set here; ApplyEnabledStates later lowers the maximum to what the
    // competition allows.
    fStageSpin->setRange(1, MaxStages);
    fStageSpin->setValue(1);
    fStageSpin->setMinimumWidth(47);
    fStageSpinAction = fToolBar->addWidget(fStageSpin);
    fStageSpinAction->setObjectName(QStringLiteral("StageSpinItem"));
    fToolBar->addSeparator();

    const std::vector<std::vector<C>> groups = {
        { C::NewCompetition, C::SelectCompetition, C::EditCompetition },
        { C::EditClassesAndCourses, C::EditCountries, C::EditClubs, C::EditCompetitors, C::EditStartNumbers,
            C::StartTimesOrganization, C::DrawStartTimes, C::EditFinishTimes },
        { C::Reports },
        { C::Help },
    };
    // Groups are separated by lines, with none before the first group.
    for (std::size_t group = 0; group < groups.size(); ++group) {
        if (group > 0)
            fToolBar->addSeparator();
        for (C command : groups[group]) {
            fToolBar->addAction(CommandAction(command));
            // Buttons get their own object names from the command table.
            if (QWidget* button = fToolBar->widgetForAction(CommandAction(command)))
                button->setObjectName(QString::fromLatin1(MainCommandInfo(command).ButtonName));
        }
    }
}

// Runs at start and on each language change; SelectSkin also calls it so the check marks follow
// the settings.
void TMainForm::ReadTexts()
{
    for (const TMainCommandInfo& info : MainCommands()) {
        QAction* action = CommandAction(info.Command);
        const QString name = QString::fromLatin1(info.Name);
        action->setText(CaptionText(name, QString::fromUtf8(info.Caption)));
        const QString hint = HintText(name, QString::fromUtf8(info.Hint));
        // The tool tip is a plain-text form of the hint; the status tip keeps the hint text as is.
        action->setToolTip(PlainToolTip(hint));
        action->setStatusTip(hint);
    }
    struct TCaption
    {
        const char* Name;
        const char* English;
    };
    // "&&" escapes the mnemonic marker, so the Reports menu reads "Reports & Labels".
    for (const TCaption& menu :
        { TCaption { "CompetitionSubMenuItem", "Competition" }, TCaption { "EditSubmenuItem", "Edit" },
            TCaption { "ReportsSubmenuItem", "Reports && Labels" }, TCaption { "VeskoSubmenuItem", "Online" },
            TCaption { "ToolsSubmenuItem", "Tools" }, TCaption { "InterfaceMenuItem", "Interface" },
            TCaption { "HelpSubmenuItem", "Help" }, TCaption { "SetLanguageSubmenuItem", "Set language" },
            TCaption { "SetSkinSubmenu", "Set skin" } }) {
        const QString name = QString::fromLatin1(menu.Name);
        // Every name in this list was added to fMenus by CreateMenus.
        fMenus[name]->setTitle(CaptionText(name, QString::fromUtf8(menu.English)));
    }
    fVeskoCaption->setText(CaptionText(fVeskoCaption->objectName(), QStringLiteral("Vesko")));
    fDownloadTranslationsAction->setText(CaptionText(
        fDownloadTranslationsAction->objectName(), QStringLiteral("Download updated translations")));
    fTabbedInterfaceAction->setText(
        CaptionText(fTabbedInterfaceAction->objectName(), QStringLiteral("Tabbed interface")));
    // Actions not found among the skin commands (the native look action) fall back to "Native
    // style".
    for (QAction* skin : fSkinGroup->actions()) {
        QString english = QStringLiteral("Native style");
        for (const TSkinCommand& command : SkinCommands)
            if (skin->objectName() == QLatin1String(command.Name))
                english = QString::fromUtf8(command.Caption);
        skin->setText(CaptionText(skin->objectName(), english));
    }
    fToolBar->setWindowTitle(CaptionText(fToolBar->objectName(), QStringLiteral("Commands")));
    fStageSpin->setToolTip(PlainToolTip(HintText(fStageSpin->objectName(), QStringLiteral("Select stage"))));
    fWindowListButton->setToolTip(
        PlainToolTip(HintText(fWindowListButton->objectName(), QStringLiteral("All windows"))));

    // Check marks follow the settings.
    const auto settings = CurrentSettings();
    for (QAction* language : fLanguageGroup->actions())
        language->setChecked(language->data().toInt() == settings->InterfaceLanguage);
    for (QAction* skin : fSkinGroup->actions())
        skin->setChecked(settings->IsNativeStyle ? skin->objectName() == QLatin1String("UseNativeStyleButton")
                                                 : skin->data().toString() == settings->SkinName);
    fTabbedInterfaceAction->setChecked(settings->TabbedInterface);
}

void TMainForm::ExecuteCommand(TMainCommand aCommand)
{
    using C = TMainCommand;
    const TMainCommandInfo& info = MainCommandInfo(aCommand);
    // Three kinds of command: open a child window, run a modal command, or be handled by this
    // window below.
    switch (info.Action) {
    case TCommandAction::OpenChildForm:
        OpenChildForm(info.ChildFormKey);
        return;
    case TCommandAction::RunModal: {
        // A competition counts as opened when the notifier's counter moved while the command ran;
        // for example, a successful selection raises it by one and passes true.
        const int openedBefore = fCompetitionsOpened;
        const TModalOutcome outcome = RunModalCommand(*info.ModalName);
        switch (aCommand) {
        case C::NewCompetition:
        case C::SelectCompetition:
        case C::EditCompetition:
        case C::RestoreCompetition:
            // A failed command may have closed the competition it started from.
            AfterCompetitionCommand(fCompetitionsOpened != openedBefore);
            break;
        case C::ConnectToVesko:
            // The outcome decides whether the competition editor follows.
            AfterConnectToVesko(outcome);
            break;
        case C::Labels:
        case C::CustomReports:
            EnableDisableControls();
            break;
        default:
            break;
        }
        return;
    }
    case TCommandAction::Window:
        break;
    }
    // Commands of the Window kind; others reaching here do nothing.
    switch (aCommand) {
    case C::CloseCompetition:
        CloseCompetition();
        break;
    case C::ChipManagement:
        OpenChipManagementForm(-1, -1);
        break;
    case C::Settings:
        ShowSettingsForm();
        break;
    case C::Help:
        // Context 1 shows the help index.
        ShowHelp(1);
        break;
    case C::About:
        ShowAboutForm();
        break;
    default:
        break;
    }
}

void TMainForm::CloseCompetition()
{
    // Windows hear it first; CompetitionData becomes null ("no competition") and the name is cleared.
    ::CloseCompetition();
    SetTitle();
    EnableDisableControls();
    FixUserInterface();
}

void TMainForm::AfterCompetitionCommand(bool aCompetitionOpened)
{
    SetTitle();
    // The stages and switches may have changed: the stage selector's range with the commands.
    EnableDisableControls();
    FixUserInterface();
    // Views and report selections are reset only when a competition was actually opened.
    if (aCompetitionOpened) {
        ResetCompetitorsViews();
        ResetReportSelections();
    }
}

void TMainForm::AfterConnectToVesko(const TModalOutcome& aOutcome)
{
    SetTitle();
    // After a successful data import from the online service, the competition editor opens next.
    if (aOutcome.Ok && aOutcome.OperationType == VeskoImportData)
        ExecuteCommand(TMainCommand::EditCompetition);
    SetTitle();
}

void TMainForm::ResetCompetitorsViews()
{
    RunProgramHook(fSetup.Hooks.ResetCompetitorsViews);
}

void TMainForm::ResetReportSelections()
{
    RunProgramHook(fSetup.Hooks.ResetReportSelections);
}

TCommandStates TMainForm::CurrentCommandStates() const
{
    TCommandStateInput input;
    // A competition counts as open when its file name is stored, even if its data did not load.
    input.CompetitionOpen = !CurrentSettings()->LastCompetitionFileName.isEmpty();
    if (CompetitionData) {
        input.CompetitionDataLoaded = true;
        input.NumberOfStages = CompetitionData->NumberOfStages;
        input.HandlingFees = CompetitionData->Set_HandlingFees != 0;
        // Hidden only when the switch says 0; Null keeps the command.
        input.UsingCustomFields = VarToIntDef(CompetitionData->Set_UsingCustomFields, 1) != 0;
    }
    input.OpenChildFormKeys = OpenChildFormKeys();
    // The same six-click threshold as BackgroundClick.
    input.HiddenToolsRevealed = NumClicksOnMainWindow >= 6;
    return ComputeCommandStates(input);
}

void TMainForm::ApplyEnabledStates(const TCommandStates& aStates)
{
    for (std::size_t i = 0; i < MainCommandCount; ++i)
        fActions[i]->setEnabled(aStates.Commands[i].Enabled);
    // Lowering the maximum also clamps the current stage.
    fStageSpin->setMaximum(aStates.StageMaximum);
}

void TMainForm::ApplyVisibility(const TCommandStates& aStates)
{
    for (std::size_t i = 0; i < MainCommandCount; ++i)
        fActions[i]->setVisible(aStates.Commands[i].Visible);
    fStageSpinAction->setVisible(aStates.StageSelectorVisible);
}

// Enabled flags change often (each window opened or closed); visibility changes only with the
// competition or the hidden tools.
void TMainForm::EnableDisableControls()
{
    if (fDestroying)
        return;
    ApplyEnabledStates(CurrentCommandStates());
}

void TMainForm::FixUserInterface()
{
    if (fDestroying)
        return;
    ApplyVisibility(CurrentCommandStates());
}

bool TMainForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The event is passed on, not consumed, so the area handles the click as usual.
    if (fMdiArea && aWatched == fMdiArea->viewport() && aEvent->type() == QEvent::MouseButtonPress)
        BackgroundClick();
    return QMainWindow::eventFilter(aWatched, aEvent);
}

void TMainForm::BackgroundClick()
{
    ++NumClicksOnMainWindow;
    // From the sixth click on, visibility is recomputed on each click, so the hidden tools appear.
    if (NumClicksOnMainWindow >= 6)
        ApplyVisibility(CurrentCommandStates());
}

void TMainForm::ShowSettingsForm()
{
    TSettingsForm form(this);
    // Modal; nothing is applied when it closes.
    form.exec();
    // The currency is read by the money formats at each use; nothing else to apply.
}

void TMainForm::ShowAboutForm()
{
    TSplashScreenForm about(this);
    // The splash form serves as the About box, with its close button shown.
    about.CloseButton()->setVisible(true);
    about.exec();
}

// ---------------------------------------------------------------------------------------------
// Child-window registry

QMdiSubWindow* TMainForm::SubWindowOf(QWidget* aForm) const
{
    // The search starts at the parent, so a frame passed in as aForm is not returned for itself; a
    // top-level window yields null.
    for (QWidget* parent = aForm ? aForm->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parent))
            return sub;
    return nullptr;
}

QWidget* TMainForm::ChildForm(int aKey) const
{
    const auto it = fOpenChildForms.find(aKey);
    // A window already destroyed reads as null through its guarded pointer.
    return it == fOpenChildForms.end() ? nullptr : it->second.data();
}

QList<int> TMainForm::OpenChildFormKeys() const
{
    QList<int> keys;
    // Entries whose window is gone but not yet erased are skipped.
    for (const auto& [key, form] : fOpenChildForms)
        if (form)
            keys.append(key);
    return keys;
}

bool TMainForm::RegisterChildForm(int aKey, QWidget* aForm)
{
    // Refuses a null window and a key whose window is still alive; the stored pointer is replaced
    // only when it has gone null.
    if (!aForm || ChildForm(aKey))
        return false;
    fOpenChildForms[aKey] = aForm;
    if (dynamic_cast<TTopLevelChildForm*>(aForm)) {
        // Its own window, owned by the application: no frame in the area, and the program still
        // ends through the main window's close only (quitOnLastWindowClosed is off).
        if (aForm->parentWidget())
            aForm->setParent(nullptr, Qt::Window);
        aForm->setAttribute(Qt::WA_DeleteOnClose);
        connect(aForm, &QObject::destroyed, this,
            [this, aKey](QObject* aDestroyed) { ChildFormDestroyed(aKey, aDestroyed); });
        return true;
    }
    QMdiSubWindow* frame = fMdiArea->addSubWindow(aForm);
    // Closing the frame deletes it along with the form inside it.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // QWidget: the frame may be part-way through its own destruction when the window goes, and
    // must not be downcast then.
    QPointer<QWidget> sub = frame;
    connect(aForm, &QObject::destroyed, this, [this, aKey, sub](QObject* aDestroyed) {
        // A window deleted on its own leaves an empty frame behind.
        if (sub)
            sub->deleteLater();
        // Both paths end here to drop the key and refresh the command states.
        ChildFormDestroyed(aKey, aDestroyed);
    });
    return true;
}

void TMainForm::ChildFormDestroyed(int aKey, QObject* aForm)
{
    // The pointer is not cleared yet while the window's destructor announces it.
    const auto it = fOpenChildForms.find(aKey);
    // Only the entry for this window, or a dead one, is erased, so a new window registered under
    // the same key is kept.
    if (it != fOpenChildForms.end()
        && (it->second.isNull() || static_cast<QObject*>(it->second.data()) == aForm))
        fOpenChildForms.erase(it);
    // No states are applied once FormDestroy has set fDestroying.
    EnableDisableControls();
}

void TMainForm::RaiseChildForm(QWidget* aForm)
{
    if (QMdiSubWindow* sub = SubWindowOf(aForm)) {
        // Asked for from a window of its own (the finish desk may cover the main window), the
        // window in the area is seen only with the main window in front.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
        sub->showNormal();
        fMdiArea->setActiveSubWindow(sub);
        sub->raise();
    } else {
        // A separate window is only restored and brought forward.
        aForm->showNormal();
        aForm->raise();
        aForm->activateWindow();
    }
}

QWidget* TMainForm::OpenChildForm(int aKey)
{
    // A key already open raises its window instead of making a second one.
    if (QWidget* open = ChildForm(aKey)) {
        RaiseChildForm(open);
        EnableDisableControls();
        return open;
    }
    QWidget* form = nullptr;
    try {
        // Without a factory for the key, a placeholder window shows the command's caption.
        if (const TChildFormFactory* factory = fSetup.Factories.ChildForm(aKey))
            form = (*factory)(*this);
        else
            form = new TPlaceholderForm(ChildFormClassName(aKey), [aKey] { return KeyCaption(aKey); });
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainForm.OpenChildForm %1: ").arg(aKey) + QString::fromUtf8(e.what()));
        ShowErrorMessage(QString::fromUtf8(e.what()));
        // A factory failure is reported, and the key stays free.
        return nullptr;
    }
    // A factory may return null, which opens nothing.
    if (!form)
        return nullptr;
    // The key is taken only once the window exists.
    RegisterChildForm(aKey, form);
    // Once registered, the form has a frame if it went into the area, and none if it is a separate
    // window.
    if (QMdiSubWindow* sub = SubWindowOf(form)) {
        sub->show();
        form->show();
        RaiseChildForm(form);
    } else {
        // A window of its own keeps the state it restored while showing (maximised, say).
        form->show();
        form->raise();
        form->activateWindow();
    }
    EnableDisableControls();
    return form;
}

void TMainForm::CloseChildForms()
{
    // By key, 0 to 13 and then any others; closing cannot be refused at shut-down.
    for (int key : OpenChildFormKeys()) {
        // Guarded pointers: closing can already destroy the window or its frame, and a destroyed
        // one reads as null and is not deleted twice.
        QPointer<QWidget> form = ChildForm(key);
        if (!form)
            continue;
        QPointer<QMdiSubWindow> sub = SubWindowOf(form);
        if (sub)
            sub->close();
        else
            form->close();
        // Deleted right away instead of waiting for deleteLater, so nothing is left for the event
        // loop during shutdown.
        if (sub)
            delete sub.data();
        if (form)
            delete form.data();
    }
}

TModalOutcome TMainForm::RunModalCommand(const QString& aName)
{
    // The same as the two-argument form with an empty argument.
    return RunModalCommand(aName, QVariant());
}

TModalOutcome TMainForm::RunModalCommand(const QString& aName, const QVariant& aArgument)
{
    const TModalCommandWithArgumentHandler* withArgument = fSetup.Factories.ModalCommandWithArgument(aName);
    const TModalCommandHandler* handler = fSetup.Factories.ModalCommand(aName);
    // A command with neither handler shows an information message naming its window class and
    // returns the default outcome.
    if (!withArgument && !handler) {
        ShowMessage(TMsgDlgType::mtInformation, MissingWindowText(ModalClassName(aName)));
        return {};
    }
    try {
        // When both exist, the handler that takes an argument wins.
        if (withArgument)
            return (*withArgument)(*this, aArgument);
        return (*handler)(*this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainForm.RunModalCommand %1: ").arg(aName) + QString::fromUtf8(e.what()));
        ShowErrorMessage(QString::fromUtf8(e.what()));
        // After a failure the caller gets the default outcome, the same as for a missing handler.
        return {};
    }
}

std::optional<int> TMainForm::RunNewCompetitorForm(const TCompetitorDialogRequest& aRequest)
{
    // Messages go to the request's owner window; both a missing factory and a failure give no
    // result.
    if (!fSetup.Factories.NewCompetitorForm) {
        ::ShowMessage(TMsgDlgType::mtInformation, MissingWindowText(QStringLiteral("TNewCompetitorForm")),
            aRequest.Owner);
        return std::nullopt;
    }
    try {
        return fSetup.Factories.NewCompetitorForm(*this, aRequest);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainForm.RunNewCompetitorForm: ") + QString::fromUtf8(e.what()));
        ShowErrorMessage(QString::fromUtf8(e.what()), aRequest.Owner);
        return std::nullopt;
    }
}

void TMainForm::OpenChipManagementForm(int aStage, int aCompetitorID)
{
    QWidget* form = OpenChildForm(ChildFormKey::ChipManagement);
    // A competitor of -1 only opens the window; otherwise the window is asked to locate it, if it
    // can.
    if (form && aCompetitorID != -1) {
        if (auto* locator = dynamic_cast<TCompetitorLocator*>(form))
            locator->LocateCompetitor(aStage, aCompetitorID);
    }
    // The states are applied again here after OpenChildForm.
    EnableDisableControls();
}

void TMainForm::EnableDisablePrinting(bool aValue)
{
    QWidget* designer = ChildForm(ChildFormKey::DesignLabel);
    // With no label designer open, there is nothing to change.
    if (!designer)
        return;
    // Controls are found by object name, as widgets and as actions, and every match is switched.
    for (const char* name : LabelDesignerPrintingControls) {
        for (QWidget* control : designer->findChildren<QWidget*>(QString::fromLatin1(name)))
            control->setEnabled(aValue);
        for (QAction* control : designer->findChildren<QAction*>(QString::fromLatin1(name)))
            control->setEnabled(aValue);
    }
}

int TMainForm::SelectedStage() const
{
    return fStageSpin->value();
}

// The request is copied into the lambda, and the log window is looked up only when the call runs
// on the GUI thread; if that window is closed by then, nothing happens.
void TMainForm::SomeUpdate(const TServedRequestInfo& aRequest)
{
    // Queued, never waited for: a server thread must not block on the GUI thread.
    QMetaObject::invokeMethod(
        this,
        [this, aRequest] {
            if (auto* log = dynamic_cast<TServedRequestLog*>(ChildForm(ChildFormKey::ResultsHttpServer)))
                log->OnCommand(aRequest);
        },
        Qt::QueuedConnection);
}

void TMainForm::ShowHelp(int aContext)
{
    // The help window is made on first use, owned by this window, and deleted in FormDestroy.
    if (!fHelpForm)
        fHelpForm = new THelpForm(this);
    fHelpForm->ShowContext(aContext);
}

TGridStyle TMainForm::GridStyle(TGridStyleName aStyle) const
{
    // Every style uses the same font; text colours marked windowText follow the palette in use, so
    // a skin changes them.
    const QFont font(QStringLiteral("Tahoma"), 8);
    const QColor windowText = palette().color(QPalette::WindowText);
    switch (aStyle) {
    case TGridStyleName::SelectionStyle:
        return { QColor(49, 106, 197), Qt::white, font };
    case TGridStyleName::NormalTableStyle:
    case TGridStyleName::ReportStyle:
        return { Qt::white, Qt::black, font };
    case TGridStyleName::WhiteBackground:
        return { Qt::white, windowText, font };
    case TGridStyleName::SetVacantsEditableColumnStyle:
        return { QColor(255, 255, 221), windowText, font };
    }
    // Reached only for a value outside the listed names.
    return { Qt::white, Qt::black, font };
}

// ---------------------------------------------------------------------------------------------
// Languages, skins, tabbed interface

void TMainForm::SelectLanguage(int aLanguage)
{
    // The setting is stored first; ReadTexts and SetTitle are tied to the dispatcher's
    // LanguageChanged and LanguageApplied signals, not called here.
    ChangeProgramSettings([aLanguage](TSettings& aSettings) { aSettings.InterfaceLanguage = aLanguage; });
    SetLanguage();
}

void TMainForm::SetLanguage()
{
    // Without a dispatcher the setting is stored but not applied.
    if (MainLanguageDispatcher)
        MainLanguageDispatcher->SetLanguage(CurrentSettings()->InterfaceLanguage);
}

bool TMainForm::SetLanguageTranslations()
{
    // False when there is no translation store or the file does not load.
    return MainTranslationStore && LoadTranslationsFile(TranslationsFileName(), *MainTranslationStore);
}

void TMainForm::DownloadTranslations()
{
    // The action stays disabled only while a download has started; TranslationsDownloaded enables
    // it again.
    if (fDownloader->Start(TranslationsFileName()))
        fDownloadTranslationsAction->setEnabled(false);
}

void TMainForm::TranslationsDownloaded(const QString& aError)
{
    fDownloadTranslationsAction->setEnabled(true);
    // An empty error means success: the new file is loaded and the language is applied again.
    if (aError.isEmpty()) {
        SetLanguageTranslations();
        SetLanguage();
        ShowMessage(TMsgDlgType::mtInformation,
            Tr(QStringLiteral("STR_TRANSLATIONS_UPDATED"), QStringLiteral("Translations were updated.")));
    } else {
        LogError(QStringLiteral("TMainForm.DownloadTranslationsButtonClick: ") + aError);
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_DOWNLOADING_TRANSLATIONS"),
                             QStringLiteral("Error occured while downloading translations: "))
            + aError);
    }
    // Emitted after both success and failure.
    emit TranslationsDownloadFinished(aError);
}

QString TMainForm::SkinName() const
{
    return CurrentSettings()->SkinName;
}

bool TMainForm::IsNativeStyle() const
{
    return CurrentSettings()->IsNativeStyle;
}

QPalette TMainForm::RibbonPalette() const
{
    // The look in use, not the settings: a skin that failed to load left the native look on.
    return fAppliedLook.isEmpty() ? BlueRibbonScheme(QApplication::palette()) : QApplication::palette();
}

// An empty file name selects the native look.
void TMainForm::SelectSkin(const QString& aFileName)
{
    ChangeProgramSettings([aFileName](TSettings& aSettings) {
        // The native look keeps the skin's name, so turning it off again returns to that skin.
        if (aFileName.isEmpty()) {
            aSettings.IsNativeStyle = true;
        } else {
            aSettings.SkinName = aFileName;
            aSettings.IsNativeStyle = false;
        }
    });
    SetSkin();
    // ReadTexts moves the check marks to the new choice.
    ReadTexts();
}

void TMainForm::SetSkin()
{
    const auto settings = CurrentSettings();
    if (settings->IsNativeStyle) {
        ApplyNativeLook();
        return;
    }
    // With no stored name the default skin read at start is used; the default error text applies
    // when that is empty too.
    std::optional<TSkin> skin = fUserSkin;
    QString error = QStringLiteral("no skin loaded");
    if (!settings->SkinName.isEmpty()) {
        // A name from the settings file stays inside the skins folder.
        const QString fileName = fSkinsFolder + QLatin1Char('/') + QFileInfo(settings->SkinName).fileName();
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        skin = LoadSkinFile(fileName, fusion ? fusion->standardPalette() : QPalette(), &error);
    }
    // A skin that fails to load falls back to the native look; the cached skin stays as it was.
    if (!skin) {
        LogWarning(QStringLiteral("TMainForm.SetSkin: the native look is used: ") + error);
        ApplyNativeLook();
        return;
    }
    // The loaded skin becomes the cache for the next call.
    fUserSkin = skin;
    ApplySkin(*skin);
}

void TMainForm::ApplySkin(const TSkin& aSkin)
{
    // A skin with the same file name as the one in use is not applied again.
    if (fAppliedLook == aSkin.FileName)
        return;
    // Skins always draw with Fusion; the palette and style sheet come from the skin.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(aSkin.Palette);
    qApp->setStyleSheet(aSkin.StyleSheet);
    // A non-empty file name here marks a skin as in use; RibbonPalette and FormDestroy rely on
    // this.
    fAppliedLook = aSkin.FileName;
}

void TMainForm::ApplyNativeLook()
{
    // Nothing to undo when no skin is applied.
    if (fAppliedLook.isEmpty())
        return;
    QApplication::setStyle(fNativeStyleName);
    QApplication::setPalette(fNativePalette);
    qApp->setStyleSheet(QString());
    fAppliedLook.clear();
}

void TMainForm::ToggleTabbedInterface()
{
    // The setting is flipped and then applied; the action's check mark is set from it in
    // UpdateTabbedInterface.
    ChangeProgramSettings(
        [](TSettings& aSettings) { aSettings.TabbedInterface = !aSettings.TabbedInterface; });
    UpdateTabbedInterface();
}

void TMainForm::UpdateTabbedInterface()
{
    const bool tabbed = CurrentSettings()->TabbedInterface;
    fMdiArea->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    // Closable and movable tabs are set every time; they take effect only in tabbed view.
    fMdiArea->setTabsClosable(true);
    fMdiArea->setTabsMovable(true);
    fTabbedInterfaceAction->setChecked(tabbed);
    fWindowListButton->Update();
    // The caption changes with the mode, because only tabbed view prefixes the active window's
    // title.
    UpdateCaption();
}
