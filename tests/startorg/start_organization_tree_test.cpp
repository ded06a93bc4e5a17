// The item tree of the start organisation window over items made in memory: which items may be
// dragged, their state marks, and the layout for the four toggles and the courses types.

#include "StartOrgMemoryData.h"
#include "startorg/StartOrganizationTree.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A node as "caption", "=0"/"=1" for its state mark, "~" when it may not be dragged, its children
// in parentheses; nodes joined by ",".
QString Render(const std::vector<TStartItemsTreeNode>& aNodes)
{
    QStringList parts;
    for (const TStartItemsTreeNode& node : aNodes) {
        QString text = node.Caption;
        if (node.StateMark)
            text += QStringLiteral("=%1").arg(*node.StateMark);
        if (!node.MayDrag)
            text += QLatin1Char('~');
        if (!node.Children.empty())
            text += QLatin1Char('(') + Render(node.Children) + QLatin1Char(')');
        parts.append(text);
    }
    return parts.join(QLatin1Char(','));
}

TStartItemsTreeToggles Toggles(bool aAll, bool aClasses, bool aCourses, bool aFirstControls)
{
    return { aAll, aClasses, aCourses, aFirstControls };
}

// Course A beginning at control 31 (stored with a blank after it), run by M21 and W21.
class TwoClassesOneCourse : public ::testing::Test
{
protected:
    TwoClassesOneCourse()
    {
        a = items.AddCourse(1, QStringLiteral("A"), QStringLiteral("31 "), 5);
        m21 = items.AddClass(1, QStringLiteral("M21"), 1, 3);
        w21 = items.AddClass(2, QStringLiteral("W21"), 1, 2);
        fc31 = items.AddFirstControl(QStringLiteral("31"), 5);
        items.Make();
    }
    QString Tree(const TStartItemsTreeToggles& aToggles = {}) const
    {
        return Render(FillClassesTreeView(items.Organization, aToggles, 0));
    }

    TStartOrgMemoryData items;
    TCourseForStartTimes* a = nullptr;
    TCategoryForStartTimes* m21 = nullptr;
    TCategoryForStartTimes* w21 = nullptr;
    TFirstControlForStartTimes* fc31 = nullptr;
};

} // namespace

TEST_F(TwoClassesOneCourse, EachGroupOfRunnersIsOrganisedAtOneLevelOnly)
{
    struct TCase
    {
        const char* Placed;
        std::vector<TOrganizationItem> Items;
        const char* Tree;
        const char* Undragged; // with "Show all data" up
    };
    const TCase cases[] = {
        { "nothing", {}, "31(A(M21,W21))", "31(A(M21,W21))" },
        // M21 is grey with its mark; A and 31 are grey without one; W21 still goes.
        { "M21", { m21 }, "31~(A~(M21=0~,W21))", "31~(A~(W21))" },
        { "M21 and W21", { m21, w21 }, "31=1~(A=1~(M21=0~,W21=0~))", "" },
        { "course A", { a }, "31=1~(A=0~(M21=1~,W21=1~))", "" },
        { "first control 31", { fc31 }, "31=0~(A=1~(M21=1~,W21=1~))", "" },
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Placed);
        for (const TOrganizationItem item :
            { TOrganizationItem(a), TOrganizationItem(m21), TOrganizationItem(w21), TOrganizationItem(fc31) })
            TStartOrgMemoryData::Unplace(item);
        for (const TOrganizationItem& item : test.Items)
            TStartOrgMemoryData::Place(item, 1, 0);
        EXPECT_EQ(Tree(), test.Tree);
        EXPECT_EQ(Tree(Toggles(false, true, true, true)), test.Undragged);
    }
}

TEST_F(TwoClassesOneCourse, TheRulesCompareFirstControlsWithoutBlanks)
{
    const TStartTimesOrganization& data = items.Organization;
    EXPECT_EQ(GetCategoryFirstControlCode(data, *m21), "31");
    TStartOrgMemoryData::Place(fc31, 2, 600);
    EXPECT_TRUE(IsFirstControlTransfered(data, *a));
    EXPECT_TRUE(IsCategoryOrganized(data, *w21));
    EXPECT_FALSE(MayDrag(data, m21));
    EXPECT_TRUE(AreAllCoursesOK(data, *fc31));
    TStartOrgMemoryData::Unplace(fc31);
    TStartOrgMemoryData::Place(w21, 2, 600);
    EXPECT_FALSE(AreAllCategoriesOK(data, *a));
    EXPECT_FALSE(AreAllCoursesOK(data, *fc31));
    EXPECT_FALSE(MayDrag1(data, fc31));
    EXPECT_TRUE(IsInGrid(data, w21));
    EXPECT_FALSE(IsInGrid(data, m21));
}

TEST(StartOrganizationTree, TogglesAndCoursesTypesShapeTheTree)
{
    TStartOrgMemoryData items;
    items.AddCourse(1, QStringLiteral("A"), QStringLiteral("31"), 5);
    items.AddCourse(2, QStringLiteral("B"), QStringLiteral("45"), 1);
    items.AddCourse(3, QStringLiteral("E"), QString(), 0); // no controls
    items.AddCourse(4, QStringLiteral("Later"), QStringLiteral("31"), 0, 2); // another stage
    items.AddClass(1, QStringLiteral("M21"), 1, 3);
    items.AddClass(2, QStringLiteral("W21"), 1, 2);
    items.AddClass(3, QStringLiteral("H10"), 2, 1);
    items.AddClass(4, QStringLiteral("D10")); // no course
    items.AddFirstControl(QStringLiteral("31"), 5);
    items.AddFirstControl(QStringLiteral("45"), 1);
    items.AddFirstControl(QStringLiteral("31"), 0, 2);
    const TStartTimesOrganization& data = items.Make();

    struct TCase
    {
        const char* Name;
        TStartItemsTreeToggles Toggles;
        int CoursesType;
        const char* Tree;
    };
    const TCase cases[] = {
        { "everything", {}, 0, "31(A(M21,W21)),45(B(H10)),E,D10" },
        { "no courses: classes under their first controls", Toggles(true, true, false, true), 0,
            "31(M21,W21),45(H10),D10" },
        { "no first controls", Toggles(true, true, true, false), 0, "A(M21,W21),B(H10),E,D10" },
        { "neither: the classes at the top", Toggles(true, true, false, false), 0, "M21,W21,H10,D10" },
        { "no classes", Toggles(true, false, true, true), 0, "31(A),45(B),E" },
        { "colour-coded: never a class", {}, 1, "31(A),45(B),E" },
        { "loops without groups", {}, 2, "31(A(M21,W21)),45(B(H10)),E,D10" },
        { "an unknown courses type", {}, 3, "" },
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(Render(FillClassesTreeView(data, test.Toggles, test.CoursesType)), test.Tree);
    }
    // Runner counts: a first control its own, a course and a class theirs, in the nodes.
    const std::vector<TStartItemsTreeNode> nodes = FillClassesTreeView(data, {}, 0);
    EXPECT_EQ(nodes[0].NumRunners, 5);
    EXPECT_EQ(nodes[0].Children[0].Children[1].NumRunners, 2);
}

TEST(StartOrganizationTree, GroupedCoursesOrGroupedClassesButNotBoth)
{
    TStartOrgMemoryData items;
    qrvCourseGroup* group = items.AddGroup(7, QStringLiteral("Loops"));
    TCourseForStartTimes* l1 = items.AddCourse(1, QStringLiteral("L1"), QStringLiteral("31"), 4, 1, 7);
    TCourseForStartTimes* l2 = items.AddCourse(2, QStringLiteral("L2"), QStringLiteral("31"), 4, 1, 7);
    TCategoryForStartTimes* j = items.AddClass(1, QStringLiteral("J"), 0, 8, 7);
    items.AddFirstControl(QStringLiteral("31"), 0);
    const TStartTimesOrganization& data = items.Make();
    const auto tree = [&] { return Render(FillClassesTreeView(data, {}, 2)); };

    // The group with its courses and classes, no marks; the group itself never goes.
    EXPECT_EQ(tree(), "31,Loops~(L1,L2,J)");
    EXPECT_FALSE(MayDrag(data, group));
    // A placed grouped course may be dragged again; the grouped class may not while it is placed.
    TStartOrgMemoryData::Place(l1, 1, 0);
    EXPECT_TRUE(MayDrag(data, l1));
    EXPECT_TRUE(MayDrag(data, l2));
    EXPECT_FALSE(MayDrag(data, j));
    // The first control is covered now: L1 is placed, L2 has no class to organise.
    EXPECT_EQ(tree(), "31=1~,Loops~(L1,L2,J~)");
    // And the other way round.
    TStartOrgMemoryData::Unplace(l1);
    TStartOrgMemoryData::Place(j, 2, 0);
    EXPECT_TRUE(MayDrag(data, j));
    EXPECT_FALSE(MayDrag(data, l1));
    EXPECT_FALSE(MayDrag(data, l2));
}

TEST(StartOrganizationTree, ItemsAreFoundByTheirKeys)
{
    TStartOrgMemoryData items;
    qrvCourseGroup* group = items.AddGroup(7, QStringLiteral("Loops"));
    TCourseForStartTimes* course = items.AddCourse(3, QStringLiteral("A"));
    TCategoryForStartTimes* category = items.AddClass(5, QStringLiteral("M21"));
    TFirstControlForStartTimes* control = items.AddFirstControl(QStringLiteral("31"));
    items.AddFirstControl(QStringLiteral("45"), 0, 2);
    const TStartTimesOrganization& data = items.Make();
    const std::pair<TOrganizationItem, const char*> keys[]
        = { { category, "1_5" }, { course, "2_3" }, { control, "3_31" }, { group, "4_7" } };
    for (const auto& [item, key] : keys) {
        EXPECT_EQ(item.ExpandsKey(), key);
        EXPECT_EQ(data.FindItem(QString::fromLatin1(key)), item) << key;
    }
    for (const char* unknown : { "1_6", "2_x", "3_45", "5_1", "" })
        EXPECT_TRUE(data.FindItem(QString::fromLatin1(unknown)).IsNone()) << unknown;
}
