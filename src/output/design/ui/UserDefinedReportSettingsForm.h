#pragma once

// The report designer's settings dialog ("Report settings"): the report's grouping, its two sort
// orders, "Every group on separate page" and "Show vacants". OK on a changed grouping asks before
// it deletes the group bands; anything but Yes keeps the dialog open and the report as it was.
//
//   TUserDefinedReportSettingsForm form(report, this);
//   if (form.exec() == QDialog::Accepted) ...   // the report changed (group bands may be gone)

#include "output/design/ReportDesignerDialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

class TUserDefinedReportSettingsForm : public QDialog
{
    Q_OBJECT
public:
    TUserDefinedReportSettingsForm(TUserDefinedReport& aReport, QWidget* aParent = nullptr);
    ~TUserDefinedReportSettingsForm() override;

    // What the controls hold.
    TReportSettingsValues Values() const;

    void accept() override;

private:
    TUserDefinedReportGroupBy ChosenGroupBy() const;
    void FillGroupSorts();

    TUserDefinedReport& fReport;
    TUserDefinedReportGroupBy fOldGroupBy;

    QComboBox* fGroupByCombo;
    QComboBox* fSortGroupByCombo;
    QLabel* fSortCompetitorsOrClubsByLabel;
    QComboBox* fSortCompetitorsOrClubsByCombo;
    QCheckBox* fEveryGroupOnSeparatePageCheck;
    QCheckBox* fShowVacantsCheck;
};
