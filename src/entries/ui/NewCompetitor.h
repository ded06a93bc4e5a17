#pragma once

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"
#include "entries/CompetitorCustomValues.h"
#include "entries/CompetitorStageRows.h"

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TEditRecord;
class TFbQuery;
class TMainWindowServices;
class TNullableDateEdit;
class TStageSpinBox;
struct TCompetitorInput;

// "New competitor" / "Edit competitor": names, class, club, year, numbers and flags, one row per
// stage, the custom-field values, the stored readouts against the course (e-Punching) and the
// start-fee data. The caller sets OpenType, RecordID and the optional fields, then calls Execute,
// which prepares the dialog, shows it modally and cleans up; the same instance can be used again.
//
// OK saves the competitor and its custom values together on a connection of its own (see
// SaveCompetitor): only a saved competitor closes the dialog with OK. A failed check or save keeps
// the dialog open with everything typed; a cancelled start-time question, or a competitor deleted
// meanwhile, closes it without OK. The dialog reads no cards: chip numbers are typed, and a number
// typed in stage 1 to 3 is offered to the later stages.
class TNewCompetitorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewCompetitorForm(TMainWindowServices& aServices, QWidget* aParent = nullptr);
    ~TNewCompetitorForm() override;

    // Set before Execute.
    int OpenType = 0; // 0 new, 1 edit
    int RecordID = -1; // the competitor to edit; after a saved OK the saved competitor's ID
    bool SelectFeesTab = false; // open on the Fees page when it is shown; reset when closing
    int SelectStageStartTime = -1; // the stage whose start-time box is focused (edit) or preset (new)
    Variant StartTimeToSet = Variant::Null(); // new mode: hundredths after that stage's first start

    // Prepare, exec and Cleanup: true when the competitor was saved.
    bool Execute();
    // Builds the dialog for the fields above. False, with STR_CANT_UPDATE_DATA shown, when the
    // competitor to edit no longer exists (the dialog is then not to be shown).
    bool Prepare();
    // Frees what Prepare made; the dialog is ready for its next use.
    void Cleanup();

    QTabWidget* PageControl;
    QWidget* BasicSheet;
    QWidget* CustomFieldsSheet;
    QWidget* EPunchingSheet;
    QWidget* FeesSheet;
    QLineEdit* FirstNameDBEdit;
    QLineEdit* LastNameDBEdit;
    QComboBox* CategoryDBLookupCombo;
    QComboBox* ClubDBLookupCombo;
    QToolButton* AddClubButton;
    QLineEdit* YearOfBirthDBEdit;
    QLineEdit* StartNumberEdit;
    QLineEdit* NationalIDEdit;
    QLineEdit* WREIDEdit;
    QCheckBox* IsVacantCheck;
    QCheckBox* ChipRentedCheckBox;
    QCheckBox* ChipReturnedCheckBox;
    QGroupBox* StagesGroup;
    std::array<QLabel*, MaxStages> DayLabels {};
    std::array<QCheckBox*, MaxStages> IsRunningChecks {};
    std::array<QCheckBox*, MaxStages> NotClassifiedChecks {};
    std::array<QLineEdit*, MaxStages> StartTimeEdits {};
    std::array<QLineEdit*, MaxStages> ChipNumberEdits {};
    std::array<QComboBox*, MaxStages> StartTimeTypeCombos {};
    std::array<QLineEdit*, MaxStages> StartTimeBlockEdits {};
    std::array<QComboBox*, MaxStages> CourseCombos {};
    QScrollArea* CustomFieldsScrollBox;
    TStageSpinBox* StagesSpin;
    QToolButton* DeleteSplitTimesButton;
    QTableWidget* EPunchingGrid;
    QRadioButton* NormalStartFeeRadio;
    QRadioButton* CustomStartFeeRadio;
    QLineEdit* CustomFeeEdit;
    TNullableDateEdit* EntryDateEdit;
    QLineEdit* PaidAmountEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;
    void AddClub();
    void DeleteSplitTimes();
    void FillEPunching();
    // Copies a chip number typed in stage aStage (1 to 3) to the later stages (runs queued, after
    // the focus has left the box).
    void UpdateOtherChipNumberFields(const QString& aValue, int aStage);

private:
    void BuildBasicPage();
    void BuildEPunchingPage();
    void BuildFeesPage();
    void FillClubs(TFbQuery& aQuery, const Variant& aSelect);
    void FillClasses(TFbQuery& aQuery);
    void LoadCourses(TFbQuery& aQuery);
    void FillCourseCombos();
    void FillRecordIntoControls();
    void CreateCustomFieldsControls(TFbQuery& aQuery);
    void FixUserInterface();
    TCompetitorInput CollectInput() const;
    QWidget* EditorOf(const QString& aColumn) const;
    int NumberOfStages() const;

    struct TClassEntry
    {
        int ID = 0;
        QString Name;
        TStageValues GroupIDs;
    };
    struct TCustomFieldControl
    {
        TCustomFieldValue Value;
        QWidget* Editor = nullptr;
    };

    TMainWindowServices& fServices;
    std::unique_ptr<TEditRecord> fRecord;
    std::vector<TClassEntry> fClasses;
    std::vector<TCourseListEntry> fCourses;
    std::vector<TCustomFieldControl> fCustomFields;
    QWidget* fCustomFieldsPanel = nullptr;
    bool fChipNumberChanged = false;
};
