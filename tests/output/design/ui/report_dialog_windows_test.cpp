// The report designer's box and settings dialogs offscreen: what they show for a box's band and the
// report, that OK writes the box or report only after every check, and that a refusal keeps the
// dialog open with nothing changed.
#include "core/base/FormatManager.h"
#include "output/design/ui/AddBoxToUserDefinedReportForm.h"
#include "output/design/ui/UserDefinedReportSettingsForm.h"
#include "output/reports/OneArgumentFormat.h"
#include "support/ChildWindowSteps.h"
#include "support/DialogControls.h"
#include "support/MessageCapture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"
#include "support/WidgetChecks.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Adds one band for every entry of BandOrder, whatever the grouping, so a test can look up any
// band, group bands included, without adding it first. The defaults make an ungrouped competitors
// report.
std::unique_ptr<TUserDefinedReport> Report(
    TUserDefinedReportType aType = udrtCompetitors, TUserDefinedReportGroupBy aGroupBy = udgbNone)
{
    auto report = std::make_unique<TUserDefinedReport>();
    report->ReportType = aType;
    report->GroupBy = aGroupBy;
    for (TUserDefinedReportBand band : TUserDefinedReport::BandOrder)
        report->AddBand(band);
    return report;
}

// Band(aBand) is dereferenced unchecked, so the band must exist, which Report guarantees for every
// band in BandOrder. The returned reference is only used while the report is alive.
TReportBox& AddBox(TUserDefinedReport& aReport, TUserDefinedReportBand aBand, TUserDefinedReportBoxType aType)
{
    TReportBox& box = aReport.Band(aBand)->AddBox();
    box.BoxType = aType;
    return box;
}

// The program's format catalogue, as the main window fills it, for as long as it lives.
struct TProgramFormats
{
    // Fills the global FormatManager that the format list reads. The destructor resets it, so the
    // catalogue lives exactly as long as one test's fixture.
    TProgramFormats()
    {
        FormatManager = std::make_unique<TFormatManager>();
        FormatManager->Initialize();
    }
    ~TProgramFormats() { FormatManager.reset(); }
};

// Members are built in declaration order: the user data folder first, then the format catalogue,
// then fMessages. fMessages collects the error texts the dialogs raise, so tests read them and
// clear them after an expected refusal.
class ReportBoxDialog : public ::testing::Test
{
protected:
    TempUserDataFolder fUserData;
    TProgramFormats fFormats;
    TMessageCapture fMessages;
};

} // namespace

// Each case opens the dialog on a simple-expression box in one band and checks the data type
// combo. It checks the combo's leading items in order and one item the band must not offer. Report
// type and grouping vary because group bands offer the grouped entity's fields, for example club
// fields for a report grouped by clubs.
TEST_F(ReportBoxDialog, DataTypesByBandReportTypeAndGrouping)
{
    struct TCase
    {
        const char* Name;
        TUserDefinedReportType ReportType;
        TUserDefinedReportGroupBy GroupBy;
        TUserDefinedReportBand Band;
        // Compared only as a prefix; an empty list checks nothing about order.
        QStringList First; // the first items, in order
        // A data type that must not appear for this band, typically one belonging to another band.
        const char* Absent;
    };
    const TCase cases[] = {
        { "competitor data", udrtCompetitors, udgbClubs, udrbData,
            { "Competitor->First name", "Competitor->Last name" }, "Club->Payment note" },
        { "club group", udrtCompetitors, udgbClubs, udrbGroupHeader,
            { "Club->Database ID", "Club->Long name" }, "Competitor->First name" },
        { "class group", udrtCompetitors, udgbCategories, udrbGroupFooter, { "Class->Name" },
            "Club->Payment note" },
        { "country group", udrtClubs, udgbCountries, udrbGroupHeader, { "Country->Long name" },
            "Club->Long name" },
        { "club data", udrtClubs, udgbNone, udrbData, { "Club->Long name", "Club->Short name" },
            "Competitor->First name" },
        { "every-page footer", udrtCompetitors, udgbNone, udrbEveryPageFooter,
            { "Competition->Name", "Competition->Place", "Current page", "Current date", "Current time" },
            "Competitor->First name" },
        { "first-page header", udrtCompetitors, udgbNone, udrbFirstPageHeader, {}, "Current date" },
        { "last-page footer", udrtCompetitors, udgbNone, udrbLastPageFooter, {}, "Current date" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto report = Report(c.ReportType, c.GroupBy);
        TReportBox& box = AddBox(*report, c.Band, udrbtSimpleExpression);
        TAddBoxToUserDefinedReportForm form(box, *report);
        form.show();
        auto* combo = Child<QComboBox>(form, "BoxTypeCombo");
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(VisibleInWindow(combo, form));
        // A simple-expression box hides both the text line and the advanced expression memo.
        EXPECT_FALSE(Child<QLineEdit>(form, "TextEdit")->isVisible());
        EXPECT_FALSE(Child<QPlainTextEdit>(form, "AdvancedExpressionMemo")->isVisible());
        const QStringList items = Items(*combo);
        // mid(0, n) compares only the leading n items, so types added later at the end of a list
        // do not break the case.
        EXPECT_EQ(items.mid(0, c.First.size()), c.First);
        EXPECT_FALSE(items.contains(QString::fromUtf8(c.Absent)));
        // A new box shows its band's default data type, when the band offers one.
        EXPECT_EQ(combo->currentIndex(), combo->findData(int(box.SimpleExpressionBoxDataType)));
        // These two bands offer no data types. OK must then refuse with an error, keep the dialog
        // open and leave the box's data type unchanged.
        if (c.Band == udrbFirstPageHeader || c.Band == udrbLastPageFooter) {
            EXPECT_TRUE(items.isEmpty());
            ClickOk(form);
            EXPECT_EQ(fMessages.Errors.value(0), "Please select data type.");
            // Cleared so that the next case finds its own message at index 0.
            fMessages.Errors.clear();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(box.SimpleExpressionBoxDataType, rdtOldText_NowDummy);
        }
    }
}

// Stores a data type, both alignments and the shift mode, reopens the dialog on the same box, then
// checks the data band's layout and a text box. The inner blocks end each dialog before the box's
// fields are read.
TEST_F(ReportBoxDialog, DataTypeSetsPageWidthShiftAndStretch)
{
    auto report = Report(udrtCompetitors, udgbClubs);
    TReportBox& box = AddBox(*report, udrbGroupHeader, udrbtSimpleExpression);
    {
        TAddBoxToUserDefinedReportForm form(box, *report);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Add data box");
        // Group bands of a report grouped by clubs shift their boxes.
        EXPECT_TRUE(VisibleInWindow(Child<QComboBox>(form, "ShiftDownCombo"), form));
        EXPECT_EQ(Items(*Child<QComboBox>(form, "ShiftDownCombo")),
            QStringList({ "Never", "Always", "When overlapped" }));
        EXPECT_EQ(Items(*Child<QComboBox>(form, "HorizontalAlignmentCombo")),
            QStringList({ "Left", "Center", "Right" }));
        EXPECT_EQ(Items(*Child<QComboBox>(form, "VerticalAlignmentCombo")),
            QStringList({ "Top", "Center", "Bottom" }));
        SelectText(*Child<QComboBox>(form, "BoxTypeCombo"), "Club->Payment dates");
        SelectText(*Child<QComboBox>(form, "HorizontalAlignmentCombo"), "Right");
        SelectText(*Child<QComboBox>(form, "VerticalAlignmentCombo"), "Bottom");
        SelectText(*Child<QComboBox>(form, "ShiftDownCombo"), "When overlapped");
        ClickOk(form);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // Club->Payment dates turns Stretch on when OK stores it.
    EXPECT_EQ(box.SimpleExpressionBoxDataType, rdtGroupedByClubPaymentDates);
    EXPECT_TRUE(box.Stretch);
    EXPECT_EQ(box.Alignment, TReportBoxAlignment::taRightJustify);
    EXPECT_EQ(box.VerticalAlignment, TReportBoxVerticalAlignment::taAlignBottom);
    EXPECT_EQ(box.ShiftMode, smWhenOverlapped);
    {
        // Reopened, the dialog shows the stored values; another data type stops stretching.
        TAddBoxToUserDefinedReportForm form(box, *report);
        form.show();
        EXPECT_EQ(Child<QComboBox>(form, "BoxTypeCombo")->currentText(), "Club->Payment dates");
        EXPECT_EQ(Child<QComboBox>(form, "HorizontalAlignmentCombo")->currentText(), "Right");
        EXPECT_EQ(Child<QComboBox>(form, "ShiftDownCombo")->currentText(), "When overlapped");
        SelectText(*Child<QComboBox>(form, "BoxTypeCombo"), "Club->Long name");
        ClickOk(form);
    }
    EXPECT_EQ(box.SimpleExpressionBoxDataType, rdtGroupedByClubLongName);
    // Stretch follows the data type on every OK: Club->Long name turns it off again.
    EXPECT_FALSE(box.Stretch);

    // The data band: no shift row; the stage and fee pages widen the dialog.
    TReportBox& dataBox = AddBox(*report, udrbData, udrbtSimpleExpression);
    TAddBoxToUserDefinedReportForm form(dataBox, *report);
    form.show();
    auto* combo = Child<QComboBox>(form, "BoxTypeCombo");
    auto* pages = Child<QStackedWidget>(form, "AdditionalPages");
    EXPECT_FALSE(Child<QComboBox>(form, "ShiftDownCombo")->isVisible());
    EXPECT_FALSE(Child<QLabel>(form, "ShiftDownLabel")->isVisible());
    EXPECT_FALSE(pages->isVisible());
    // Lets queued layout and resize requests run, so width() reflects the pages now shown or
    // hidden.
    QApplication::processEvents();
    const int narrow = form.width();
    EXPECT_GE(narrow, BoxDialogNarrowWidth);
    SelectText(*combo, "Competitor->Fee");
    // Competitor->Fee shows the additional pages with the custom field choices.
    EXPECT_TRUE(AllVisibleInWindow(form, pages, Child<QRadioButton>(form, "AllCustomFieldsRadio")));
    QApplication::processEvents();
    EXPECT_GE(form.width(), BoxDialogWideWidth);
    SelectText(*combo, "Competitor->Start time");
    EXPECT_TRUE(VisibleInWindow(Child<QSpinBox>(form, "StageSpin"), form));
    // The stage is set while Start time is shown. The combo then leaves and returns to that type,
    // and OK still stores fixed stage 4, so the hidden stage page keeps its values.
    Child<QRadioButton>(form, "StageFixedRadio")->click();
    Child<QSpinBox>(form, "StageSpin")->setValue(4);
    SelectText(*combo, "Competitor->First name");
    EXPECT_FALSE(pages->isVisible());
    QApplication::processEvents();
    // Hiding the pages returns the dialog exactly to its first width, not merely to some narrow
    // width.
    EXPECT_EQ(form.width(), narrow);
    SelectText(*combo, "Competitor->Start time");
    ClickOk(form);
    EXPECT_EQ(dataBox.StageType, rstFixed);
    EXPECT_EQ(dataBox.Stage, 4);

    // A text box anywhere keeps the shift row and shows only its text.
    TReportBox& textBox = AddBox(*report, udrbData, udrbtText);
    TAddBoxToUserDefinedReportForm text(textBox, *report);
    text.show();
    EXPECT_TRUE(VisibleInWindow(Child<QComboBox>(text, "ShiftDownCombo"), text));
    EXPECT_FALSE(Child<QComboBox>(text, "BoxTypeCombo")->isVisible());
    QTest::keyClicks(Child<QLineEdit>(text, "TextEdit"), "Total:");
    ClickOk(text);
    EXPECT_EQ(textBox.Text, "Total:");
    EXPECT_EQ(textBox.BoxType, udrbtText);
}

// The list holds "No formatting" followed by each catalogue format applied to 1234.5, so the user
// sees a sample number. A count of 5 means the catalogue holds four formats.
TEST_F(ReportBoxDialog, FormatsShowTheNumberThroughEachFormat)
{
    auto report = Report();
    TReportBox& box = AddBox(*report, udrbData, udrbtSimpleExpression);
    box.SimpleExpressionBoxDataType = rdtCompetitorFee;
    box.FormatString = "%2.2f";
    TAddBoxToUserDefinedReportForm form(box, *report);
    form.show();
    auto* formats = Child<QListWidget>(form, "FormatsListBox");
    ASSERT_NE(formats, nullptr);
    QStringList expected { "No formatting" };
    for (const auto& format : FormatManager->ListOfFormats)
        expected.append(FormatWithOneArgument(format->FormatString, 1234.5));
    EXPECT_EQ(Items(*formats), expected);
    EXPECT_EQ(formats->count(), 5);
    // Each item keeps its format string under Qt::UserRole, and the item matching the box's stored
    // "%2.2f" is selected on opening.
    EXPECT_EQ(formats->currentItem()->data(Qt::UserRole).toString(), "%2.2f");

    // Another float format is stored; a text type offers "No formatting" alone.
    formats->setCurrentRow(1);
    ClickOk(form);
    EXPECT_EQ(box.FormatString, FormatManager->ListOfFormats.front()->FormatString);
    EXPECT_EQ(box.FormatDataType, TFormatDataType::ftFloat);

    TReportBox& name = AddBox(*report, udrbData, udrbtSimpleExpression);
    name.SimpleExpressionBoxDataType = rdtCompetitorFirstName;
    // This dialog is never shown. The format list is filled when it is built, and it is refilled
    // when the data type changes to Competitor->Fee.
    TAddBoxToUserDefinedReportForm nameForm(name, *report);
    EXPECT_EQ(Items(*Child<QListWidget>(nameForm, "FormatsListBox")), QStringList { "No formatting" });
    SelectText(*Child<QComboBox>(nameForm, "BoxTypeCombo"), "Competitor->Fee");
    EXPECT_EQ(Child<QListWidget>(nameForm, "FormatsListBox")->count(), 5);
}

// An expression is checked against the fields available in the box's band. An unknown name is
// always refused, while a competitor field is refused in a page header but accepted in the data
// band.
TEST_F(ReportBoxDialog, ExpressionIsCheckedInTheBoxesBand)
{
    struct TCase
    {
        const char* Name;
        TUserDefinedReportBand Band;
        const char* Expression;
        // An empty Error selects the accepted branch below.
        const char* Error; // part of the refusal's text; empty: accepted
    };
    const TCase cases[] = {
        { "unknown identifier", udrbData, "NO_SUCH_NAME", "NO_SUCH_NAME" },
        { "competitor name in a page header", udrbEveryPageHeader, "COMPETITOR_LAST_NAME",
            "COMPETITOR_LAST_NAME" },
        { "competitor name in the data band", udrbData, "COMPETITOR_LAST_NAME", "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto report = Report();
        TReportBox& box = AddBox(*report, c.Band, udrbtAdvancedExpression);
        // Preset so that a refused OK can be shown to have left these fields untouched.
        box.AdvancedExpression = "'before'";
        box.Text = "kept";
        TAddBoxToUserDefinedReportForm form(box, *report);
        form.show();
        auto* memo = Child<QPlainTextEdit>(form, "AdvancedExpressionMemo");
        EXPECT_TRUE(VisibleInWindow(memo, form));
        EXPECT_FALSE(Child<QComboBox>(form, "BoxTypeCombo")->isVisible());
        EXPECT_EQ(memo->toPlainText(), "'before'");
        memo->setPlainText(QString::fromUtf8(c.Expression));
        // Picked before OK, so a refusal can also be shown not to have written the background
        // type. Nothing is written until the expression passes.
        Child<QRadioButton>(form, "ColouredRadio")->click();
        ClickOk(form);
        // On refusal exactly one error is expected, and it must name the offending identifier.
        if (*c.Error) {
            ASSERT_EQ(fMessages.Errors.size(), 1);
            EXPECT_TRUE(fMessages.Errors[0].contains(QString::fromUtf8(c.Error)))
                << fMessages.Errors[0].toStdString();
            fMessages.Errors.clear();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(box.AdvancedExpression, "'before'");
            EXPECT_EQ(box.BackgroundType, rbtTransparent);
            EXPECT_EQ(box.Text, "kept");
        } else {
            EXPECT_TRUE(fMessages.Errors.isEmpty());
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_EQ(box.AdvancedExpression, "COMPETITOR_LAST_NAME");
            EXPECT_EQ(box.BackgroundType, rbtColoured);
        }
    }
}

// WhenShown is set up before each button click, so the modal colour and font dialogs are answered
// without a user.
TEST_F(ReportBoxDialog, ColourAndFontComeFromTheStandardDialogs)
{
    auto report = Report();
    TReportBox& box = AddBox(*report, udrbData, udrbtText);
    TAddBoxToUserDefinedReportForm form(box, *report);
    form.show();
    WhenShown<QColorDialog>([](QColorDialog& aDialog) {
        aDialog.setCurrentColor(QColor(0, 200, 0));
        aDialog.accept();
    });
    QTest::mouseClick(Child<QPushButton>(form, "ChangeColorButton"), Qt::LeftButton);
    WhenShown<QFontDialog>([](QFontDialog& aDialog) {
        QFont font = aDialog.currentFont();
        font.setUnderline(true);
        font.setPointSize(20);
        aDialog.setCurrentFont(font);
        aDialog.accept();
    });
    QTest::mouseClick(Child<QPushButton>(form, "ChangeFontButton"), Qt::LeftButton);
    // Cancelling the colour dialog keeps the chosen colour.
    WhenShown<QColorDialog>([](QColorDialog& aDialog) { aDialog.reject(); });
    QTest::mouseClick(Child<QPushButton>(form, "ChangeColorButton"), Qt::LeftButton);
    // Checks that the dialog with its new colour and font still paints something.
    EXPECT_TRUE(IsNotBlank(form.grab().toImage()));
    ClickOk(form);

    // The colour is stored, but the box stays transparent until "Coloured background" is picked.
    EXPECT_EQ(DesignColorToQColor(box.BackgroundColor), QColor(0, 200, 0));
    EXPECT_EQ(box.BackgroundType, rbtTransparent);
    EXPECT_TRUE(box.Font.Underline);
    EXPECT_EQ(box.Font.Size, 20);
}

// The fee page lists only the competition's custom fields that apply a fee, in their OrderID
// order. It stores the ticked IDs in the list's order.
TEST_F(ReportBoxDialog, FeePageListsTheCompetitionsFeeFieldsAndStoresTheTicksInListOrder)
{
    auto report = Report();
    {
        // No competition open: the list is empty, not an error.
        TReportBox& box = AddBox(*report, udrbData, udrbtSimpleExpression);
        box.SimpleExpressionBoxDataType = rdtCompetitorFee;
        TAddBoxToUserDefinedReportForm form(box, *report);
        form.show();
        EXPECT_TRUE(VisibleInWindow(Child<QListWidget>(form, "CustomFieldsCheckListBox"), form));
        EXPECT_EQ(Child<QListWidget>(form, "CustomFieldsCheckListBox")->count(), 0);
        EXPECT_TRUE(fMessages.Errors.isEmpty());
    }

    // Shirt (ID 1, order 3) and Dinner (ID 3, order 2) apply a fee, while Note does not. The list
    // therefore reads Dinner, Shirt.
    TempCompetitionDatabase database;
    const char* insert
        = "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, ApplyFee, OrderID, GUID) values ";
    database.Exec(QString::fromLatin1(insert) + "(1, 'Shirt', 2, 1, 1, 3, '{A}')");
    database.Exec(QString::fromLatin1(insert) + "(2, 'Note', 1, 1, 0, 1, '{B}')");
    database.Exec(QString::fromLatin1(insert) + "(3, 'Dinner', 3, 1, 1, 2, '{C}')");
    TReportBox& box = AddBox(*report, udrbData, udrbtSimpleExpression);
    box.SimpleExpressionBoxDataType = rdtCompetitorFee;
    box.CustomFieldType = cfstNthWithFee;
    box.NthCustomField = 2;
    box.CustomFieldIDs = "1";
    box.AddChipRentFee = true;
    TAddBoxToUserDefinedReportForm form(box, *report);
    form.show();
    auto* list = Child<QListWidget>(form, "CustomFieldsCheckListBox");
    EXPECT_EQ(Items(*list), QStringList({ "Dinner", "Shirt" }));
    // CustomFieldIDs "1" ticks Shirt, which sits at row 1 after ordering.
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Child<QRadioButton>(form, "NthCustomFieldRadio")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(form, "NthCustomFieldSpin")->value(), 2);
    EXPECT_TRUE(Child<QCheckBox>(form, "AddChipRentFeeCheckBox")->isChecked());
    // The list is disabled while the Nth field choice is selected, and enabled by the selection
    // radio.
    EXPECT_FALSE(list->isEnabled());

    Child<QRadioButton>(form, "SelectCustomFieldsRadio")->click();
    EXPECT_TRUE(list->isEnabled());
    list->item(0)->setCheckState(Qt::Checked);
    Child<QCheckBox>(form, "AddStartFeeCheckBox")->click();
    ClickOk(form);
    EXPECT_EQ(box.CustomFieldType, cfstSumByID);
    // Dinner (ID 3) was ticked above Shirt (ID 1), giving "3,1": list order, not ID order.
    EXPECT_EQ(box.CustomFieldIDs, "3,1");
    EXPECT_TRUE(box.AddStartFee);
    // Untouched by the user, the chip rent tick from the box is written back unchanged.
    EXPECT_TRUE(box.AddChipRentFee);
}

namespace {

// fAnswers answers each question from its Answers list in turn and records each question's text in
// Questions.
class ReportSettingsDialog : public ::testing::Test
{
protected:
    TempUserDataFolder fUserData;
    TQuestionAnswerer fAnswers;
};

} // namespace

// The settings dialog shows the report's grouping, sorts and options. The group sort combo is
// refilled for each grouping and is empty for none.
TEST_F(ReportSettingsDialog, ShowsTheReportsChoices)
{
    auto report = Report(udrtCompetitors, udgbClubs);
    report->SortCompetitorsBy = cstLastName;
    report->SortCompetitorsGroupBy = cstClubShortName;
    report->EveryGroupOnSepareatePage = true;
    TUserDefinedReportSettingsForm form(*report);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Report settings");
    auto* groupBy = Child<QComboBox>(form, "GroupByCombo");
    auto* groupSort = Child<QComboBox>(form, "SortGroupByCombo");
    auto* mainSort = Child<QComboBox>(form, "SortCompetitorsOrClubsByCombo");
    EXPECT_EQ(Items(*groupBy), QStringList({ "None", "Clubs", "Classes" }));
    EXPECT_EQ(groupBy->currentText(), "Clubs");
    EXPECT_EQ(Items(*groupSort), QStringList({ "Club->Long name", "Club->Short name", "Club->Database ID" }));
    EXPECT_EQ(groupSort->currentText(), "Club->Short name");
    EXPECT_EQ(mainSort->currentText(), "Competitor->Last name");
    EXPECT_TRUE(AllVisibleInWindow(form, groupBy, groupSort, mainSort));
    EXPECT_EQ(Child<QLabel>(form, "SortCompetitorsOrClubsByLabel")->text(), "Sort competitors by:");
    EXPECT_TRUE(Child<QCheckBox>(form, "EveryGroupOnSeparatePageCheck")->isChecked());
    // Enabled for a competitors report; a clubs report disables it.
    EXPECT_TRUE(Child<QCheckBox>(form, "ShowVacantsCheck")->isEnabled());

    // The group sorts follow the grouping chosen.
    SelectText(*groupBy, "Classes");
    EXPECT_EQ(Items(*groupSort), QStringList { "Class->Name" });
    SelectText(*groupBy, "None");
    EXPECT_EQ(groupSort->count(), 0);
    EXPECT_TRUE(IsNotBlank(form.grab().toImage()));
}

// Changing an existing grouping asks first. A No keeps the dialog open with the report unchanged,
// and a Yes writes the grouping and removes both group bands.
TEST_F(ReportSettingsDialog, ChangedGroupingAsksBeforeDeletingGroupBands)
{
    auto report = Report(udrtCompetitors, udgbClubs);
    report->GroupHeaderBand()->AddBox();
    TUserDefinedReportSettingsForm form(*report);
    form.show();
    SelectText(*Child<QComboBox>(form, "GroupByCombo"), "Classes");

    // The report is still grouped by clubs and its group header holds a box when the user answers
    // No.
    fAnswers.Answers = { TModalResult::mrNo };
    ClickOk(form);
    EXPECT_EQ(fAnswers.Questions,
        QStringList { "You have changed grouping. Group bands will be deleted. Do you want to continue?" });
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(report->GroupBy, udgbClubs);
    EXPECT_NE(report->GroupHeaderBand(), nullptr);
    EXPECT_NE(report->GroupFooterBand(), nullptr);

    fAnswers.Answers = { TModalResult::mrYes };
    ClickOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(report->GroupBy, udgbCategories);
    // The group sort is reset to the new grouping's entry, cstCategoryName.
    EXPECT_EQ(report->SortCompetitorsGroupBy, cstCategoryName);
    EXPECT_EQ(report->GroupHeaderBand(), nullptr);
    EXPECT_EQ(report->GroupFooterBand(), nullptr);
    EXPECT_NE(report->DataBand(), nullptr);

    // From none to clubs nothing is asked, through exec() as the designer opens it.
    auto ungrouped = Report();
    TUserDefinedReportSettingsForm second(*ungrouped);
    WhenShown<TUserDefinedReportSettingsForm>([](TUserDefinedReportSettingsForm& aDialog) {
        SelectText(*Child<QComboBox>(aDialog, "GroupByCombo"), "Clubs");
        ClickOk(aDialog);
    });
    EXPECT_EQ(second.exec(), QDialog::Accepted);
    // Still two: this exec() added no question.
    EXPECT_EQ(fAnswers.Questions.size(), 2); // the No and the Yes above
    EXPECT_EQ(ungrouped->GroupBy, udgbClubs);
    // The group sort becomes the first club sort, long name, without being chosen.
    EXPECT_EQ(ungrouped->SortCompetitorsGroupBy, cstClubLongName);
    EXPECT_NE(ungrouped->GroupHeaderBand(), nullptr);
}

// In a clubs report ShowVacants is disabled, yet unchecking it is still stored. Grouping by
// countries from none asks nothing and sets the group sort to clstCountryDatabaseID.
TEST_F(ReportSettingsDialog, ClubsReportStoresTheDisabledShowVacants)
{
    auto report = Report(udrtClubs);
    report->ShowVacants = true;
    TUserDefinedReportSettingsForm form(*report);
    form.show();
    auto* vacants = Child<QCheckBox>(form, "ShowVacantsCheck");
    EXPECT_FALSE(vacants->isEnabled());
    EXPECT_EQ(Child<QLabel>(form, "SortCompetitorsOrClubsByLabel")->text(), "Sort clubs by:");
    EXPECT_EQ(Items(*Child<QComboBox>(form, "GroupByCombo")), QStringList({ "None", "Countries" }));
    vacants->setChecked(false);
    SelectText(*Child<QComboBox>(form, "GroupByCombo"), "Countries");
    SelectText(*Child<QComboBox>(form, "SortCompetitorsOrClubsByCombo"), "Club->Short name");
    ClickOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(report->ShowVacants);
    EXPECT_EQ(report->GroupBy, udgbCountries);
    EXPECT_EQ(report->SortClubsBy, clstShortName);
    EXPECT_EQ(report->SortClubsGroupBy, clstCountryDatabaseID);
    EXPECT_TRUE(fAnswers.Questions.isEmpty());
}
