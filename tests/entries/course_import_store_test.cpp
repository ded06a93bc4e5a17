// The preview and the store of imported courses on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/CourseImportPreview.h"
#include "entries/CourseImportStore.h"
#include "entries/OcadCourseReader.h"
#include "support/LogCapture.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Stage 1 has course A (1) and the group Loop (1) of B (2) and C (3); stage 2 has its own A (10)
// and group (2). H21 runs A in both stages, D21 the loop of stage 1, H35 the group of stage 2; a
// competitor of H21 chose the courses himself.
class CourseStore : public ::testing::Test
{
protected:
    // Generators start at 100 so that rows inserted by the store get IDs above the fixture's own.
    // Category 4 'h21' differs from H21 only in case, and competitor 1 holds his own CourseID1 and
    // CourseID2.
    void SetUp() override
    {
        for (const char* sql : {
                 "set generator QRVCOURSE_ID_GEN to 100",
                 "set generator QRVCOURSEGROUP_ID_GEN to 100",
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, Set_CoursesType, "
                 "DBVersion) "
                 "values (1, 'Spring', 2, 2, 406)",
                 "insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loop', 1)",
                 "insert into qrvCourseGroup (ID, GroupName, Stage) values (2, 'Loop', 2)",
                 "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2) values (1, 'A', 1, '31', "
                 "'32')",
                 "insert into qrvCourse (ID, CourseName, Stage, GroupID, Control1) values (2, 'B', 1, 1, "
                 "'40')",
                 "insert into qrvCourse (ID, CourseName, Stage, GroupID, Control1) values (3, 'C', 1, 1, "
                 "'41')",
                 "insert into qrvCourse (ID, CourseName, Stage, Control1) values (10, 'A', 2, '50')",
                 "insert into qrvCategory (ID, CategoryName, CourseID1, CourseID2) values (1, 'H21', 1, 10)",
                 "insert into qrvCategory (ID, CategoryName, GroupID1) values (2, 'D21', 1)",
                 "insert into qrvCategory (ID, CategoryName, GroupID2) values (3, 'H35', 2)",
                 "insert into qrvCategory (ID, CategoryName) values (4, 'h21')",
                 "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, CourseID1, CourseID2) "
                 "values (1, 'Ana', 'Novak', 1, 1, 10)",
             })
            fDb.Exec(QString::fromUtf8(sql));
    }

    // A: H21 and D21 on one variation; X: two variations for H35 and H40; B: one variation.
    static std::vector<TImportCourse> File(const QByteArray& aText = {})
    {
        // An empty argument means the default four lines. The bytes go straight to
        // ReadOcad8Courses, with no file, and only the courses are kept.
        const QByteArray text = !aText.isEmpty() ? aText
                                                 : "H21;A;0;4.250;120;S1;0.1;31;0.1;32;0.1;33;0.1;F1\n"
                                                   "D21;A;0;4.250;120;S1;0.1;31;0.1;32;0.1;33;0.1;F1\n"
                                                   "H35;X;0;3.1;80;S1;0.1;41;0.1;42;0.1;F1\n"
                                                   "H40;X;0;3.2;85;S1;0.1;41;0.1;43;0.1;F1\n";
        return ReadOcad8Courses(text, TWindowsCodePage::Windows1252).Data.Courses;
    }

    // A null column reads as -1, which is how the tests check that a link was cleared.
    int Int(const QString& aSql) const
    {
        const Variant value = fDb.Scalar(aSql);
        return value.isEmpty() ? -1 : value.toInt();
    }
    QString Text(const QString& aSql) const { return fDb.Scalar(aSql).toString(); }
    // When several courses of the stage share a name, min(ID) picks the oldest.
    int CourseID(const QString& aName, int aStage = 1) const
    {
        return Int(QStringLiteral("select min(ID) from qrvCourse where Stage=%1 and CourseName='%2'")
                       .arg(aStage)
                       .arg(aName));
    }

    // Always stores into stage 1. The vector is non-const because the store writes InsertedID back
    // into it.
    bool Store(std::vector<TImportCourse>& aCourses, TCourseImportMode aMode, bool aAutoLink = true)
    {
        return StoreImportedCourses(aCourses, { 1, aMode, aAutoLink }, fManager);
    }

    // Everything of stage 2 is as the fixture made it.
    void ExpectStageTwoUntouched() const
    {
        EXPECT_EQ(Int("select count(*) from qrvCourse where Stage=2"), 1);
        EXPECT_EQ(Int("select count(*) from qrvCourseGroup where Stage=2"), 1);
        EXPECT_EQ(Int("select CourseID2 from qrvCategory where ID=1"), 10);
        EXPECT_EQ(Int("select GroupID2 from qrvCategory where ID=3"), 2);
        EXPECT_EQ(Int("select CourseID2 from qrvCompetitor where ID=1"), 10);
    }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
};

} // namespace

// Stores the default file in delete mode, replacing stage 1's courses and groups and clearing the
// links to them.
TEST_F(CourseStore, DeleteModeReplacesTheStageAndItsLinks)
{
    auto courses = File();
    ASSERT_TRUE(Store(courses, TCourseImportMode::DeleteOldCourses));

    // Three new courses: A, and X - 1 and X - 2 for X's two variations.
    EXPECT_EQ(Int("select count(*) from qrvCourse where Stage=1"), 3);
    // The old courses 1, 2 and 3 are gone.
    EXPECT_EQ(Int("select count(*) from qrvCourse where ID in (1, 2, 3)"), 0);
    EXPECT_EQ(Int("select count(*) from qrvCourseGroup where ID=1"), 0);
    // The competitor's own course is cleared; the group-linked class could be cleared with it.
    EXPECT_EQ(Int("select CourseID1 from qrvCompetitor where ID=1"), -1);
    // D21's link to the deleted group Loop is cleared.
    EXPECT_EQ(Int("select GroupID1 from qrvCategory where ID=2"), -1);

    // A single course; its classes linked (the first H21, not h21).
    const int a = CourseID("A");
    // The store writes each new course's ID back into the imported course.
    EXPECT_EQ(courses[0].InsertedID, a);
    EXPECT_EQ(Text(QStringLiteral(
                  "select Control1 || ',' || Control2 || ',' || Control3 from qrvCourse where ID=%1")
                       .arg(a)),
        "31,32,33");
    EXPECT_EQ(Int(QStringLiteral(
                  "select count(*) from qrvCourse where ID=%1 and Control4 is null and GroupID is null "
                  "and Length=4250 and Climb=120")
                      .arg(a)),
        1);
    // H21 and D21, the classes of single-variation course A, are linked to the new A.
    EXPECT_EQ(Int("select CourseID1 from qrvCategory where ID=1"), a);
    EXPECT_EQ(Int("select CourseID1 from qrvCategory where ID=2"), a);
    // Only the first class matching H21 regardless of case, ID 1, is linked. h21 stays unlinked.
    EXPECT_EQ(Int("select CourseID1 from qrvCategory where ID=4"), -1);

    // Two variations: a group named like the course, its courses named by the variations; no class link.
    const int group = Int("select ID from qrvCourseGroup where Stage=1 and GroupName='X'");
    // X's two variations are stored as a group named X.
    EXPECT_GT(group, 0);
    EXPECT_EQ(Int(QStringLiteral(
                  "select count(*) from qrvCourse where GroupID=%1 and CourseName in ('X - 1', 'X - 2')")
                      .arg(group)),
        2);
    EXPECT_EQ(Text(QStringLiteral("select Control2 from qrvCourse where CourseName='X - 2'")), "43");
    // Only the links to A remain. X's classes H35 and H40 get no link because X has two
    // variations.
    EXPECT_EQ(Int("select count(*) from qrvCategory where CourseID1 is not null or GroupID1 is not null"), 2);

    ExpectStageTwoUntouched();
}

// Keep mode adds the file's courses next to the old ones, linking classes but not touching
// competitors.
TEST_F(CourseStore, KeepModeAddsBesideTheOldCourses)
{
    auto courses = File();
    ASSERT_TRUE(Store(courses, TCourseImportMode::KeepOldCourses));
    // The new A sits beside the old A of the same name.
    EXPECT_EQ(Int("select count(*) from qrvCourse where Stage=1 and CourseName='A'"), 2);
    // Three old courses plus three new ones make six, and the groups are Loop and X.
    EXPECT_EQ(Int("select count(*) from qrvCourse where Stage=1"), 6);
    EXPECT_EQ(Int("select count(*) from qrvCourseGroup where Stage=1"), 2);
    EXPECT_NE(courses[0].InsertedID, 1);
    // H21 moves to the new A, but the competitor's own choice of course 1 stays.
    EXPECT_EQ(Int("select CourseID1 from qrvCategory where ID=1"), courses[0].InsertedID);
    EXPECT_EQ(Int("select CourseID1 from qrvCompetitor where ID=1"), 1);
    ExpectStageTwoUntouched();
}

TEST_F(CourseStore, ReuseModeUpdatesCoursesInPlace)
{
    // A and B exist; B comes with two variations and stays as it is; X is new.
    auto courses = File("H21;A;0;5.100;150;S1;0.1;35;0.1;36;0.1;F1\n"
                        "D10;B;0;2;10;S1;0.1;60;0.1;F1\n"
                        "D12;B;0;2;10;S1;0.1;61;0.1;F1\n"
                        "H35;X;0;3.1;80;S1;0.1;41;0.1;F1\n");
    // Reuse mode matches the file's courses to stage 1's courses by name.
    ASSERT_TRUE(Store(courses, TCourseImportMode::UseExistingCourses));

    // A keeps ID 1 and its controls are replaced. The old Control2 now holds 36 and later controls
    // are cleared.
    EXPECT_EQ(Text("select Control1 || ',' || Control2 from qrvCourse where ID=1"), "35,36");
    EXPECT_EQ(
        Int("select count(*) from qrvCourse where ID=1 and Control3 is null and Length=5100 and Climb=150"),
        1);
    // H21 and the competitor still point at course 1, which was updated rather than replaced.
    EXPECT_EQ(Int("select CourseID1 from qrvCategory where ID=1"), 1);
    EXPECT_EQ(Int("select CourseID1 from qrvCompetitor where ID=1"), 1);
    // B arrives with two variations and is left as it is, with no "B - 1" or "B - 2" courses
    // added.
    EXPECT_EQ(Text("select Control1 from qrvCourse where ID=2"), "40");
    EXPECT_EQ(Int("select count(*) from qrvCourse where Stage=1 and CourseName starting with 'B'"), 1);
    // The new course is stored and linked.
    EXPECT_EQ(Int("select CourseID1 from qrvCategory where ID=3"), CourseID("X"));
    // A, B and C from the fixture plus X make four.
    EXPECT_EQ(Int("select count(*) from qrvCourse where Stage=1"), 4);
}

// With auto-link off, the store adds courses but changes no class link.
TEST_F(CourseStore, WithoutAutoLinkNoClassLinkChanges)
{
    auto courses = File();
    ASSERT_TRUE(Store(courses, TCourseImportMode::KeepOldCourses, false));
    // H21 and D21 keep their fixture links, and no class gains a link.
    EXPECT_EQ(Int("select CourseID1 from qrvCategory where ID=1"), 1);
    EXPECT_EQ(Int("select GroupID1 from qrvCategory where ID=2"), 1);
    EXPECT_EQ(Int("select count(*) from qrvCategory where CourseID1 is not null or GroupID1 is not null"), 2);
}

TEST_F(CourseStore, FailureMidStoreLeavesTheDatabaseAsItWas)
{
    TLogCapture log;
    // The second course name is too long to store, so the store fails after A has been handled.
    auto courses = File("H21;A;0;4;120;S1;0.1;31;0.1;F1\n"
                        "H35;A course name far longer than forty characters;0;3;80;S1;0.1;41;0.1;F1\n");
    // The failed store leaves A's InsertedID at 0 and every count and link of the fixture as it
    // was.
    EXPECT_FALSE(Store(courses, TCourseImportMode::DeleteOldCourses));
    EXPECT_EQ(courses[0].InsertedID, 0);
    EXPECT_EQ(Int("select count(*) from qrvCourse where Stage=1"), 3);
    EXPECT_EQ(Int("select count(*) from qrvCourseGroup"), 2);
    EXPECT_EQ(Int("select CourseID1 from qrvCategory where ID=1"), 1);
    EXPECT_EQ(Int("select GroupID1 from qrvCategory where ID=2"), 1);
    EXPECT_EQ(Int("select CourseID1 from qrvCompetitor where ID=1"), 1);
    ExpectStageTwoUntouched();
    // The failure is logged as a fatal error tagged with the store's context name.
    EXPECT_TRUE(log.Text().contains("FATAL ERROR"));
    EXPECT_TRUE(log.Text().contains("TImportCoursesForm.StoreCourses: ")) << log.Text().toStdString();

    // A stage that has no per-stage columns is refused before anything runs.
    auto again = File();
    // Stage 11 is refused. The total of four courses shows that nothing was deleted or added.
    EXPECT_FALSE(StoreImportedCourses(again, { 11, TCourseImportMode::DeleteOldCourses, true }, fManager));
    EXPECT_EQ(Int("select count(*) from qrvCourse"), 4);
}

// Checks the preview sections for each import mode against the file's courses and the stage's
// existing data.
TEST_F(CourseStore, PreviewShowsWhatStoringWillDo)
{
    TImportedCourses imported;
    imported.Courses = File("H21;A;0;5;150;S1;0.1;35;0.1;F1\n"
                            "D21;X;0;3;80;S1;0.1;41;0.1;F1\n"
                            "H35;X;0;3;80;S1;0.1;42;0.1;F1\n"
                            "d21;N;0;3;80;S1;0.1;43;0.1;F1\n"
                            "W99;N;0;3;80;S1;0.1;43;0.1;F1\n");
    // A course of an XML file with neither variation nor branch: listed, never linked.
    imported.Courses.push_back({ "Empty", { "H21" }, {} });
    // The error line is added by hand with line number 7. The preview lists only its text.
    imported.ErrorLines.push_back({ 7, "H50;B;0;2;50;S1;0.2;3a;0.1;F1" });
    // The stage context is loaded once and reused for every mode.
    const TCourseImportPreviewContext context = LoadCourseImportPreviewContext(fManager, 1);

    // Reduces each section to its kind and its lines so whole previews can be compared.
    const auto sections = [&](TCourseImportMode aMode, bool aAutoLink) {
        std::vector<std::pair<TCourseImportPreviewKind, QStringList>> result;
        for (const auto& section : BuildCourseImportPreview(imported, { 1, aMode, aAutoLink }, context))
            result.emplace_back(section.Kind, section.Lines);
        return result;
    };
    using K = TCourseImportPreviewKind;
    const QStringList errors { "H50;B;0;2;50;S1;0.2;3a;0.1;F1" };

    // Links only for new courses of one variation; the competition's spelling of the class.
    EXPECT_EQ(sections(TCourseImportMode::DeleteOldCourses, true),
        (std::vector<std::pair<K, QStringList>> { { K::CoursesToBeDeleted, { "A", "B", "C" } },
            { K::CoursesToBeAdded, { "A", "X (Variations: 2)", "N", "Empty" } },
            { K::LinkedClasses, { "H21\t-->\tA", "D21\t-->\tN" } }, { K::LinesWithErrors, errors } }));
    // In reuse mode, A exists and is listed as updated, so its class is not linked. Only the new
    // single-variation course N is linked, to D21, spelled as the competition spells it. W99 is
    // not a class of the competition and gets no link.
    EXPECT_EQ(sections(TCourseImportMode::UseExistingCourses, true),
        (std::vector<std::pair<K, QStringList>> { { K::CoursesToBeUpdated, { "A" } },
            { K::CoursesToBeAdded, { "X (Variations: 2)", "N", "Empty" } },
            { K::LinkedClasses, { "D21\t-->\tN" } }, { K::LinesWithErrors, errors } }));
    // Keep mode without auto-link has neither deletions, updates nor a link section, and A is
    // listed again among the added courses.
    EXPECT_EQ(sections(TCourseImportMode::KeepOldCourses, false),
        (std::vector<std::pair<K, QStringList>> {
            { K::CoursesToBeAdded, { "A", "X (Variations: 2)", "N", "Empty" } },
            { K::LinesWithErrors, errors } }));

    const auto preview
        = BuildCourseImportPreview(imported, { 1, TCourseImportMode::DeleteOldCourses, true }, context);
    EXPECT_EQ(preview[0].Heading, "Courses to be deleted");
    // Only the deletion section has a red heading.
    EXPECT_TRUE(preview[0].HasRedHeading());
    EXPECT_EQ(preview[2].Heading, "Classes to be linked with courses (Class-->Course)");
    // The link section's heading is not red.
    EXPECT_FALSE(preview[2].HasRedHeading());

    // A stage without courses has nothing to delete.
    EXPECT_EQ(BuildCourseImportPreview(imported, { 1, TCourseImportMode::DeleteOldCourses, false },
                  LoadCourseImportPreviewContext(fManager, 3))
                  .front()
                  .Kind,
        K::CoursesToBeAdded);
}
