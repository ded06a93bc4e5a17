#pragma once

#include "entries/FeeOverview.h"
#include "entries/ui/EntriesListForm.h"

class QAction;
class TDataGrid;
class TFirebirdManager;
struct TGridLayout;

// "Fee overview": what every competitor owes (start fee, chip rent, the fee of every custom field
// that carries one), grouped by club with club totals and a grand total. A club with a flat club
// fee owes that fee as its start-fee total, in the grand total too. The start fees are links: a
// double click on a competitor's opens the competitor dialog on its Fees page, on a club total the
// club dialog on its Fees page (both refresh the window after OK); a double click elsewhere on a
// competitor's row opens the competitor dialog. The grid keeps what was read until Refresh.
class TFeeOverviewForm : public TEntriesListForm
{
    Q_OBJECT
public:
    TFeeOverviewForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);
    ~TFeeOverviewForm() override;

    // What a point of the grid's viewport is on: a competitor's start-fee link (0), a club's
    // start-fee total (1), or neither (-1).
    int GetIsCustomFeeColumnInsideText(const QPoint& aViewportPos) const;

    QAction* RefreshButton;
    QAction* ExitButton;
    TDataGrid* GridView;

    // Reads everything anew and fills the grid.
    void RefreshData();
    const TFeeOverview& Overview() const { return fOverview; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void LanguageChanged() override;

private:
    void ReadTexts();
    // The columns of the overview read, captions in the active language.
    TGridLayout Layout() const;
    void FillGrid();
    void DoubleClicked(const QPoint& aViewportPos);
    void EditCompetitor(int aRow, bool aSelectFeesTab);
    void EditClub(const Variant& aClubID);

    const TFirebirdManager& fDatabase;
    TFeeOverview fOverview;
};
