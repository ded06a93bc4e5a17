// Control input, the course dialog's list and course saving on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/Courses.h"
#include "entries/EditRecord.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

using TVerdict = TControlInputCheck::TVerdict;

// For each case the input text is streamed into any failing expectation, so a failure names the
// row that broke. Verdict, entries and codes to ask about are checked separately, so an
// AskAboutCodes row must also split its entries correctly.
TEST(ControlInput, SeveralControlsAndCodes)
{
    struct Case
    {
        const char* Text;
        bool Multiple;
        TVerdict Verdict;
        QStringList Entries;
        const char* CodesToAsk;
    };
    // Commas separate entries, and a semicolon joins alternative codes inside one entry. Blanks
    // inside a code are dropped, so " 3 1 " gives "31". A semicolon with nothing on one side is
    // refused, while empty comma entries are only skipped. CodesToAsk lists only the flagged
    // codes, in input order: "31;69,12" asks about "69, 12" and leaves 31 out.
    const Case cases[] = {
        { "31, 32;132 ,33", true, TVerdict::Accepted, { "31", "32;132", "33" }, "" },
        { " 3 1 ", true, TVerdict::Accepted, { "31" }, "" },
        { "31,,32,", true, TVerdict::Accepted, { "31", "32" }, "" }, // empty entries dropped
        { "31a", true, TVerdict::Invalid, {}, "" },
        { "31-32", true, TVerdict::Invalid, {}, "" },
        { "31;", true, TVerdict::Invalid, {}, "" },
        { ";31", true, TVerdict::Invalid, {}, "" },
        { "66,31", true, TVerdict::AskAboutCodes, { "66", "31" }, "66" },
        { "31;69,12", true, TVerdict::AskAboutCodes, { "31;69", "12" }, "69, 12" },
        // One code only: a whole number, whatever code it is.
        { "31,32", false, TVerdict::Invalid, {}, "" },
        { "31;32", false, TVerdict::Invalid, {}, "" },
        { "66", false, TVerdict::Accepted, { "66" }, "" },
        { " 12 ", false, TVerdict::Accepted, { "12" }, "" },
    };
    for (const Case& c : cases) {
        const TControlInputCheck check = CheckControlInput(c.Text, c.Multiple);
        EXPECT_EQ(check.Verdict, c.Verdict) << c.Text;
        EXPECT_EQ(check.Entries, c.Entries) << c.Text;
        EXPECT_EQ(check.CodesToAsk, c.CodesToAsk) << c.Text;
    }
    // The codes string is placed as given inside the parentheses of the fixed question.
    EXPECT_EQ(InvalidCodeQuestion("66"),
        "One or more codes (66) are codes that should not be used in competition. Are you sure that you want "
        "to use those codes?");
}

// Each helper edits the list in place and returns the row to select afterwards.
TEST(ControlList, InsertReplaceAndDelete)
{
    QStringList list = { "31", "32" };
    // Appended without a selection; after the selected row with one.
    EXPECT_EQ(InsertControlEntries(list, -1, { "40", "41" }), 3);
    // With row -1 the two entries are appended after "32", and 3 is the index of the last one
    // added. With row 0, "35" goes in after "31" and its own index 1 is returned.
    EXPECT_EQ(list, QStringList({ "31", "32", "40", "41" }));
    EXPECT_EQ(InsertControlEntries(list, 0, { "35" }), 1);
    EXPECT_EQ(list, QStringList({ "31", "35", "32", "40", "41" }));

    // One entry replaced by three, at its place.
    EXPECT_EQ(ReplaceControlEntry(list, 1, { "50", "51", "52" }), 3);
    // Replacing row 1 with three entries takes seven entries in all and returns 3, the last of the
    // three. Replacing row 0 with a single entry returns 0.
    EXPECT_EQ(list, QStringList({ "31", "50", "51", "52", "32", "40", "41" }));
    EXPECT_EQ(ReplaceControlEntry(list, 0, { "30" }), 0);

    // Deleting keeps the row position; the last row moves the focus up.
    EXPECT_EQ(DeleteControlEntry(list, 1), 1);
    EXPECT_EQ(list, QStringList({ "30", "51", "52", "32", "40", "41" }));
    // After the first delete the list holds six entries, so row 5 is the last one and the
    // selection falls back to 4. Deleting the only entry returns -1 because no row is left.
    EXPECT_EQ(DeleteControlEntry(list, 5), 4);
    QStringList one = { "31" };
    EXPECT_EQ(DeleteControlEntry(one, 0), -1);
    EXPECT_TRUE(one.isEmpty());
}

namespace {

class Courses : public ::testing::Test
{
protected:
    // Opens a fresh edit record on the stored row, so assertions read what the database holds, not
    // what the saving record keeps in memory.
    QStringList StoredControls(int aCourseID) const
    {
        TEditRecord course(fManager, "qrvCourse", TEditRecord::OpenTypeEdit, aCourseID);
        return LoadCourseControls(course);
    }

    TempCompetitionDatabase fDb;
    // Members are initialised in declaration order, and fManager reads fDb's file name, so fDb
    // must stay declared first.
    TFirebirdManager fManager { fDb.FileName() };
};

// Returns aCount consecutive numbers as text. Numbers(31, 71) gives "31" through "101", one entry
// more than a course holds.
QStringList Numbers(int aFrom, int aCount)
{
    QStringList list;
    for (int i = 0; i < aCount; ++i)
        list.append(QString::number(aFrom + i));
    return list;
}

} // namespace

TEST_F(Courses, ControlsFillTheColumnsFromTheFirstAndNullTheRest)
{
    TEditRecord course(fManager, "qrvCourse", TEditRecord::OpenTypeNew);
    course.SetText("CourseName", "Long");
    course.SetValue("Length", 5400);
    // The four entries fill Control1 to Control4 in list order. "32;132" is stored as a single
    // control.
    ASSERT_TRUE(SaveCourse(course, { "31", "32;132", "33", "34" }, 2));
    const int id = course.RecordID();
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select Stage from qrvCourse where ID=%1").arg(id)), Variant(2));
    EXPECT_EQ(StoredControls(id), QStringList({ "31", "32;132", "33", "34" }));

    // A shortened list frees the positions after it.
    TEditRecord edit(fManager, "qrvCourse", TEditRecord::OpenTypeEdit, id);
    // This edit passes stage 1, but the check below still reads 2, so an edit keeps the stage the
    // course was created with.
    ASSERT_TRUE(SaveCourse(edit, { "31", "33" }, 1));
    EXPECT_EQ(StoredControls(id), QStringList({ "31", "33" }));
    // Control3 held "33" before this save. Reading it as null shows that positions past the new
    // list are emptied, not left with old codes.
    EXPECT_TRUE(fDb.Scalar(QStringLiteral("select Control3 from qrvCourse where ID=%1").arg(id)).isNull());
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select Stage from qrvCourse where ID=%1").arg(id)), Variant(2));
}

// Each refused save returns before writing: the table stays empty and the record stays new, so the
// same record can still be saved once its list fits.
TEST_F(Courses, ListsTheCourseCannotHoldAreRefusedBeforeAnythingIsStored)
{
    TEditRecord course(fManager, "qrvCourse", TEditRecord::OpenTypeNew);
    EXPECT_EQ(SaveCourse(course, { "31" }, 1).Message, "Please input course name.");
    course.SetText("CourseName", "Marathon");

    const TEditOutcome tooMany = SaveCourse(course, Numbers(31, 71), 1);
    EXPECT_FALSE(tooMany);
    EXPECT_EQ(tooMany.Message, "A course can hold at most 70 controls. Please delete some of them.");
    // The second entry is 201 characters, one over the limit. Only the start of the message is
    // compared.
    const TEditOutcome tooLong = SaveCourse(course, { "31", QString(201, QLatin1Char('1')) }, 1);
    EXPECT_FALSE(tooLong);
    EXPECT_TRUE(tooLong.Message.startsWith("A control can hold at most 200 characters"));
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvCourse"), Variant(0));
    EXPECT_TRUE(course.IsNew());

    // Exactly 70 entries fit.
    ASSERT_TRUE(SaveCourse(course, Numbers(31, 70), 1));
    EXPECT_EQ(StoredControls(course.RecordID()).size(), 70);
}
