// The label designer's edits without a screen: zoom and scrolling, hit tests, selection, moves and
// the eight handles at several zooms and scroll positions, alignment, restacking, deleting, new
// boxes and the unsaved-edit state.
#include "output/design/LabelDesignEditor.h"
#include "output/labels/Labels.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

struct TEditorFixture
{
    // Lengths are in hundredths of a millimetre. At the default level 5 the three boxes are (50,
    // 40, 30, 20), (70, 50, 40, 30) and (150, 150, 10, 10) on the screen, and the first two
    // overlap.
    TEditorFixture()
        : Editor(std::make_unique<TLabelDesign>())
    {
        for (const QRect& r :
            { QRect(1000, 800, 600, 400), QRect(1400, 1000, 800, 600), QRect(3000, 3000, 200, 200) }) {
            TLabelBox& box = Editor.Design().AddBox();
            box.Left = r.x();
            box.Top = r.y();
            box.Width = r.width();
            box.Height = r.height();
        }
        // Marks the fixture's boxes as the unchanged state, so Modified starts out false.
        Editor.KeepCurrentBytes();
    }
    // The index runs in ListOfBoxes order, and at() throws on a missing index.
    TLabelBox& Box(int aIndex) const { return *Editor.Design().ListOfBoxes.at(aIndex); }
    QPoint Centre(int aIndex) const { return Editor.BoxScreenRect(Box(aIndex)).center(); }

    TLabelDesignEditor Editor;
};

} // namespace

TEST(LabelDesignEditor, ZoomConvertsLengthsAndSetsTheScrollBars)
{
    TLabelDesign* design = nullptr;
    auto owned = std::make_unique<TLabelDesign>();
    design = owned.get();
    TLabelDesignEditor editor(std::move(owned));
    EXPECT_EQ(editor.ZoomLevel(), 5);
    // At each level ToScreen(v) is v × 10 / ScaleExtent(level), rounded half to even. At level 5,
    // 3000 × 10 / 200 = 150.
    EXPECT_EQ(editor.ToScreen(3000), 150); // a 30 mm label at level 5
    EXPECT_EQ(editor.ScaleDivision(), 20);
    // 3 x 150 = 450 pixels: a bar only where the surface is narrower.
    EXPECT_TRUE(editor.HorizontalRange(449).Enabled);
    EXPECT_FALSE(editor.HorizontalRange(450).Enabled);
    EXPECT_EQ(editor.HorizontalRange(449).Maximum, 450);
    EXPECT_EQ(editor.HorizontalRange(449).PageSize, 449);
    design->LabelHeight = 100;
    // A 100-unit height is 5 pixels, so the range is 15.
    EXPECT_EQ(editor.VerticalRange(10).Maximum, 15);

    const int extents[] = { 1000, 800, 600, 400, 200, 100, 50, 40, 20, 10 };
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(TLabelDesignEditor::ScaleExtent(level), extents[level - 1]);
    // Levels outside 1 to 10 give an extent of 256.
    EXPECT_EQ(TLabelDesignEditor::ScaleExtent(0), 256);
    EXPECT_EQ(TLabelDesignEditor::ScaleExtent(11), 256);

    while (editor.ZoomIn()) { }
    EXPECT_EQ(editor.ZoomLevel(), 10);
    EXPECT_FALSE(editor.ZoomIn());
    // ZoomIn returns false at level 10, where one design unit is one pixel. ZoomOut stops at level
    // 1, where 100 units make one pixel.
    EXPECT_EQ(editor.ToScreen(3000), 3000);
    EXPECT_EQ(editor.ScaleDivision(), 1);
    while (editor.ZoomOut()) { }
    EXPECT_EQ(editor.ZoomLevel(), 1);
    EXPECT_EQ(editor.ToScreen(3000), 30);
    EXPECT_EQ(editor.ToScreen(50), 0); // half a pixel goes to the even neighbour
    EXPECT_EQ(editor.ToScreen(150), 2);
}

TEST(LabelDesignEditor, WheelMovesTwoStepsANotchWithinTheRange)
{
    auto design = std::make_unique<TLabelDesign>();
    design->LabelHeight = 10000; // 500 px at level 5: 1500 px of range
    TLabelDesignEditor editor(std::move(design));
    // A negative wheel delta scrolls down by 20 pixels a notch. The position is clamped to the
    // range minus the page: 1500 - 400 = 1100.
    EXPECT_EQ(editor.VerticalPositionAfterWheel(-1, 400), 20); // towards the user: down
    editor.SetVerticalPosition(1090);
    EXPECT_EQ(editor.VerticalPositionAfterWheel(-1, 400), 1100);
    EXPECT_EQ(editor.VerticalPositionAfterWheel(-3, 400), 1100);
    editor.SetVerticalPosition(10);
    EXPECT_EQ(editor.VerticalPositionAfterWheel(2, 400), 0);
    EXPECT_EQ(editor.VerticalPositionAfterWheel(2, 2000), 10); // no bar: no scrolling
}

// Screen rectangles include their left and top edges but not their right and bottom ones. Where
// boxes overlap, the box later in the list is hit.
TEST(LabelDesignEditor, HitsTheTopmostBoxWithoutItsRightAndBottomEdges)
{
    TEditorFixture f;
    const QRect first = f.Editor.BoxScreenRect(f.Box(0));
    EXPECT_EQ(first, QRect(50, 40, 30, 20));
    EXPECT_EQ(f.Editor.BoxAt(QPoint(50, 40)), &f.Box(0));
    // (79, 59) is the last pixel of box 0 and lies inside box 1, which starts at (70, 50).
    EXPECT_EQ(f.Editor.BoxAt(QPoint(79, 59)), &f.Box(1)); // overlap: the later box
    EXPECT_EQ(f.Editor.BoxAt(QPoint(69, 45)), &f.Box(0));
    EXPECT_EQ(f.Editor.BoxAt(QPoint(109, 50)), &f.Box(1));
    EXPECT_EQ(f.Editor.BoxAt(QPoint(110, 50)), nullptr); // box 1's right edge
    EXPECT_EQ(f.Editor.BoxAt(QPoint(110, 80)), nullptr); // box 1's bottom edge
    EXPECT_EQ(f.Editor.BoxAt(QPoint(49, 45)), nullptr);
    f.Editor.SetHorizontalPosition(10);
    f.Editor.SetVerticalPosition(5);
    // Scrolling subtracts the positions from every screen rectangle, including the label's own.
    EXPECT_EQ(f.Editor.BoxScreenRect(f.Box(0)), QRect(40, 35, 30, 20));
    EXPECT_EQ(f.Editor.LabelScreenRect(), QRect(-10, -5, 150, 150));
}

TEST(LabelDesignEditor, SelectionWithAndWithoutShift)
{
    TEditorFixture f;
    TLabelDesignEditor& e = f.Editor;
    // Lists the fixture indexes of the selected boxes in the selection's own order.
    const auto selection = [&] {
        std::vector<int> indexes;
        for (const TLabelBox* box : e.Selection())
            for (int i = 0; i < 3; ++i)
                if (&f.Box(i) == box)
                    indexes.push_back(i);
        return indexes;
    };
    // The comments call the second flag Shift. A plain press selects only the box under the
    // pointer.
    e.Press(f.Centre(0) - QPoint(5, 5), false, true, false);
    e.Release();
    EXPECT_EQ(selection(), std::vector<int>({ 0 }));
    e.Press(f.Centre(2), true, true, false);
    EXPECT_EQ(e.DragKind(), dkNone); // Shift never drags
    EXPECT_EQ(selection(), std::vector<int>({ 0, 2 }));
    // A click on a selected box keeps the whole selection, so both move together.
    e.Press(f.Centre(2), false, true, false);
    EXPECT_EQ(selection(), std::vector<int>({ 0, 2 }));
    EXPECT_EQ(e.DragKind(), dkMove);
    e.Release();
    e.Press(f.Centre(0) - QPoint(5, 5), true, true, false); // Shift on a selected box: out
    EXPECT_EQ(selection(), std::vector<int>({ 2 }));
    e.Press(QPoint(5, 5), true, true, false); // Shift on nothing keeps
    EXPECT_EQ(selection(), std::vector<int>({ 2 }));
    // A press with only the last flag set, the right-button press, selects only the box under it
    // and asks for the menu without starting a drag. The same press on empty space clears the
    // selection and shows no menu.
    const TLabelDesignEditor::TPressResult right = e.Press(f.Centre(1), false, false, true);
    EXPECT_TRUE(right.ShowMenu);
    EXPECT_EQ(selection(), std::vector<int>({ 1 }));
    EXPECT_EQ(e.DragKind(), dkNone);
    EXPECT_FALSE(e.Press(QPoint(5, 5), false, false, true).ShowMenu);
    EXPECT_TRUE(e.Selection().empty());
}

// Every handle and a move at zoom levels 1, 5 and 10, scrolled and not: the dragged edges follow
// the pointer, the others stay exactly where they were.
TEST(LabelDesignEditor, MovesAndResizesThroughEveryHandle)
{
    // Records which edges a handle moves; the edges it does not name must stay where they were.
    struct THandle
    {
        TBoxDragKind Kind;
        bool Left, Top, Right, Bottom;
    };
    const THandle handles[] = {
        { dkTopLeft, true, true, false, false },
        { dkTopRight, false, true, true, false },
        { dkBottomLeft, true, false, false, true },
        { dkBottomRight, false, false, true, true },
        { dkTop, false, true, false, false },
        { dkBottom, false, false, false, true },
        { dkLeft, true, false, false, false },
        { dkRight, false, false, true, false },
    };
    const QPoint delta(7, 5);
    // Runs every combination of level, scroll and handle. Index -1 stands for a move of the whole
    // box.
    for (int level : { 1, 5, 10 })
        for (int scroll : { 0, 37 })
            for (int h = -1; h < 8; ++h) {
                TEditorFixture f;
                TLabelDesignEditor& e = f.Editor;
                while (e.ZoomLevel() < level)
                    e.ZoomIn();
                while (e.ZoomLevel() > level)
                    e.ZoomOut();
                e.SetHorizontalPosition(scroll);
                e.SetVerticalPosition(scroll);
                TLabelBox& box = f.Box(0);
                // At level 1 this is 20 × 16 pixels, so the eight handle squares do not overlap.
                box.Width = 2000; // 20 x 16 pixels at level 1: the handles apart
                box.Height = 1600;
                // A move starts from an unselected box.
                e.SelectOnly(h < 0 ? nullptr : &box);
                const QRect r = e.BoxScreenRect(box);
                // HandlePoints takes right and bottom as one past the last pixel.
                const auto points = TLabelDesignEditor::HandlePoints(
                    r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
                // Inside the box, off its handles (the box is 6 px wide at level 1).
                const QPoint start = h < 0 ? r.topLeft() + QPoint(r.width() / 2, 1) : points[h];
                e.Press(start, false, true, false);
                const TBoxDragKind kind = h < 0 ? dkMove : handles[h].Kind;
                ASSERT_EQ(e.DragKind(), kind) << level << " " << scroll << " " << h;
                e.Move(start + delta);
                // While dragging, the box is drawn at the offset.
                if (h < 0) {
                    EXPECT_EQ(e.BoxScreenRect(box), r.translated(delta));
                }
                EXPECT_TRUE(e.Release());
                // Design units per pixel: 100 at level 1, 20 at level 5 and 1 at level 10. The
                // fixture's coordinates are multiples of each, so the expected edges need no
                // rounding.
                const int step = TLabelDesignEditor::ScaleExtent(level) / 10; // design units a pixel
                const THandle moved = h < 0 ? THandle { dkMove, true, true, true, true } : handles[h];
                const int left = 1000 + (moved.Left ? delta.x() * step : 0);
                const int right = 3000 + (moved.Right ? delta.x() * step : 0);
                const int top = 800 + (moved.Top ? delta.y() * step : 0);
                // The untouched right edge is 1000 + 2000 = 3000 and the bottom is 800 + 1600 =
                // 2400. At level 5 a (7, 5) drag moves them by 140 and 100.
                const int bottom = 2400 + (moved.Bottom ? delta.y() * step : 0);
                const std::string where
                    = std::to_string(level) + " " + std::to_string(scroll) + " " + std::to_string(h);
                EXPECT_EQ(box.Left, left) << where;
                EXPECT_EQ(box.Top, top) << where;
                EXPECT_EQ(box.Width, h < 0 ? 2000 : right - left) << where;
                EXPECT_EQ(box.Height, h < 0 ? 1600 : bottom - top) << where;
                EXPECT_EQ(e.DragKind(), dkNone);
                // Release clears the drag kind and the drawing offset.
                EXPECT_EQ(e.DragOffset(), QPoint(0, 0));
            }
}

TEST(LabelDesignEditor, ALeftEdgeDraggedPastTheRightTurnsTheBoxOver)
{
    TEditorFixture f;
    TLabelDesignEditor& e = f.Editor;
    TLabelBox& box = f.Box(0); // 50..80 x 40..60 on the screen
    e.SelectOnly(&box);
    // (50, 50) is the left-middle handle of the selected box.
    e.Press(QPoint(50, 50), false, true, false);
    ASSERT_EQ(e.DragKind(), dkLeft);
    e.Move(QPoint(100, 50));
    // The left edge dragged from 50 to 100 passes the right edge at 80, so the box is drawn from
    // 80 to 100.
    EXPECT_EQ(e.BoxScreenRect(box), QRect(80, 40, 20, 20));
    e.Release();
    // The new Left is the old right edge, 1000 + 600 = 1600, and the 20-pixel width becomes 400
    // units.
    EXPECT_EQ(box.Left, 1600); // the former right edge
    EXPECT_EQ(box.Width, 400);
    EXPECT_EQ(box.Top, 800);
    EXPECT_EQ(box.Height, 400);
}

TEST(LabelDesignEditor, AClickWithoutMovementChangesNothing)
{
    TEditorFixture f;
    TLabelDesignEditor& e = f.Editor;
    TLabelBox& box = f.Box(0);
    box.Left = 1234; // between pixels (61.7) at level 5
    box.Top = 351; // clear of the second box
    e.KeepCurrentBytes();
    const QPoint inside = e.BoxScreenRect(box).center();
    e.Press(inside, false, true, false);
    // A press and release in place returns false. So does a drag that comes back to its start, and
    // neither touches the off-pixel coordinates.
    EXPECT_FALSE(e.Release());
    e.Press(inside, false, true, false);
    e.Move(inside + QPoint(30, 0));
    e.Move(inside);
    EXPECT_FALSE(e.Release());
    EXPECT_EQ(box.Left, 1234);
    EXPECT_EQ(box.Top, 351);
    // A move along x alone keeps the y position as it was.
    e.Press(inside, false, true, false);
    e.Move(inside + QPoint(3, 0));
    EXPECT_TRUE(e.Release());
    // After a real move the left edge is recomputed from the rounded pixel, 62, plus 3, times 20
    // units. Top keeps its exact value because y did not move.
    EXPECT_EQ(box.Left, 1300); // (62 + 3) pixels
    EXPECT_EQ(box.Top, 351);
}

TEST(LabelDesignEditor, HoverShowsTheHandleCursorsForOneSelectedBox)
{
    TEditorFixture f;
    TLabelDesignEditor& e = f.Editor;
    e.SelectOnly(&f.Box(0)); // 50..80 x 40..60
    EXPECT_EQ(e.CursorAt(QPoint(50, 40)), TDesignerCursor::SizeTopLeftBottomRight);
    // A handle square reaches 3 pixels outside the corner: (47, 37) is on it and (53, 43) is not.
    EXPECT_EQ(e.CursorAt(QPoint(47, 37)), TDesignerCursor::SizeTopLeftBottomRight);
    EXPECT_EQ(e.CursorAt(QPoint(53, 43)), TDesignerCursor::Arrow); // the square's far edges excluded
    EXPECT_EQ(e.CursorAt(QPoint(80, 60)), TDesignerCursor::SizeTopLeftBottomRight);
    EXPECT_EQ(e.CursorAt(QPoint(80, 40)), TDesignerCursor::SizeBottomLeftTopRight);
    EXPECT_EQ(e.CursorAt(QPoint(65, 40)), TDesignerCursor::SizeVertical);
    EXPECT_EQ(e.CursorAt(QPoint(50, 50)), TDesignerCursor::SizeHorizontal);
    EXPECT_EQ(e.GetHoveredHandle(QPoint(65, 60)).Kind, dkBottom);
    EXPECT_EQ(e.GetHoveredHandle(QPoint(65, 60)).Box, &f.Box(0));
    e.Press(f.Centre(2), true, true, false);
    EXPECT_EQ(e.CursorAt(QPoint(50, 40)), TDesignerCursor::Arrow); // two selected: no resizing
    // With two boxes selected the cursor stays an arrow, yet GetHoveredHandle still reports the
    // handle under the pointer.
    EXPECT_EQ(e.GetHoveredHandle(QPoint(50, 40)).Kind, dkTopLeft);
}

TEST(LabelDesignEditor, AlignOnTopAndDeleteWorkOnTheSelectionInItsOrder)
{
    TEditorFixture f;
    TLabelDesignEditor& e = f.Editor;
    TLabelBox* a = &f.Box(0);
    TLabelBox* b = &f.Box(1);
    TLabelBox* c = &f.Box(2);
    e.SelectOnly(c);
    EXPECT_FALSE(e.AlignBoxes(abtLeft)); // one box: nothing
    // c was selected first, so c is the reference. a is centred on it: 3000 + (200 - 600) / 2 =
    // 2800.
    e.Press(f.Centre(0) - QPoint(5, 5), true, true, false); // c first: the reference
    EXPECT_TRUE(e.AlignBoxes(abtCenterHorizontally));
    EXPECT_EQ(a->Left, 3000 + (200 - 600) / 2);
    EXPECT_EQ(c->Left, 3000);
    EXPECT_TRUE(e.Modified());

    // The selected boxes move to the end of the list in selection order, which gives b, c, a. A
    // second call finds them already there and returns false.
    EXPECT_TRUE(e.BringSelectionToFront());
    std::vector<TLabelBox*> order;
    for (const auto& box : e.Design().ListOfBoxes)
        order.push_back(box.get());
    EXPECT_EQ(order, (std::vector<TLabelBox*> { b, c, a }));
    EXPECT_FALSE(e.BringSelectionToFront()); // already last, in that order

    // Deleting removes every selected box and empties the selection. With nothing selected it
    // returns false and removes nothing.
    EXPECT_TRUE(e.DeleteSelection());
    ASSERT_EQ(e.Design().ListOfBoxes.size(), 1u);
    EXPECT_EQ(e.Design().ListOfBoxes.front().get(), b);
    EXPECT_TRUE(e.Selection().empty());
    EXPECT_FALSE(e.DeleteSelection());
    EXPECT_EQ(e.Design().ListOfBoxes.size(), 1u);
}

TEST(LabelDesignEditor, NewBoxesAreSizedFromTheirFontAt96PixelsPerInch)
{
    TLabelDesignEditor editor(std::make_unique<TLabelDesign>());
    QList<int> pixelSizes;
    // Records the pixel size of each font passed to the measurer, then measures as usual.
    const TTextMeasure measure = [&](const QFont& aFont, const QString& aText) {
        pixelSizes << aFont.pixelSize();
        return MeasureText(aFont, aText);
    };
    auto text = std::make_unique<TLabelBox>();
    text->Font.Name = QStringLiteral("DejaVu Sans");
    text->Font.Size = 12;
    text->Text = QStringLiteral("Start");
    text->Left = 500;
    TLabelBox& textBox = editor.AddNewBox(std::move(text), 1, measure);
    // The measured font is 12 pt × 96 / 72 = 16 pixels, times 100. The box is placed at Left 0
    // whatever Left it came with.
    EXPECT_EQ(pixelSizes.value(0), 1600); // 12 pt is 16 pixels at 96 per inch, times 100
    EXPECT_EQ(textBox.Left, 0);
    // About 4.2 mm of letters with their line spacing; "Start" a little wider than high.
    EXPECT_GT(textBox.Height, 400);
    EXPECT_LT(textBox.Height, 700);
    EXPECT_GT(textBox.Width, textBox.Height);
    EXPECT_LT(textBox.Width, 2000);
    EXPECT_EQ(editor.Selection(), std::vector<TLabelBox*> { &textBox });

    auto data = std::make_unique<TLabelBox>();
    data->Font = textBox.Font;
    data->BoxType = lbtSimpleExpression;
    // With no measurer given, the expression box is 3000 wide and as high as the text box in the
    // same font.
    TLabelBox& dataBox = editor.AddNewBox(std::move(data), 2);
    EXPECT_EQ(dataBox.Width, 3000);
    EXPECT_EQ(dataBox.Height, textBox.Height);
    EXPECT_EQ(editor.Design().ListOfBoxes.size(), 2u);
    EXPECT_EQ(editor.Selection(), std::vector<TLabelBox*> { &dataBox });
    EXPECT_TRUE(editor.Modified());
}

TEST(LabelDesignEditor, ImageSizeInPixelsBecomesHundredthsOfAMillimetre)
{
    struct TCase
    {
        int Width, Height, ExpectedWidth, ExpectedHeight;
    };
    // Pixels at 96 per inch become hundredths of a millimetre: 96 pixels give 2540, and 1 pixel
    // gives 26.46, rounded to 26. A zero side becomes 100.
    for (const TCase& c :
        { TCase { 96, 48, 2540, 1270 }, TCase { 0, 1, 100, 26 }, TCase { 3, 0, 79, 100 } }) {
        TLabelBox box;
        box.Width = c.Width;
        box.Height = c.Height;
        TLabelDesignEditor::FixImageLabelBoxSize(box);
        EXPECT_EQ(box.Width, c.ExpectedWidth);
        EXPECT_EQ(box.Height, c.ExpectedHeight);
    }
}

// Modified compares the design's content with the kept state, so setting the border back to its
// old value clears it again. SetDesign starts a new kept state with an empty selection.
TEST(LabelDesignEditor, KnowsWhenTheDesignDiffersFromItsKeptBytes)
{
    TEditorFixture f;
    TLabelDesignEditor& e = f.Editor;
    EXPECT_FALSE(e.Modified());
    e.ZoomIn();
    e.SetHorizontalPosition(40);
    e.Press(f.Centre(1), false, true, false);
    e.Release();
    EXPECT_FALSE(e.Modified()); // zoom, scroll and selection are no edits
    e.Press(f.Centre(1), false, true, false);
    e.Move(f.Centre(1) + QPoint(4, 0));
    e.Release();
    EXPECT_TRUE(e.Modified());
    e.KeepCurrentBytes();
    EXPECT_FALSE(e.Modified());
    // The printing-settings dialog changes the border at once, and Cancel keeps it.
    e.Design().LabelBorder = npsDash;
    EXPECT_TRUE(e.Modified());
    e.Design().LabelBorder = npsNone;
    EXPECT_FALSE(e.Modified());
    e.Design().ListOfBoxes.front()->Text = QStringLiteral("edited in place");
    EXPECT_TRUE(e.Modified());
    e.SetDesign(std::make_unique<TLabelDesign>());
    EXPECT_FALSE(e.Modified());
    EXPECT_TRUE(e.Selection().empty());
}
