/*
 * Shared behaviour of the entries list windows. The constructor puts a tool bar above the content.
 * Subclasses add picture buttons with AddToolButton, whose hints are read again on each language
 * change, and register grids with WatchGrid, so that the event filter turns Enter, Insert and
 * Delete on a grid into edit, add and delete. Geometry is restored under the form name at the
 * first show. It is stored once, with the subclass's StoreProperties, when the window or the frame
 * holding it closes.
 */
#include "entries/ui/EntriesListForm.h"

#include "core/base/Translations.h"
#include "shell/Languages.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TEntriesListForm::TEntriesListForm(TMainWindowServices& aServices, const QString& aScope,
    const QString& aFormName, int aHelpContext, QWidget* aParent)
    : TMyForm(aParent)
    , fServices(aServices)
    , fScope(aScope)
    , fFormName(aFormName)
    , fHelpContext(aHelpContext)
{
    setObjectName(aFormName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fToolBar = new QToolBar(this);
    fToolBar->setObjectName(QStringLiteral("ToolBar"));
    fToolBar->setIconSize(QSize(32, 32));
    fToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(fToolBar);
    // The connection is made only when a dispatcher exists; hints are read before the subclass's
    // LanguageChanged, so the tool bar is translated first.
    if (MainLanguageDispatcher) {
        connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageChanged, this, [this] {
            ReadHints();
            LanguageChanged();
        });
    }
}

TEntriesListForm::~TEntriesListForm() = default;

QString TEntriesListForm::Text(const char* aKey, const char* aEnglish) const
{
    return TrIn(fScope, QString::fromLatin1(aKey), QString::fromUtf8(aEnglish));
}

QAction* TEntriesListForm::AddToolButton(
    const QIcon& aIcon, const char* aName, const char* aEnglishHint, std::function<void()> aOnClick)
{
    QAction* action = fToolBar->addAction(aIcon, QString());
    action->setObjectName(QString::fromLatin1(aName));
    connect(action, &QAction::triggered, this, [onClick = std::move(aOnClick)] { onClick(); });
    // Kept so ReadHints can translate the button later; ReadHints walks every hint, so the earlier
    // buttons are read again too.
    fHints.push_back({ action, aName, aEnglishHint });
    ReadHints();
    return action;
}

void TEntriesListForm::ReadHints()
{
    for (const THint& hint : fHints) {
        // The key is the button name plus ".Hint", e.g. "HelpButton.Hint", with the English text
        // as the fallback.
        const QString text = TrIn(fScope, QString::fromLatin1(hint.Name) + QStringLiteral(".Hint"),
            QString::fromUtf8(hint.English));
        hint.Action->setText(text);
        hint.Action->setToolTip(text);
    }
}

void TEntriesListForm::AddHelpAndCloseButtons()
{
    fToolBar->addSeparator();
    AddToolButton(style()->standardIcon(QStyle::SP_DialogHelpButton), "HelpButton", "Help",
        [this] { fServices.ShowHelp(fHelpContext); });
    AddToolButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "CloseButton", "Close",
        [this] { CloseWindow(); });
}

void TEntriesListForm::WatchGrid(
    TDataGrid& aGrid, std::function<void()> aEdit, std::function<void()> aAdd, std::function<void()> aDelete)
{
    // Copies of all three callbacks go into fGrids before aEdit is moved into the double-click
    // handler, so these two lines must stay in this order.
    fGrids.push_back({ &aGrid, aEdit, aAdd, aDelete });
    aGrid.View()->installEventFilter(this);
    connect(&aGrid, &TDataGrid::DataCellDoubleClicked, this, [edit = std::move(aEdit)](int, int) { edit(); });
}

void TEntriesListForm::showEvent(QShowEvent* aEvent)
{
    TMyForm::showEvent(aEvent);
    QWidget* frame = Frame();
    // When the window is shown inside another frame, that frame's Close is watched too; the filter
    // is installed only when the frame changes.
    if (frame != this && frame != fWatchedFrame) {
        fWatchedFrame = frame;
        frame->installEventFilter(this);
    }
    // Restored only at the first show; Store writes nothing until this has happened.
    if (!fRestored) {
        fRestored = true;
        TFormProperties(fFormName).RestoreGeometry(*frame);
    }
}

void TEntriesListForm::Store()
{
    // fStored makes the write happen once, even when both the frame's Close and this window's
    // close event arrive.
    if (fStored || !fRestored)
        return;
    fStored = true;
    TFormProperties(fFormName).StoreGeometry(*Frame());
    StoreProperties();
}

void TEntriesListForm::closeEvent(QCloseEvent* aEvent)
{
    Store();
    TMyForm::closeEvent(aEvent);
}

bool TEntriesListForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == fWatchedFrame && aEvent->type() == QEvent::Close)
        Store();
    if (aEvent->type() == QEvent::KeyPress) {
        for (const TGridKeys& keys : fGrids) {
            if (aWatched != keys.Grid->View())
                continue;
            const auto* key = static_cast<QKeyEvent*>(aEvent);
            // Any modifier except the keypad flag ends the handling, so e.g. Ctrl+Delete goes to
            // the base filter, while keypad Enter still counts.
            if (key->modifiers() & ~Qt::KeypadModifier)
                break;
            // Enter and Delete act only on a data row and Insert only off a group row; each of the
            // three keys is consumed even when nothing runs, so the grid never sees it.
            const bool dataRow = keys.Grid->FocusedRow() >= 0;
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (dataRow)
                    keys.Edit();
                return true;
            case Qt::Key_Insert:
                if (!keys.Grid->FocusedGroup())
                    keys.Add();
                return true;
            case Qt::Key_Delete:
                if (dataRow)
                    keys.Delete();
                return true;
            default:
                break;
            }
        }
    }
    return TMyForm::eventFilter(aWatched, aEvent);
}

void TEntriesListForm::ShowGridStatus(
    const TDataGrid& aGrid, QLabel& aRecordsPanel, QLabel& aFilterPanel, const QStatusBar& aStatusBar)
{
    // E.g. a grid showing 42 rows gives "42 records".
    aRecordsPanel.setText(QString::number(aGrid.ShownRowCount()) + QLatin1Char(' ')
        + Tr(QStringLiteral("STR_RECORDS"), QStringLiteral("records")));
    QPalette palette = aFilterPanel.palette();
    if (aGrid.IsFiltered()) {
        aFilterPanel.setText(Tr(QStringLiteral("STR_FILTER_ON"), QStringLiteral("Filter: ON")));
        palette.setColor(QPalette::Window, FilterOnColor);
    } else {
        aFilterPanel.setText(Tr(QStringLiteral("STR_FILTER_OFF"), QStringLiteral("Filter: OFF")));
        // With no filter the panel takes the status bar's button colour.
        palette.setColor(QPalette::Window, aStatusBar.palette().color(QPalette::Button));
    }
    aFilterPanel.setPalette(palette);
}
