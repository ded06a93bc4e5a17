#pragma once

#include "core/ui/MyForm.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;
class TDataGrid;
class TMainWindowServices;

// Base of the entries list windows (countries, clubs, classes and courses): a child window of the
// main window that reaches it only through its services, with a tool bar of large picture buttons,
// the keys of its grids, and its position and size kept between runs under
// "Software/Quorva/Properties/<aFormName>".
class TEntriesListForm : public TMyForm
{
    Q_OBJECT
public:
    // aScope: the window's class name, the scope of its texts in the translation store.
    TEntriesListForm(TMainWindowServices& aServices, const QString& aScope, const QString& aFormName,
        int aHelpContext, QWidget* aParent = nullptr);
    ~TEntriesListForm() override;

    QToolBar* ToolBar() const { return fToolBar; }
    // The filter panel's ground while a filter is on.
    static inline const QColor FilterOnColor = QColor(255, 201, 174);

protected:
    TMainWindowServices& Services() const { return fServices; }
    const QString& FormName() const { return fFormName; }
    const QString& Scope() const { return fScope; }

    // A large button without caption: the hint (this window's text aName + ".Hint") tells what it
    // does; aName is its object name.
    QAction* AddToolButton(
        const QIcon& aIcon, const char* aName, const char* aEnglishHint, std::function<void()> aOnClick);
    // Help and Close, at the end of the tool bar.
    void AddHelpAndCloseButtons();
    // The status bar's two panels: how many rows aGrid shows, and whether a filter is on.
    static void ShowGridStatus(
        const TDataGrid& aGrid, QLabel& aRecordsPanel, QLabel& aFilterPanel, const QStatusBar& aStatusBar);
    // A translated text of this window's scope.
    QString Text(const char* aKey, const char* aEnglish) const;

    // Enter edits the focused data row and Delete deletes it; Insert adds (not on a group row); a
    // double click edits only on a data cell.
    void WatchGrid(TDataGrid& aGrid, std::function<void()> aEdit, std::function<void()> aAdd,
        std::function<void()> aDelete);

    // The interface language changed: the window reads its texts and lays its grids out anew.
    virtual void LanguageChanged() { }

    // What a window keeps besides its geometry (splitters), stored when it closes.
    virtual void StoreProperties() { }
    // The geometry is restored at the first showing and stored when the window (or its frame in
    // the main window) closes.
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    struct TGridKeys
    {
        TDataGrid* Grid;
        std::function<void()> Edit;
        std::function<void()> Add;
        std::function<void()> Delete;
    };
    struct THint
    {
        QAction* Action;
        const char* Name;
        const char* English;
    };
    void Store();
    void ReadHints();

    TMainWindowServices& fServices;
    QString fScope;
    QString fFormName;
    int fHelpContext;
    QToolBar* fToolBar;
    std::vector<TGridKeys> fGrids;
    std::vector<THint> fHints;
    QWidget* fWatchedFrame = nullptr;
    bool fRestored = false;
    bool fStored = false;
};
