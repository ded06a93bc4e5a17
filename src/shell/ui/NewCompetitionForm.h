#pragma once

#include "core/db/DBSchema.h"
#include "shell/CompetitionRow.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TNullableDateEdit;
struct TUserInterfaceTemplate;

// The competition dialog: a new competition (OpenType 0, preset from Template) or the open one's
// settings (OpenType 1). It only shows and asks; the checks, the creation and the update are
// TCompetitionRow and CompetitionFiles. A failed check or a failed save keeps the dialog open with
// what was typed.
class TNewCompetitionForm : public QDialog
{
    Q_OBJECT
public:
    TNewCompetitionForm(int aOpenType, const TUserInterfaceTemplate* aTemplate, QWidget* aParent = nullptr);

    int OpenType() const { return fOpenType; }
    // The new competition's file after OK in new mode.
    const QString& CreatedFileName() const { return fCreatedFileName; }

    // Where a new competition is made and what it is copied from (CompetitionsFolder() and the
    // template database unless set).
    void SetLocations(const QString& aFolder, const QString& aTemplate);

    // The values of the boxes, and the boxes set from values.
    TCompetitionRow RowFromControls() const;
    void SetControls(const TCompetitionRow& aRow);

private:
    void BuildCompetitionTypePage(QWidget* aPage);
    void BuildBasicInfoPage(QWidget* aPage);
    void BuildAdvancedPage(QWidget* aPage);
    void EnableStageRows();
    void EnableAutoCreateControls();
    void EnableMoveButtons();
    void MoveSearchItem(int aStep);
    void FirstStartEditingFinished(int aStage);
    void OKButtonClick();

    int fOpenType;
    QString fCreatedFileName;
    QString fFolder;
    QString fTemplate;

    QTabWidget* MainPageControl = nullptr;
    QWidget* CompetitionTypeSheet = nullptr;
    QWidget* BasicInfoSheet = nullptr;
    QWidget* AdvancedSheet = nullptr;
    QTabWidget* AdvancedPageControl = nullptr;
    QWidget* AutoCreateDataSheet = nullptr;

    QComboBox* CompetitionTypeCombo = nullptr;
    QComboBox* ElectronicPunchingCombo = nullptr;
    QGroupBox* CoursesGroupBox = nullptr;
    QRadioButton* NormalCoursesRadio = nullptr;
    QRadioButton* ColorCodedCoursesRadio = nullptr;
    QRadioButton* CoursesUseLoopsRadio = nullptr;

    QLineEdit* CompetitionNameEdit = nullptr;
    QLineEdit* PlaceEdit = nullptr;
    QLineEdit* OrganizerEdit = nullptr;
    QSpinBox* NumStagesSpin = nullptr;
    std::array<QLabel*, MaxStages> StageLabels {};
    std::array<QLineEdit*, MaxStages> NameEdits {};
    std::array<TNullableDateEdit*, MaxStages> DateEdits {};
    std::array<QLineEdit*, MaxStages> FirstStartEdits {};

    QCheckBox* UsingBlocksCheck = nullptr;
    QCheckBox* UsingStartTimeTypesCheck = nullptr;
    QCheckBox* RunnersMayBeNCCheck = nullptr;
    QCheckBox* CustomFieldsCheck = nullptr;
    QCheckBox* AutoCreateCompetitorsCheck = nullptr;
    QCheckBox* AutoCreateCoursesCheck = nullptr;
    QCheckBox* AutoCreateClubsCheck = nullptr;
    QCheckBox* HandlingFeesWithQuorvaCheck = nullptr;
    QCheckBox* UsingStartControlCheck = nullptr;
    QListWidget* SearchOrderListBox = nullptr;
    QPushButton* MoveUpButton = nullptr;
    QPushButton* MoveDownButton = nullptr;
};
