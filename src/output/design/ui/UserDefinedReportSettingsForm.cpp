/*
 * Builds a modal dialog that edits a user-defined report's grouping, its main and group sort
 * orders and two flags, filling each control from the report when it is constructed. The
 * group-sort choices depend on the chosen grouping, so each change of the grouping combo refills
 * the group-sort combo through FillGroupSorts. Values collects what the controls hold. accept
 * passes those values, together with the grouping the report had when the dialog opened, to
 * AcceptSettingsDialog, and the dialog closes only when that returns true.
 */
#include "output/design/ui/UserDefinedReportSettingsForm.h"

#include "core/base/Translations.h"
#include "output/pages/ui/BoxAppearance.h"
#include "shell/ui/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Looks aKey up in the dialog's own translation context and falls back to aDefault; the key is
// read as Latin-1 and the default as UTF-8.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(QStringLiteral("TUserDefinedReportSettingsForm"), QString::fromLatin1(aKey),
        QString::fromUtf8(aDefault));
}

// Each item carries its sort type as item data, so findData can locate the stored value. For a
// missing value findData gives -1, which max turns into 0: stored 7 among types 0 and 2 selects
// index 0. An empty choice list selects -1, so nothing is chosen.
void FillSorts(QComboBox& aCombo, const std::vector<TReportSortChoice>& aChoices, int aStored)
{
    aCombo.clear();
    for (const TReportSortChoice& choice : aChoices)
        aCombo.addItem(choice.Caption, choice.SortType);
    // The stored sort, or the first when it is not offered.
    aCombo.setCurrentIndex(aChoices.empty() ? -1 : std::max(aCombo.findData(aStored), 0));
}

// Reads the current item's data; nullopt only when nothing is selected, which FillSorts leaves for
// an empty choice list.
std::optional<int> Chosen(const QComboBox& aCombo)
{
    if (aCombo.currentIndex() < 0)
        return std::nullopt;
    return aCombo.currentData().toInt();
}

} // namespace

// fOldGroupBy keeps the grouping as it was on opening, so accept can tell AcceptSettingsDialog
// whether the grouping changed.
TUserDefinedReportSettingsForm::TUserDefinedReportSettingsForm(TUserDefinedReport& aReport, QWidget* aParent)
    : QDialog(aParent)
    , fReport(aReport)
    , fOldGroupBy(aReport.GroupBy)
{
    setWindowTitle(T("Caption", "Report settings"));
    const bool clubs = fReport.ReportType == udrtClubs;

    fGroupByCombo = Named(new QComboBox(this), "GroupByCombo");
    for (const TReportGroupByChoice& choice : SettingsGroupByChoices(fReport.ReportType))
        fGroupByCombo->addItem(choice.Caption, int(choice.GroupBy));
    // findData returns -1 for a grouping the list does not offer, which leaves nothing selected.
    fGroupByCombo->setCurrentIndex(fGroupByCombo->findData(int(fReport.GroupBy)));

    auto* sortingGroup = Named(new QGroupBox(T("SortingGroup", "Sorting"), this), "SortingGroup");
    fSortGroupByCombo = Named(new QComboBox(sortingGroup), "SortGroupByCombo");
    fSortCompetitorsOrClubsByCombo = Named(new QComboBox(sortingGroup), "SortCompetitorsOrClubsByCombo");
    fSortCompetitorsOrClubsByLabel = Named(
        new QLabel(SettingsMainSortLabel(fReport.ReportType), sortingGroup), "SortCompetitorsOrClubsByLabel");
    fSortCompetitorsOrClubsByLabel->setBuddy(fSortCompetitorsOrClubsByCombo);
    // Club reports read and show the club sort fields; every other report type uses the competitor
    // sort fields.
    FillSorts(*fSortCompetitorsOrClubsByCombo, SettingsMainSortChoices(fReport.ReportType),
        clubs ? int(fReport.SortClubsBy) : int(fReport.SortCompetitorsBy));
    // Must run after the grouping combo is filled and selected, because the group-sort choices
    // come from ChosenGroupBy.
    FillGroupSorts();
    auto* sortingLayout = new QFormLayout(sortingGroup);
    sortingLayout->addRow(T("SortGroupByLabel", "Sort group by:"), fSortGroupByCombo);
    sortingLayout->addRow(fSortCompetitorsOrClubsByLabel, fSortCompetitorsOrClubsByCombo);

    fEveryGroupOnSeparatePageCheck
        = Named(new QCheckBox(T("EveryGroupOnSeparatePageCheck", "Every group on separate page"), this),
            "EveryGroupOnSeparatePageCheck");
    fEveryGroupOnSeparatePageCheck->setChecked(fReport.EveryGroupOnSepareatePage);
    fShowVacantsCheck = Named(new QCheckBox(T("ShowVacantsCheck", "Show vacants"), this), "ShowVacantsCheck");
    fShowVacantsCheck->setChecked(fReport.ShowVacants);
    // Disabled for club reports, but Values still reports its checked state.
    fShowVacantsCheck->setEnabled(!clubs);

    auto* groupBy = new QFormLayout;
    groupBy->addRow(T("GroupByLabel", "Group by:"), fGroupByCombo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groupBy);
    layout->addWidget(sortingGroup);
    layout->addWidget(fEveryGroupOnSeparatePageCheck);
    layout->addWidget(fShowVacantsCheck);
    layout->addStretch(1);
    AddOkCancelButtons(*this, *layout);
    setMinimumWidth(340);

    // Connected only after the initial selection, so construction does not trigger a second
    // refill. From then on, each grouping change rebuilds the group-sort list.
    connect(fGroupByCombo, &QComboBox::currentIndexChanged, this,
        &TUserDefinedReportSettingsForm::FillGroupSorts);
}

TUserDefinedReportSettingsForm::~TUserDefinedReportSettingsForm() = default;

TUserDefinedReportGroupBy TUserDefinedReportSettingsForm::ChosenGroupBy() const
{
    // A report whose grouping is not offered (a damaged file) shows none chosen: that is no grouping.
    const std::optional<int> chosen = Chosen(*fGroupByCombo);
    return chosen ? TUserDefinedReportGroupBy(*chosen) : udgbNone;
}

void TUserDefinedReportSettingsForm::FillGroupSorts()
{
    const bool clubs = fReport.ReportType == udrtClubs;
    // The value to preselect always comes from fReport, so a group sort picked in this dialog is
    // replaced by the stored one whenever the grouping changes.
    FillSorts(*fSortGroupByCombo, SettingsGroupSortChoices(fReport.ReportType, ChosenGroupBy()),
        clubs ? int(fReport.SortClubsGroupBy) : int(fReport.SortCompetitorsGroupBy));
}

TReportSettingsValues TUserDefinedReportSettingsForm::Values() const
{
    TReportSettingsValues values;
    values.GroupBy = ChosenGroupBy();
    values.MainSort = Chosen(*fSortCompetitorsOrClubsByCombo);
    values.GroupSort = Chosen(*fSortGroupByCombo);
    values.EveryGroupOnSeparatePage = fEveryGroupOnSeparatePageCheck->isChecked();
    values.ShowVacants = fShowVacantsCheck->isChecked();
    return values;
}

void TUserDefinedReportSettingsForm::accept()
{
    // A declined question keeps the dialog open with the report untouched.
    if (AcceptSettingsDialog(fReport, fOldGroupBy, Values()))
        QDialog::accept();
}
