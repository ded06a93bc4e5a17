/*
 * Checks process-wide helpers: the five built-in user interface templates and their feature
 * switches, the float formats the format manager starts with, and the global CompetitionData that
 * ReloadCompetitionData fills from the competition row of the open database. The competition tests
 * share the globals CompetitionData and CompetitionDatabase. The first two open a temporary
 * database and the last runs with none. The reader functions such as GetNumberOfStages and
 * GetCompetitionName are expected to fall back to empty values whenever CompetitionData is null.
 */
#include "core/base/FormatManager.h"
#include "core/base/TimeFormatting.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/UserInterfaceTemplates.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

TEST(UserInterfaceTemplates, FiveTemplatesWithTheirSwitches)
{
    const TUserInterfaceTemplateManager manager;
    ASSERT_EQ(manager.ListOfTemplates.size(), 5u);
    // Packs the ten Boolean switches into one digit string in a fixed order, so one comparison per
    // template checks them all; each bool is passed as an int and becomes 0 or 1, so
    // ZERO_ADMIN_TRAINING gives 0000000111 with only the three auto-create switches on.
    const auto switches = [](const TUserInterfaceTemplate& t) {
        return QString("%1%2%3%4%5%6%7%8%9%10")
            .arg(t.UsingBlocks)
            .arg(t.UsingStartTimeTypes)
            .arg(t.RunnerCanBeNC)
            .arg(t.UsingFees)
            .arg(t.UsingStartFees)
            .arg(t.UsingChipRentingFees)
            .arg(t.UsingCustomFields)
            .arg(t.AutoCreateCompetitors)
            .arg(t.AutoCreateCourses)
            .arg(t.AutoCreateClubs);
    };
    // Pairs of name key and expected switch string, in the order ListOfTemplates holds the
    // templates; the loop compares by position, so reordering the templates breaks these rows.
    const char* expected[][2] = {
        { "STR_INTERFACE_TEMPLATE_ZERO_ADMIN_TRAINING", "0000000111" },
        { "STR_INTERFACE_TEMPLATE_TRAINING", "0000000000" },
        { "STR_INTERFACE_TEMPLATE_SMALL_ONE_DAY_COMPETITION", "0000000000" },
        { "STR_INTERFACE_TEMPLATE_LARGE_ONE_DAY_COMPETITION", "0111110000" },
        { "STR_INTERFACE_TEMPLATE_LARGE_MULTIDAY_COMPETITION", "1111111000" },
    };
    for (size_t i = 0; i < 5; ++i) {
        const TUserInterfaceTemplate& t = *manager.ListOfTemplates[i];
        EXPECT_EQ(t.TemplateName, expected[i][0]);
        // Each description key is the name key with _DESC appended.
        EXPECT_EQ(t.Description, QString(expected[i][0]) + "_DESC");
        // Streaming i into the failure message names the template that broke.
        EXPECT_EQ(switches(t), expected[i][1]) << i;
    }
    EXPECT_EQ(manager.ListOfTemplates[0]->EnglishName, "Zero administration training");
}

TEST(FormatManager, StartsEmptyAndInitializeAddsTheFourFloatFormats)
{
    TFormatManager manager;
    // A fresh manager holds no formats until Initialize runs, so callers must call it before
    // reading ListOfFormats.
    EXPECT_TRUE(manager.ListOfFormats.empty());
    manager.Initialize();
    ASSERT_EQ(manager.ListOfFormats.size(), 4u);
    const char* formats[] = { "%g", "%2.2f", "%2.2n", "%2.2m" };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.ListOfFormats[i]->FormatString, formats[i]);
        EXPECT_TRUE(manager.ListOfFormats[i]->Description.isEmpty());
        EXPECT_EQ(manager.ListOfFormats[i]->FormatDataType, TFormatDataType::ftFloat);
    }
    // AddFormatItem appends at the end, so back() is the item just added.
    manager.AddFormatItem("%d", "whole", TFormatDataType::ftInteger);
    EXPECT_EQ(manager.ListOfFormats.back()->Description, "whole");
}

TEST(CompetitionData, NullWithoutACompetitionRowAndReadersCope)
{
    TempCompetitionDatabase db;
    // A non-null object is put in first to show that reloading over an empty competition table
    // resets the global to null instead of keeping the old object.
    CompetitionData = std::make_unique<TCompetitionData>();
    TCompetitionData::ReloadCompetitionData();
    EXPECT_EQ(CompetitionData, nullptr);
    EXPECT_FALSE(IsCompetitionOpen());
    // The readers return 0, an empty name and an unassigned Variant instead of reaching through
    // the null pointer.
    EXPECT_EQ(GetNumberOfStages(), 0);
    EXPECT_EQ(GetCompetitionName(), "");
    EXPECT_TRUE(GetCompetitionFirstStart(1).isUnassigned());
}

TEST(CompetitionData, ReloadSeesTheRowAndTheGivenQuerysTransaction)
{
    TempCompetitionDatabase db;
    // Only FirstStart2 is set, so stage 2 has a first start and stage 1 stays null, which the
    // clock-time checks below rely on.
    db.Exec(
        "insert into qrvCompetition (CompetitionName, NumberOfStages, FirstStart2, Set_AutoCreateDataOrder1, "
        "Set_AutoCreateDataOrder2, DBVersion) values ('Spring Cup', 3, 36000, 1, 0, 406)");
    TCompetitionData::ReloadCompetitionData();
    ASSERT_NE(CompetitionData, nullptr);
    EXPECT_EQ(GetCompetitionName(), "Spring Cup");
    EXPECT_EQ(GetNumberOfStages(), 3);
    EXPECT_EQ(GetCompetitionFirstStart(2), Variant(36000));
    EXPECT_TRUE(CompetitionData->GetFirstStart(1).isNull());
    EXPECT_EQ(CompetitionData->Set_AutoCreateDataOrder1, 1); // loaded values replace the defaults
    // Typed clock times are taken against the open record's stages; a stage without first start
    // cannot relate a clock time.
    EXPECT_EQ(TimeTextToSeconds("10:30:00", stdfAbsoluteHHMMSS, 2, 0, false), 1800);
    EXPECT_EQ(TimeTextToSeconds("10:30:00", stdfAbsoluteHHMMSS, 1, 0, false), -1);
    EXPECT_EQ(TimeTextToSeconds("10:30:00", stdfAbsoluteHHMMSS, 4, 0, false), -2);
    EXPECT_TRUE(CompetitionData->IsLoaded);

    // Uncommitted work of a query of its own is seen through that query only.
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL("update qrvCompetition set NumberOfStages = 5");
    query->ExecSQL();
    // Passing the query makes the reload read through its transaction and see 5 stages.
    TCompetitionData::ReloadCompetitionData(query.get());
    EXPECT_EQ(GetNumberOfStages(), 5);
    // Rolling back drops the update, so the plain reload below sees 3 again.
    query->Transaction()->Rollback();

    // The live copy saves to the competition row.
    TCompetitionData::ReloadCompetitionData();
    EXPECT_EQ(GetNumberOfStages(), 3);
    CompetitionData->CompetitionName = "Summer Cup";
    // Save writes the in-memory fields back to the row, checked by reading the table directly.
    CompetitionData->Save();
    EXPECT_EQ(db.Scalar("select CompetitionName from qrvCompetition"), Variant("Summer Cup"));
    // Resetting the global keeps a loaded competition from reaching later tests.
    CompetitionData.reset();
}

TEST(CompetitionData, ReloadWithNoDatabaseOpenRaisesAndLeavesNoCompetition)
{
    // With no temporary database open the reload throws, and the object set here must still be
    // gone afterwards, as IsCompetitionOpen shows.
    CompetitionData = std::make_unique<TCompetitionData>();
    EXPECT_THROW(TCompetitionData::ReloadCompetitionData(), EFirebirdError);
    EXPECT_FALSE(IsCompetitionOpen());
}
