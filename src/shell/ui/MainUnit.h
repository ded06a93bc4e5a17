#pragma once

#include "shell/MainCommands.h"
#include "shell/ProgramHooks.h"
#include "shell/Skins.h"
#include "shell/TranslationsDownload.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/WindowFactories.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <map>
#include <memory>

class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSpinBox;
class QToolBar;
class TDialogHandlers;
class TNoDialogs;
class THelpForm;
class TProgramGlobals;
class TWindowListButton;

// What the program hands the main window: the windows and steps of the other parts, and where it
// finds its skins and updated translations.
struct TMainFormSetup
{
    TWindowFactories Factories;
    TProgramHooks Hooks;
    // Empty: GetSkinsFolder().
    QString SkinsFolder;
    TTranslationsDownloadOptions TranslationsDownload;
    // Closed a second after the main window is first shown.
    QPointer<QWidget> SplashScreen;
};

// The main window: the menus and the row of large buttons, the area the child windows live in,
// and the program's life from start-up to shut-down. Creating it runs the start-up (settings,
// last competition, command states), its first showing opens the archive and applies the
// translations, language, skin and tabbed view, closing it stores the settings and views after
// the child windows are closed, and destroying it closes the databases and frees the program's
// objects. Other windows reach it only through TMainWindowServices (MainWindow).
class TMainForm final : public QMainWindow, public TMainWindowServices
{
    Q_OBJECT
public:
    explicit TMainForm(TMainFormSetup aSetup = {});
    ~TMainForm() override;

    // ---- TMainWindowServices ----
    QWidget* MainWidget() override { return this; }
    QWidget* OpenChildForm(int aKey) override;
    bool RegisterChildForm(int aKey, QWidget* aForm) override;
    QWidget* ChildForm(int aKey) const override;
    QList<int> OpenChildFormKeys() const override;
    TModalOutcome RunModalCommand(const QString& aName) override;
    TModalOutcome RunModalCommand(const QString& aName, const QVariant& aArgument) override;
    std::optional<int> RunNewCompetitorForm(const TCompetitorDialogRequest& aRequest) override;
    void EnableDisableControls() override;
    void FixUserInterface() override;
    void OpenChipManagementForm(int aStage, int aCompetitorID) override;
    void EnableDisablePrinting(bool aValue) override;
    int SelectedStage() const override;
    QPrinter& ResultSheetsPrinter() override { return *fResultSheetsPrinter; }
    QPrinter& LabelsPrinter() override { return *fLabelsPrinter; }
    QPrinter& ListsPrinter() override { return *fListsPrinter; }
    QPrinter& ReportsPrinter() override { return *fReportsPrinter; }
    QString SkinName() const override;
    bool IsNativeStyle() const override;
    QPalette RibbonPalette() const override;
    TGridStyle GridStyle(TGridStyleName aStyle) const override;
    void ShowHelp(int aContext) override;
    bool ClosingUnattended() const override { return fClosingUnattended; }
    void SomeUpdate(const TServedRequestInfo& aRequest) override;

    // Ends the program with nobody to answer (SIGTERM, SIGINT, SIGHUP): from now on no dialog is
    // shown (messages are logged, questions get the answer that changes nothing), open dialogs are
    // cancelled, and once their event loops have ended the window closes along its usual path,
    // whatever the windows' close queries say. Later calls do nothing.
    void CloseUnattended();

    // ---- title ----
    // "Quorva 4.4.2.2", or with a competition "Quorva 4.4.2.2 - <name> (<file>)" from its row; a
    // competition whose row cannot be read keeps the title as it was.
    void SetTitle();
    // The title without the active tab's caption.
    QString MainCaption() const { return fMainCaption; }

    // ---- commands ----
    QAction* CommandAction(TMainCommand aCommand) const { return fActions[std::size_t(aCommand)]; }
    void ExecuteCommand(TMainCommand aCommand);
    // Closes the competition: windows are told, the database closes, no competition is named.
    void CloseCompetition();
    // What follows a competition command (new, select, edit, restore), whatever it ended with: the
    // title and the commands show the competition open now, or none. The routines that opened or
    // changed the competition have told the windows and reloaded its row; a competition opened
    // during the command starts from the default competitors views and fresh report selections.
    void AfterCompetitionCommand(bool aCompetitionOpened);
    void AfterConnectToVesko(const TModalOutcome& aOutcome);
    void ResetCompetitorsViews();
    void ResetReportSelections();
    QSpinBox* StageSpin() const { return fStageSpin; }
    QMdiArea* ChildArea() const { return fMdiArea; }
    // The tabbed view's button that lists every child window.
    TWindowListButton* WindowListButton() const { return fWindowListButton; }
    QToolBar* CommandBar() const { return fToolBar; }

    // ---- languages, skins, tabbed interface ----
    // A language command: InterfaceLanguage := aLanguage, then SetLanguage.
    void SelectLanguage(int aLanguage);
    // The active language := InterfaceLanguage; every window reads its texts, then the title.
    void SetLanguage();
    // Loads Translations.sil when it parses completely (else a message, nothing changed).
    bool SetLanguageTranslations();
    // Fetches updated translations on a worker thread; the file and the texts change only when a
    // whole, valid file arrived.
    void DownloadTranslations();
    TTranslationsDownloader& TranslationsDownloader() { return *fDownloader; }
    // A skin command: the skin's file, native look off; aFileName empty: the native look.
    void SelectSkin(const QString& aFileName);
    void SetSkin();
    void ToggleTabbedInterface();
    void UpdateTabbedInterface();

signals:
    // The window was closed: the program ends.
    void Closed();
    // The translation download ended; aError is empty when the new texts are in use.
    void TranslationsDownloadFinished(const QString& aError);

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    QMenu* createPopupMenu() override { return nullptr; } // the bars are fixed

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void RestoreWindowPlacement();
    void SaveWindowPlacement();

    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void ReadTexts();
    void UpdateCaption();
    void FollowActiveTitle(QMdiSubWindow* aActive);

    void OpenLastCompetition();
    TCommandStates CurrentCommandStates() const;
    void ApplyEnabledStates(const TCommandStates& aStates);
    void ApplyVisibility(const TCommandStates& aStates);
    void BackgroundClick();
    void ShowSettingsForm();
    void ShowAboutForm();
    void TranslationsDownloaded(const QString& aError);

    QMdiSubWindow* SubWindowOf(QWidget* aForm) const;
    void RaiseChildForm(QWidget* aForm);
    void ChildFormDestroyed(int aKey, QObject* aForm);
    void CloseChildForms();
    void CloseWhenNoDialogIsOpen();

    void ApplyNativeLook();
    void ApplySkin(const TSkin& aSkin);

    TMainFormSetup fSetup;
    std::unique_ptr<TDialogHandlers> fDialogHandlers;
    // Set while the program closes unattended.
    std::unique_ptr<TNoDialogs> fNoDialogs;
    std::unique_ptr<TProgramGlobals> fGlobals;
    std::unique_ptr<QPrinter> fResultSheetsPrinter;
    std::unique_ptr<QPrinter> fLabelsPrinter;
    std::unique_ptr<QPrinter> fListsPrinter;
    std::unique_ptr<QPrinter> fReportsPrinter;
    bool fPredefinedReportsCreated = false;
    // OpenChildForms: the registry of child windows by key.
    std::map<int, QPointer<QWidget>> fOpenChildForms;
    QPointer<QWidget> fSharedNewCompetitorForm;
    std::unique_ptr<TTranslationsDownloader> fDownloader;
    QPointer<THelpForm> fHelpForm;

    int NumClicksOnMainWindow = 0;
    // Competitions opened so far (the notifier's CompetitionOpened): tells a command whether it
    // opened one.
    int fCompetitionsOpened = 0;
    bool fShown = false;
    bool fClosed = false;
    bool fClosingUnattended = false;
    bool fDestroying = false;
    QString fMainCaption;
    // The active child's title change, followed by the caption in the tabbed view.
    QMetaObject::Connection fActiveTitleChanged;
    QString fSkinsFolder;
    QString fNativeStyleName;
    QPalette fNativePalette;
    // The skin file in use; empty while the native look is.
    QString fAppliedLook;
    std::optional<TSkin> fUserSkin;

    QMdiArea* fMdiArea = nullptr;
    TWindowListButton* fWindowListButton = nullptr;
    QToolBar* fToolBar = nullptr;
    QSpinBox* fStageSpin = nullptr;
    QAction* fStageSpinAction = nullptr;
    std::array<QAction*, MainCommandCount> fActions {};
    std::map<QString, QMenu*> fMenus; // by control name
    QActionGroup* fLanguageGroup = nullptr;
    QActionGroup* fSkinGroup = nullptr;
    QAction* fDownloadTranslationsAction = nullptr;
    QAction* fTabbedInterfaceAction = nullptr;
    QAction* fVeskoCaption = nullptr;
};
