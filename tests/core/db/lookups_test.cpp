/*
 * Checks the generic look-ups, the running-stage count and the competitor statement helpers on
 * small in-memory structs. ListOf copies each brace-initialised value into its own heap object, so
 * a found item can be compared by address with the list's elements. The look-ups give back a
 * pointer into the list or nullptr. The ID helpers turn integer lists into comma-separated text
 * and back, and the fee helper builds one select from custom-field triples.
 */
#include "core/db/CompetitorStatements.h"
#include "core/db/Lookups.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Stand-ins with the members the look-ups read; the entity classes have the same ones.
struct Course
{
    int ID;
};
struct Readout
{
    Variant ID;
};
struct FirstControl
{
    QString Code;
    int Stage;
};
struct Competitor
{
    int id;
    std::array<Variant, 10> running;
    int GetID() const { return id; }
    Variant GetIsRunning(int aStage) const
    {
        // Stages are counted from 1, so stage n reads running[n - 1]; a stage outside 1 to 10
        // gives an empty Variant instead of reading past the array.
        return aStage >= 1 && aStage <= 10 ? running[aStage - 1] : Variant();
    }
};

// The vector owns the copies it makes, so pointers taken from it stay valid as long as the vector
// does.
template <class T> std::vector<std::unique_ptr<T>> ListOf(std::initializer_list<T> aItems)
{
    std::vector<std::unique_ptr<T>> list;
    for (const T& item : aItems)
        list.push_back(std::make_unique<T>(item));
    return list;
}

} // namespace

TEST(Lookups, FindTheFirstMatchOrNull)
{
    // Two courses share ID 5, and the expectation on courses[1] shows that the first match is the
    // one returned.
    const auto courses = ListOf<Course>({ { 3 }, { 5 }, { 5 } });
    EXPECT_EQ(FindCourseByID(5, courses), courses[1].get());
    // Both a Null Variant and an empty one match nothing, although the list holds IDs.
    EXPECT_EQ(FindCourseByID(Variant::Null(), courses), nullptr);
    EXPECT_EQ(FindCourseByID(Variant(), courses), nullptr);
    EXPECT_EQ(FindCourseByID(7, courses), nullptr);
    EXPECT_EQ(FindClubByID(5, std::vector<std::unique_ptr<Course>> {}), nullptr);
    EXPECT_EQ(FindCategoryByID(3, courses), courses[0].get());
    // A null pointer to a list is accepted and gives nullptr.
    EXPECT_EQ(
        FindCategoryByID(3, static_cast<const std::vector<std::unique_ptr<Course>>*>(nullptr)), nullptr);

    const auto readouts = ListOf<Readout>({ { Variant::Null() }, { 9 } });
    EXPECT_EQ(FindCardReadoutByID(Variant::Null(), readouts), nullptr); // Null never matches, not even Null
    EXPECT_EQ(FindCardReadoutByID(9, readouts), readouts[1].get());

    const auto controls = ListOf<FirstControl>({ { "31", 1 }, { "31", 2 }, { "32", 2 } });
    // Code and stage must both match, so code 31 at stage 2 is the second entry. The code is
    // compared as text, so "031" does not match "31".
    EXPECT_EQ(FindFirstControlByCode("31", controls, 2), controls[1].get());
    EXPECT_EQ(FindFirstControlByCode("031", controls, 1), nullptr);

    // A plain list of pointers works as well.
    const QList<Course*> plain { courses[0].get(), courses[1].get() };
    EXPECT_EQ(FindCourseByID(5, plain), courses[1].get());
}

TEST(Lookups, CompetitorsAndRunningStages)
{
    Competitor a { 10, {} };
    // Every stage starts at 0, and then stages 1 and 3 are set to 1.
    a.running.fill(Variant(0));
    a.running[0] = 1;
    a.running[2] = 1;
    const auto competitors = ListOf<Competitor>({ a, { 11, {} } });
    EXPECT_EQ(FindCompetitorByID(11, competitors), competitors[1].get());
    EXPECT_EQ(FindCompetitorByID(12, competitors), nullptr);
    // Only stages up to the one given are counted. Up to stage 2, just stage 1 is running; up to
    // stage 3, both are. Stage 99 adds nothing past the ten stages.
    EXPECT_EQ(CountRunningStages(a, 2), 1);
    EXPECT_EQ(CountRunningStages(a, 3), 2);
    EXPECT_EQ(CountRunningStages(a, 99), 2);
}

TEST(CompetitorStatements, IDListsAreIntegersOnly)
{
    const std::vector<int> ids { 1, -2, 30 };
    EXPECT_EQ(FormatIDList(ids), "1,-2,30");
    EXPECT_EQ(FormatIDList(std::vector<int> {}), "");
    EXPECT_EQ(FormatIDList(QList<int> { 4, 5 }), "4,5");
    // Spaces around items are accepted. Any other character, or an empty item between commas,
    // turns the whole result into nullopt.
    EXPECT_EQ(ParseIDList(" 1, 2 ,3"), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(ParseIDList(""), std::vector<int> {});
    EXPECT_EQ(ParseIDList("1) or (1=1"), std::nullopt);
    EXPECT_EQ(ParseIDList("1,,2"), std::nullopt);
}

TEST(CompetitorStatements, CustomFieldFeeColumns)
{
    // Each triple is the ID, the field type and the fee switch. With the switch at 0, no field
    // adds a column and the select names only qrvCompetitor.*.
    const TCustomFieldForFees noFees[] = { { 1, 3, 0 }, { 2, 2, 0 } };
    EXPECT_EQ(GetCompetitorsWithCustomFieldFeesSQL(noFees), "select qrvCompetitor.*  from qrvCompetitor ");

    // Type 3 joins the check value and picks FeeChecked or FeeUnchecked by it. Type 2 joins the
    // combo value and takes its item's fee. Field 5, of type 1, adds nothing although its switch
    // is 1.
    const TCustomFieldForFees fields[] = { { 4, 3, 1 }, { 5, 1, 1 }, { 6, 2, 2 } };
    EXPECT_EQ(GetCompetitorsWithCustomFieldFeesSQL(fields),
        "select qrvCompetitor.* ,CH4.Checked as FValue4, case when CH4.Checked = 1 then CField4.FeeChecked "
        "else "
        "CField4.FeeUnchecked end as Fee4,C6.ValueID as FValue6, CField6.Fee as Fee6 from qrvCompetitor "
        "left outer join qrvCustomFieldValue_Check as CH4 on CH4.EntryID=qrvCompetitor.ID and CH4.FieldID=4 "
        "left outer join qrvCustomField as CField4 on CField4.ID=4 "
        "left outer join qrvCustomFieldValue_Combo as C6 on C6.EntryID=qrvCompetitor.ID and C6.FieldID=6 "
        "left outer join qrvCustomFieldItem_Combo as CField6 on C6.ValueID = CField6.ID ");

    // Over entity objects, whose fee switch may be Null.
    struct CustomField
    {
        int ID;
        int FieldType;
        Variant ApplyFee;
    };
    // Field 4's Null switch counts as off, so only field 6 adds columns.
    const auto entities = ListOf<CustomField>({ { 4, 3, Variant::Null() }, { 6, 2, 1 } });
    EXPECT_EQ(GetCompetitorsWithCustomFieldFeesSQL(entities),
        "select qrvCompetitor.* ,C6.ValueID as FValue6, CField6.Fee as Fee6 from qrvCompetitor "
        "left outer join qrvCustomFieldValue_Combo as C6 on C6.EntryID=qrvCompetitor.ID and C6.FieldID=6 "
        "left outer join qrvCustomFieldItem_Combo as CField6 on C6.ValueID = CField6.ID ");
}
