/*
 * Pins the fixed contents of two managers. The template manager holds five templates, each with a
 * name, a description key and ten switches. The format manager starts empty, gets four float
 * formats from Initialize, and AddFormatItem appends after them.
 */
#include "core/FormatManager.h"
#include "core/UserInterfaceTemplates.h"

#include <gtest/gtest.h>

TEST(UserInterfaceTemplates, FiveTemplatesWithTheirSwitches)
{
    const TUserInterfaceTemplateManager manager;
    ASSERT_EQ(manager.ListOfTemplates.size(), 5u);
    // Joins the ten switches into one string of digits in the order of the arg calls. "0000000111"
    // has only the three AutoCreate switches on; "0111110000" has UsingStartTimeTypes through
    // UsingCustomFields on.
    const auto switches = [](const TUserInterfaceTemplate& t) {
        return QString("%1%2%3%4%5%6%7%8%9%10")
            .arg(t.UsingBlocks).arg(t.UsingStartTimeTypes).arg(t.RunnerCanBeNC).arg(t.UsingFees)
            .arg(t.UsingStartFees).arg(t.UsingChipRentingFees).arg(t.UsingCustomFields)
            .arg(t.AutoCreateCompetitors).arg(t.AutoCreateCourses).arg(t.AutoCreateClubs);
    };
    const char* expected[][2] = {
        { "STR_INTERFACE_TEMPLATE_ZERO_ADMIN_TRAINING", "0000000111" },
        { "STR_INTERFACE_TEMPLATE_TRAINING", "0000000000" },
        { "STR_INTERFACE_TEMPLATE_SMALL_ONE_DAY_COMPETITION", "0000000000" },
        { "STR_INTERFACE_TEMPLATE_LARGE_ONE_DAY_COMPETITION", "0111110000" },
        { "STR_INTERFACE_TEMPLATE_LARGE_MULTIDAY_COMPETITION", "1111111000" },
    };
    // Templates are checked by index, so their order in ListOfTemplates is part of what is tested.
    // Each Description is its TemplateName with "_DESC" added.
    for (size_t i = 0; i < 5; ++i) {
        const TUserInterfaceTemplate& t = *manager.ListOfTemplates[i];
        EXPECT_EQ(t.TemplateName, expected[i][0]);
        EXPECT_EQ(t.Description, QString(expected[i][0]) + "_DESC");
        EXPECT_EQ(switches(t), expected[i][1]) << i;
    }
    EXPECT_EQ(manager.ListOfTemplates[0]->EnglishName, "Zero administration training");
}

TEST(FormatManager, StartsEmptyAndInitializeAddsTheFourFloatFormats)
{
    TFormatManager manager;
    EXPECT_TRUE(manager.ListOfFormats.empty());
    manager.Initialize();
    ASSERT_EQ(manager.ListOfFormats.size(), 4u);
    // The four formats must appear in this order, each with an empty description.
    const char* formats[] = { "%g", "%2.2f", "%2.2n", "%2.2m" };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.ListOfFormats[i]->FormatString, formats[i]);
        EXPECT_TRUE(manager.ListOfFormats[i]->Description.isEmpty());
        EXPECT_EQ(manager.ListOfFormats[i]->FormatDataType, TFormatDataType::ftFloat);
    }
    // The added item must land at the back of the list, after the four from Initialize.
    manager.AddFormatItem("%d", "whole", TFormatDataType::ftInteger);
    EXPECT_EQ(manager.ListOfFormats.back()->Description, "whole");
}
