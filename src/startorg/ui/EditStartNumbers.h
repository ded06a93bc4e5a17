#pragma once

#include "core/ui/MyForm.h"
#include "startorg/StartNumbers.h"

class QAction;
class QLabel;
class QSplitter;
class QTreeWidget;
class TDataGrid;
class TMainWindowServices;

// "Edit start numbers": the organiser groups the competitors by club or by class, ticks the groups
// to number, sees the competitors affected, and gives them consecutive numbers (one interval within
// a group, another where the next group begins; asked in TSetStartNumbersSettingsForm) or deletes
// their numbers. The rules live in StartNumbers; the window shows and calls.
//
// A child window of the main window (key 7), reached only through its services.
class TEditStartNumbersForm : public TMyForm
{
    Q_OBJECT
public:
    static inline const QString PropertiesName = QStringLiteral("EditStartNumbers");
    static constexpr int HelpContext = 8;
    // Data of a group row: its club's or class's ID (none for the no-club row).
    static constexpr int IDRole = Qt::UserRole;

    // Opens by club with every club ticked and vacants shown; a database error passes on.
    explicit TEditStartNumbersForm(TMainWindowServices& aServices, QWidget* aParent = nullptr);

    // The factory of key 7.
    static QWidget* Create(TMainWindowServices& aServices);

    TStartNumbersGrouping Grouping() const;
    // Switches the grouping: the groups are read anew, all ticked, and the competitors shown.
    void SetGrouping(TStartNumbersGrouping aGrouping);
    // The competitors affected, as the ticked groups and "Show vacants" say.
    TStartNumberSelection Selection() const;
    // Ticks or unticks every group and shows the competitors again.
    void CheckAll(bool aChecked);
    // Reads the affected competitors anew.
    void LoadRunners();

    // "Set start numbers": asks the settings, then numbers the affected competitors.
    void SetStartNumbersClick();
    // "Delete start numbers": asks, then deletes the affected competitors' numbers.
    void DeleteStartNumbersClick();

    QAction* SetByClubsButton;
    QAction* SetByClassesButton;
    QAction* SetStartNumbersButton;
    QAction* CheckAllButton;
    QAction* UncheckAllButton;
    QAction* ShowVacantCheck;
    QAction* DeleteStartNumbersButton;
    QAction* CloseButton;
    QAction* HelpButton;
    QTreeWidget* GroupsGrid;
    QLabel* RunnersLabel;
    TDataGrid* RunnersGrid;
    QSplitter* Splitter;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void ReadTexts();
    void LoadGroups();
    void LoadRunnersOrReport();
    void RestoreProperties();
    void StoreProperties();

    TMainWindowServices& fServices;
    bool fFilling = false;
    bool fPropertiesRestored = false;
};
