// Editing a report in the report designer, without a screen: mapping, hit tests, mouse drags,
// adding, aligning, deleting, saving and closing.
#include "output/design/ReportDesignEditor.h"
#include "output/pages/SelectLabels.h"
#include "output/reports/ReportDesignFile.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/TempUserDataFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A competitors report grouped by clubs with no margins: the group header from the page's top, the
// data band below it; a box in each.
struct TEditorFixture
{
    TEditorFixture()
    {
        auto report = std::make_unique<TUserDefinedReport>();
        report->GroupBy = udgbClubs;
        GroupHeader = &report->AddBand(udrbGroupHeader);
        Data = &report->AddBand(udrbData);
        GroupBox = &AddBox(*GroupHeader, 1000, 100, 4000, 500);
        DataBox = &AddBox(*Data, 2000, 200, 3000, 400);
        Editor = std::make_unique<TReportDesignEditor>(std::move(report), TReportRect {});
    }

    static TReportBox& AddBox(TReportBand& aBand, int aLeft, int aTop, int aWidth, int aHeight)
    {
        TReportBox& box = aBand.AddBox();
        box.Left = aLeft;
        box.Top = aTop;
        box.Width = aWidth;
        box.Height = aHeight;
        return box;
    }

    // The pixel of a point of a box (model units from its top-left corner).
    QPoint InBox(const TReportBox& aBox, int aX = 100, int aY = 100) const
    {
        const TReportRect r = Editor->GetBoxRect(aBox);
        return Editor->ModelToPixel({ r.Left + aX, r.Top + aY });
    }
    QPoint BandBottom(const TReportBand& aBand) const
    {
        const TReportRect r = aBand.GetBandFullRect(Editor->Margins());
        return Editor->ModelToPixel({ 5000, r.Bottom });
    }
    void Click(QPoint aPixel, bool aShift = false) const
    {
        Editor->MouseDown(aPixel, aShift);
        Editor->MouseUp();
    }

    TReportBand* GroupHeader = nullptr;
    TReportBand* Data = nullptr;
    TReportBox* GroupBox = nullptr;
    TReportBox* DataBox = nullptr;
    std::unique_ptr<TReportDesignEditor> Editor;
};

bool Accept(TReportBox&)
{
    return true;
}

} // namespace

TEST(ReportDesignEditor, MappingAndZoomLimits)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    EXPECT_EQ(e.GetPixelsFromLogicalUnits(21000), 794);
    EXPECT_EQ(e.GetLogicalPointsFromPixels(1), 26);
    EXPECT_EQ(e.GetHandlesSize(), 3);
    // The painter's transform puts the page's right edge where the pixel conversion does.
    const QTransform map = e.SetCustomMapMode();
    EXPECT_NEAR(map.map(QPointF(21000, 0)).x() - map.map(QPointF(0, 0)).x(), 794, 0.5);
    EXPECT_EQ(e.ModelToPixel({ 0, 0 }), QPoint(20 - e.HorizontalPosition(), 20 - e.VerticalPosition()));

    ASSERT_TRUE(e.ZoomIn());
    ASSERT_TRUE(e.ZoomIn());
    EXPECT_DOUBLE_EQ(e.Zoom(), 2.25);
    EXPECT_EQ(e.GetPixelsFromLogicalUnits(21000), 1786);
    EXPECT_EQ(e.RulerMinPixelsPerBigStep(), 22); // 22.5, halves to even

    int zoomIns = 2;
    while (e.ZoomIn())
        ++zoomIns;
    EXPECT_EQ(zoomIns, 6);
    EXPECT_DOUBLE_EQ(e.Zoom(), std::pow(1.5, 6));
    // Walk down to the floor, checking handle sizes and that the rulers always get a step.
    for (int level = 5; level >= TReportDesignEditor::MinZoomLevel; --level) {
        ASSERT_TRUE(e.ZoomOut());
        EXPECT_GE(e.RulerMinPixelsPerBigStep(), 1) << level;
        const int expected = e.Zoom() < 0.4 ? 1 : e.Zoom() < 0.6 ? 2 : 3;
        EXPECT_EQ(e.GetHandlesSize(), expected) << level;
    }
    EXPECT_FALSE(e.ZoomOut());
    EXPECT_NEAR(e.Zoom(), std::pow(1.5, -5), 1e-12);
    // 1.5^-2 = 0.44: 2 pixels; 1.5^-3 = 0.30: 1 pixel.
    e.ZoomIn();
    e.ZoomIn();
    EXPECT_EQ(e.GetHandlesSize(), 1);
    e.ZoomIn();
    EXPECT_EQ(e.GetHandlesSize(), 2);
}

// Every conversion between model units and pixels takes a half to the even neighbour, on both
// sides of zero: 36 pixels at zoom 1 are 952.5 units, 54 pixels at zoom 1.5 are 952.5 units too.
TEST(ReportDesignEditor, HalvesRoundToTheEvenNeighbour)
{
    struct Case
    {
        int ZoomIns;
        int Pixels;
        int Units;
    };
    const Case cases[] = {
        { 0, 36, 952 },
        { 0, -36, -952 },
        { 0, 12, 318 }, // 317.5
        { 0, -12, -318 },
        { 1, 54, 952 },
        { 1, -54, -952 },
        { 1, 18, 318 },
    };
    for (const Case& c : cases) {
        TEditorFixture f;
        TReportDesignEditor& e = *f.Editor;
        for (int i = 0; i < c.ZoomIns; ++i)
            ASSERT_TRUE(e.ZoomIn());
        EXPECT_EQ(e.GetLogicalPointsFromPixels(c.Pixels), c.Units) << c.ZoomIns << " " << c.Pixels;
        // A pixel of the surface maps back the same way, from the page's corner at (20, 20).
        const QPoint corner = e.ModelToPixel({ 0, 0 });
        EXPECT_EQ(e.PixelToModel(corner + QPoint(c.Pixels, c.Pixels)), QPoint(c.Units, c.Units))
            << c.ZoomIns << " " << c.Pixels;
    }

    // The middle handles of a box 5 units wide and 3 high sit 2 units in (2.5 and 1.5 to even).
    TEditorFixture f;
    f.DataBox->Width = 5;
    f.DataBox->Height = 3;
    const TReportRect r = f.Editor->GetBoxRect(*f.DataBox);
    const std::vector<QPoint> centres = f.Editor->GetBoxHandleCentres(*f.DataBox);
    ASSERT_EQ(centres.size(), 8u);
    EXPECT_EQ(centres[4], QPoint(r.Left, r.Top + 2)); // left middle
    EXPECT_EQ(centres[6], QPoint(r.Left + 2, r.Top)); // top middle
}

TEST(ReportDesignEditor, HitTestOrder)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    const QPoint bottom = f.BandBottom(*f.Data);
    EXPECT_EQ(e.GetHitTest(bottom + QPoint(0, 2)).HitKind, rhkBandBottom);
    EXPECT_EQ(e.GetHitTest(bottom - QPoint(0, 2)).ReportBand, f.Data);
    EXPECT_EQ(e.GetHitTest(bottom + QPoint(0, 3)).HitKind, rhkNone); // below the last band
    EXPECT_EQ(e.GetHitTest(bottom - QPoint(0, 3)).HitKind, rhkBand);

    // Handles only for a selected box; then its corner is a handle, not the box.
    const QPoint corner = f.InBox(*f.DataBox, 0, 0);
    EXPECT_EQ(e.GetHitTest(corner).HitKind, rhkBand);
    f.Click(f.InBox(*f.DataBox));
    TReportHitTest hit = e.GetHitTest(corner);
    EXPECT_EQ(hit.HitKind, rhkBoxHandle);
    EXPECT_EQ(hit.HandleKind, rdkTopLeft);
    EXPECT_EQ(hit.ReportBox, f.DataBox);
    hit = e.GetHitTest(f.InBox(*f.DataBox, 3000, 200)); // right middle
    EXPECT_EQ(hit.HandleKind, rdkRightMiddle);

    // Overlapping boxes: the one drawn last wins.
    TReportBox& top = TEditorFixture::AddBox(*f.Data, f.DataBox->Left + 500, f.DataBox->Top, 1000, 300);
    hit = e.GetHitTest(f.InBox(top));
    EXPECT_EQ(hit.HitKind, rhkBox);
    EXPECT_EQ(hit.ReportBox, &top);

    // The band's title strip is the band; beyond the page's right margin nothing.
    hit = e.GetHitTest(e.ModelToPixel({ 5000, f.Data->GetBandFullRect(e.Margins()).Top + 300 }));
    EXPECT_EQ(hit.HitKind, rhkBand);
    EXPECT_EQ(hit.ReportBand, f.Data);
    EXPECT_EQ(e.GetHitTest(e.ModelToPixel({ 22000, 1000 })).HitKind, rhkNone);
}

TEST(ReportDesignEditor, BandBottomDrag)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    f.Data->Height = 20;
    const QPoint bottom = f.BandBottom(*f.Data);
    e.MouseDown(bottom, false);
    EXPECT_EQ(e.DragKind(), rdkBandBottomNonHandle);
    EXPECT_EQ(e.MouseMove(bottom - QPoint(0, 1)), TReportCursor::VerticalSplit);
    EXPECT_EQ(f.Data->Height, 10); // 20 - 26
    e.MouseMove(bottom + QPoint(0, 10));
    EXPECT_EQ(f.Data->Height, 20 + e.GetLogicalPointsFromPixels(10));
    e.MouseUp();
    EXPECT_EQ(e.DragKind(), rdkNone);
    EXPECT_TRUE(e.ReportChanged());
    // Without a drag the cursor shows what lies under the mouse.
    f.Data->Height = 1000;
    EXPECT_EQ(e.MouseMove(f.BandBottom(*f.Data)), TReportCursor::VerticalSplit);
    EXPECT_EQ(e.MouseMove(f.InBox(*f.DataBox)), TReportCursor::Default);
}

TEST(ReportDesignEditor, MoveStopsAtTheBandsLeftAndTopOnly)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    const QPoint start = f.InBox(*f.DataBox);
    e.MouseDown(start, false);
    EXPECT_EQ(e.DragKind(), rdkBoxMove);
    e.MouseMove(start + QPoint(30, 15));
    EXPECT_EQ(f.DataBox->Left, 2000 + e.GetLogicalPointsFromPixels(30));
    EXPECT_EQ(f.DataBox->Top, 200 + e.GetLogicalPointsFromPixels(15));
    e.MouseMove(start + QPoint(-200, -100));
    EXPECT_EQ(f.DataBox->Left, 0);
    EXPECT_EQ(f.DataBox->Top, 0);
    e.MouseMove(start + QPoint(0, 300)); // far below the band's 1000 units: allowed
    EXPECT_EQ(f.DataBox->Top, 200 + e.GetLogicalPointsFromPixels(300));
    EXPECT_GT(f.DataBox->Top, f.Data->Height);
    e.MouseUp();
}

TEST(ReportDesignEditor, ResizingPastTheFarEdgeLeavesFifty)
{
    struct TCase
    {
        TReportDragKind Handle;
        int HandleX, HandleY; // from the box's corner, model units
        QPoint Step; // pixels per move
    };
    const TCase cases[] = {
        { rdkLeftMiddle, 0, 500, { 100, 0 } },
        { rdkTopMiddle, 1500, 0, { 0, 20 } },
        { rdkTopLeft, 0, 0, { 100, 20 } },
    };
    for (const TCase& c : cases) {
        TEditorFixture f;
        TReportDesignEditor& e = *f.Editor;
        f.DataBox->Height = 1000;
        f.Data->Height = 3000;
        f.Click(f.InBox(*f.DataBox));
        const QPoint handle = f.InBox(*f.DataBox, c.HandleX, c.HandleY);
        ASSERT_EQ(e.GetHitTest(handle).HandleKind, c.Handle);
        e.MouseDown(handle, false);
        e.MouseMove(handle + c.Step);
        const int leftAfterFirst = f.DataBox->Left;
        const int topAfterFirst = f.DataBox->Top;
        e.MouseMove(handle + c.Step * 10); // well past the right or bottom edge
        if (c.Step.x()) {
            EXPECT_EQ(f.DataBox->Width, 50) << c.Handle;
            EXPECT_EQ(f.DataBox->Left, leftAfterFirst) << c.Handle;
            EXPECT_EQ(leftAfterFirst, 2000 + e.GetLogicalPointsFromPixels(c.Step.x())) << c.Handle;
        }
        if (c.Step.y()) {
            EXPECT_EQ(f.DataBox->Height, 50) << c.Handle;
            EXPECT_EQ(f.DataBox->Top, topAfterFirst) << c.Handle;
        }
        e.MouseUp();
    }
    // A right handle grows the width only.
    TEditorFixture f;
    f.Click(f.InBox(*f.DataBox));
    const QPoint right = f.InBox(*f.DataBox, 3000, 0);
    f.Editor->MouseDown(right, false);
    EXPECT_EQ(f.Editor->MouseMove(right + QPoint(10, 0)), TReportCursor::SizeNESW);
    EXPECT_EQ(f.DataBox->Width, 3000 + f.Editor->GetLogicalPointsFromPixels(10));
    EXPECT_EQ(f.DataBox->Left, 2000);
}

TEST(ReportDesignEditor, ClicksSelect)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    f.Click(f.InBox(*f.DataBox));
    EXPECT_EQ(e.StatusText(), f.DataBox->GetBoxText());
    f.Click(f.InBox(*f.GroupBox), true); // Shift adds
    ASSERT_EQ(e.Selection().size(), 2u);
    EXPECT_TRUE(e.IsSelected(f.DataBox) && e.IsSelected(f.GroupBox));

    // A plain click on a selected box keeps the selection and moves all of it.
    const QPoint start = f.InBox(*f.DataBox);
    e.MouseDown(start, false);
    e.MouseMove(start + QPoint(10, 0));
    e.MouseUp();
    EXPECT_EQ(e.Selection().size(), 2u);
    EXPECT_EQ(f.GroupBox->Left, 1000 + e.GetLogicalPointsFromPixels(10));

    f.Click(f.InBox(*f.DataBox, -500, 100)); // the band beside the box
    ASSERT_EQ(e.Selection().size(), 1u);
    EXPECT_TRUE(e.IsBandSelected(f.Data));
    f.Click(f.InBox(*f.GroupBox));
    EXPECT_FALSE(e.IsBandSelected(f.Data));
    EXPECT_EQ(e.Selection().size(), 1u);
    f.Click(e.ModelToPixel({ 22000, 500 }));
    EXPECT_TRUE(e.Selection().empty());
}

TEST(ReportDesignEditor, DoubleClickOpensTheDialogWithoutADrag)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    int opened = 0;
    const QPoint at = f.InBox(*f.DataBox);
    e.DoubleClick(at, [&](TReportBox& aBox) {
        ++opened;
        EXPECT_EQ(&aBox, f.DataBox);
        return false;
    });
    e.MouseDown(at, false); // the press that belongs to the double click
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(e.DragKind(), rdkNone);
    EXPECT_FALSE(e.ReportChanged()); // cancelled
    e.MouseDown(at, false);
    EXPECT_EQ(e.DragKind(), rdkBoxMove);
}

TEST(ReportDesignEditor, AddingBandsAndBoxes)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    EXPECT_FALSE(e.CanAddBand(udrbData)); // present
    EXPECT_TRUE(e.CanAddBand(udrbGroupFooter));
    EXPECT_TRUE(e.AddBand(udrbLastPageFooter));
    EXPECT_EQ(e.Report().LastPageFooterBand()->Height, 1000);
    e.Report().GroupBy = udgbNone;
    EXPECT_FALSE(e.CanAddBand(udrbGroupFooter));
    EXPECT_FALSE(e.AddBand(udrbGroupFooter));
    EXPECT_EQ(e.Report().GroupFooterBand(), nullptr);

    // Nothing selected: no box and no dialog.
    bool asked = false;
    EXPECT_EQ(e.AddNewBox(udrbtText, [&](TReportBox&) { return asked = true; }), nullptr);
    EXPECT_FALSE(asked);
    // A box selected: the new box goes to its band; Cancel keeps nothing.
    f.Click(f.InBox(*f.GroupBox));
    EXPECT_EQ(e.AddNewBox(udrbtText, [](TReportBox&) { return false; }), nullptr);
    EXPECT_EQ(f.GroupHeader->ListOfBoxes.size(), 1u);
    TReportBox* box = e.AddNewBox(udrbtAdvancedExpression, [&](TReportBox& aBox) {
        EXPECT_EQ(aBox.BoxType, udrbtAdvancedExpression);
        aBox.AdvancedExpression = "1+1";
        return true;
    });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(f.GroupHeader->ListOfBoxes.back().get(), box);
    EXPECT_EQ(box->OwnerBand, f.GroupHeader);
    EXPECT_EQ((TReportRect { box->Left, box->Top, box->Width, box->Height }),
        (TReportRect { 100, 100, 4000, 500 }));
    ASSERT_EQ(e.Selection().size(), 1u);
    EXPECT_TRUE(e.IsSelected(box));
}

TEST(ReportDesignEditor, AlignAcrossBandsWithinEachBand)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    f.Click(f.InBox(*f.GroupBox));
    f.Click(f.InBox(*f.DataBox), true);
    e.AlignBoxes(abtRight);
    EXPECT_EQ(f.GroupBox->Left, 1000); // the reference
    EXPECT_EQ(f.DataBox->Left, 1000 + 4000 - 3000);
    e.AlignBoxes(abtCenterVertically);
    EXPECT_EQ(f.DataBox->Top, 100 + (500 - 400) / 2);
}

TEST(ReportDesignEditor, EveryEditMarksTheReportChanged)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TEditorFixture&)> Edit;
    };
    const TCase cases[] = {
        { "add band", [](TEditorFixture& f) { f.Editor->AddBand(udrbEveryPageFooter); } },
        { "add box",
            [](TEditorFixture& f) {
                f.Click(f.InBox(*f.DataBox));
                f.Editor->AddNewBox(udrbtText, Accept);
            } },
        { "align one box",
            [](TEditorFixture& f) {
                f.Click(f.InBox(*f.DataBox));
                f.Editor->AlignBoxes(abtLeft);
            } },
        { "delete box",
            [](TEditorFixture& f) {
                f.Click(f.InBox(*f.DataBox));
                f.Editor->DeleteSelected();
            } },
        { "delete band",
            [](TEditorFixture& f) {
                f.Click(f.InBox(*f.DataBox, -500, 100));
                f.Editor->DeleteSelected();
            } },
        { "box dialog", [](TEditorFixture& f) { f.Editor->DoubleClick(f.InBox(*f.DataBox), Accept); } },
        { "settings",
            [](TEditorFixture& f) { f.Editor->EditSettings([](TUserDefinedReport&) { return true; }); } },
        { "move",
            [](TEditorFixture& f) {
                f.Editor->MouseDown(f.InBox(*f.DataBox), false);
                f.Editor->MouseMove(f.InBox(*f.DataBox) + QPoint(5, 5));
                f.Editor->MouseUp();
            } },
    };
    for (const TCase& c : cases) {
        TEditorFixture f;
        EXPECT_EQ(f.Editor->Caption(), "Design report");
        c.Edit(f);
        EXPECT_TRUE(f.Editor->ReportChanged()) << c.Name;
        EXPECT_EQ(f.Editor->Caption(), "* Design report") << c.Name;
    }
}

TEST(ReportDesignEditor, RemovedBandsLeaveNothingPointingAtThem)
{
    // A group-band box selected and a group footer's bottom being dragged when the settings remove
    // both group bands (grouping changed, answered Yes).
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    TReportBand& footer = e.Report().AddBand(udrbGroupFooter);
    f.Click(f.InBox(*f.GroupBox));
    e.MouseDown(f.BandBottom(footer), false);
    ASSERT_EQ(e.DragKind(), rdkBandBottomNonHandle);
    ASSERT_EQ(e.Selection().size(), 1u);
    e.EditSettings([](TUserDefinedReport& aReport) {
        aReport.GroupBy = udgbCategories;
        aReport.UnAssignBand(aReport.GroupHeaderBand());
        aReport.UnAssignBand(aReport.GroupFooterBand());
        return true;
    });
    EXPECT_TRUE(e.Selection().empty());
    EXPECT_EQ(e.DragKind(), rdkNone);
    // What the window does next: paint (tracks, hit tests), drag, align, delete.
    e.UpdateRulerTracks({ 50, 50 });
    e.MouseMove({ 300, 300 });
    e.AlignBoxes(abtLeft);
    e.DeleteSelected();
    e.MouseUp();

    // Delete during a band-bottom drag of the selected band.
    TEditorFixture g;
    g.Click(g.InBox(*g.DataBox, -500, 100));
    ASSERT_TRUE(g.Editor->IsBandSelected(g.Data));
    g.Editor->MouseDown(g.BandBottom(*g.Data), false);
    g.Editor->DeleteSelected();
    EXPECT_EQ(g.Editor->Report().DataBand(), nullptr);
    EXPECT_EQ(g.Editor->DragKind(), rdkNone);
    g.Editor->MouseMove(g.BandBottom(*g.GroupHeader) + QPoint(0, 40));
    g.Editor->MouseUp();
}

TEST(ReportDesignEditor, ScrollBarsAndRulerTracks)
{
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    e.SetScrollBars({ 400, 300 });
    const TReportScrollBar v = e.VerticalScrollBar();
    EXPECT_EQ(v.Max, e.GetPixelsFromLogicalUnits(29700) + 40);
    EXPECT_EQ(v.PageSize, 300);
    EXPECT_TRUE(v.Enabled);
    e.SetVerticalPosition(5000);
    EXPECT_EQ(e.VerticalPosition(), v.Max - 300);
    EXPECT_EQ(e.VerticalIdentStart(), 20 - e.VerticalPosition());
    e.SetHorizontalPosition(50);
    EXPECT_EQ(e.ModelToPixel({ 0, 0 }), QPoint(20 - 50, 20 - e.VerticalPosition()));
    // The mouse's pixel as a ruler position: the track line lies at that pixel.
    EXPECT_EQ(e.UpdateRulerTracks({ 100, 60 }), QPoint(100 + 50 - 20, 60 + e.VerticalPosition() - 20));
    // One selected box: its corner.
    e.SetVerticalPosition(1);
    f.Click(f.InBox(*f.DataBox));
    const QPoint corner = f.InBox(*f.DataBox, 0, 0);
    EXPECT_EQ(e.UpdateRulerTracks({ 0, 0 }), QPoint(corner.x() + 50 - 20, corner.y() + 1 - 20));

    // A surface larger than the page: nothing to scroll.
    e.SetScrollBars({ 2000, 2000 });
    EXPECT_FALSE(e.VerticalScrollBar().Enabled);
    EXPECT_EQ(e.VerticalPosition(), 1);
    EXPECT_EQ(e.HorizontalPosition(), 1);
}

TEST(ReportDesignEditor, SavingAndClosing)
{
    TempUserDataFolder folder;
    TMessageCapture messages;
    TQuestionAnswerer answers(TModalResult::mrCancel);
    TEditorFixture f;
    TReportDesignEditor& e = *f.Editor;
    e.AddBand(udrbLastPageFooter);

    // Closing asks; Cancel keeps the window, No lets it close.
    answers.Answers = { TModalResult::mrCancel };
    EXPECT_FALSE(e.CloseQuery());
    answers.Answers = { TModalResult::mrNo };
    EXPECT_TRUE(e.CloseQuery());
    // Yes on an unnamed report asks for a name; cancelling keeps the window.
    answers.Answers = { TModalResult::mrYes };
    answers.Inputs = { std::nullopt };
    EXPECT_FALSE(e.CloseQuery());
    EXPECT_EQ(answers.Prompts.size(), 1);
    EXPECT_TRUE(e.ReportChanged());

    // An empty name and a name that is no plain file name are refused; nothing changes.
    answers.Inputs = { QString(), QStringLiteral("../outside") };
    EXPECT_FALSE(e.ReportSave());
    EXPECT_FALSE(e.ReportSave());
    EXPECT_EQ(messages.Errors.value(0), "File name empty.");
    EXPECT_EQ(messages.Errors.size(), 2);
    EXPECT_TRUE(e.Report().FileName.isEmpty());
    EXPECT_TRUE(e.ReportChanged());

    answers.Inputs = { QStringLiteral("Club report") };
    ASSERT_TRUE(e.ReportSave());
    EXPECT_FALSE(e.ReportChanged());
    EXPECT_EQ(e.Caption(), "Design report - Club report");
    const QString path = DesignFilePath(sdtReports, QStringLiteral("Club report"));
    TUserDefinedReport read;
    ASSERT_TRUE(LoadUserDefinedReport(read, QStringLiteral("Club report"), true));
    ASSERT_NE(read.LastPageFooterBand(), nullptr);
    EXPECT_EQ(read.DataBand()->ListOfBoxes.size(), 1u);

    // Save under the name again, no question; Save as onto the same name asks to overwrite.
    f.DataBox->Left = 1234;
    e.SetReportChanged(true);
    answers.Answers = { TModalResult::mrYes };
    EXPECT_TRUE(e.CloseQuery()); // Yes saves under the name and closes
    EXPECT_EQ(answers.Prompts.size(), 4);
    TUserDefinedReport saved;
    ASSERT_TRUE(LoadUserDefinedReport(saved, QStringLiteral("Club report"), true));
    EXPECT_EQ(saved.DataBand()->ListOfBoxes.front()->Left, 1234);
    answers.Inputs = { QStringLiteral("Club report") };
    answers.Answers = { TModalResult::mrNo };
    e.SetReportChanged(true);
    EXPECT_FALSE(e.ReportSaveAs());
    EXPECT_TRUE(e.ReportChanged());
    EXPECT_TRUE(answers.Questions.last().startsWith("File with that name already exists."));
    ASSERT_TRUE(QFile::exists(path));
}
