/*
 * Tests the free functions behind the readout name cell. ProcessText splits marked-up text into
 * positioned pieces, TextItemPosition and IsCursorOnLink map those pieces into a cell rectangle
 * for hit testing, and ReadoutRowHeight sizes rows. RewriteChipLink replaces the chip link line to
 * match a rent state. All measurements come from one fixed font, so the expected offsets are
 * computed with the same metrics.
 */
#include "timing/RentedChips.h"
#include "timing/ui/ReadoutNameCell.h"

#include <QFont>
#include <gtest/gtest.h>

TEST(ReadoutNameCell, PiecesLinesAndLinks)
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int height = ReadoutTextHeight(metrics);
    ASSERT_GT(height, 0);
    std::vector<TTextItem> items;
    // The input uses CRLF, LF and a lone CR as line breaks, each counted once, giving 4 lines. The
    // third line splits into three pieces around its link, so there are 6 items in all.
    const int lines
        = ProcessText("Novak Jan\r\nMissing controls:33\nsee [L]link[/L] here\r[L]*** Chip ***[/L]", metrics,
            height, items);
    EXPECT_EQ(lines, 4);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].Text, "Novak Jan");
    EXPECT_EQ(items[1].YPos, height);
    EXPECT_EQ(items[2].Text, "see ");
    EXPECT_FALSE(items[2].IsLink);
    EXPECT_EQ(items[3].Text, "link");
    EXPECT_TRUE(items[3].IsLink);
    // Pieces on one line run left to right: the link starts at the advance of "see ", and the text
    // after it starts at the advance of "see link". YPos is the line index times the line height.
    EXPECT_EQ(items[3].XPos, metrics.horizontalAdvance("see "));
    EXPECT_EQ(items[3].YPos, 2 * height);
    EXPECT_EQ(items[4].Text, " here");
    EXPECT_EQ(items[4].XPos, metrics.horizontalAdvance("see link"));
    EXPECT_TRUE(items[5].IsLink);
    EXPECT_EQ(items[5].XPos, 0);

    // A cell of 100 pixels holding 4 lines: the text is centred; only the link's box is a link.
    const QRect cell(10, 20, 400, 4 * height + 24);
    const QPoint link = TextItemPosition(cell, items[3], lines, height);
    // For the 4 lines in a cell 24 pixels taller than their text, the expected point adds a
    // 2-pixel margin on both axes and 10 more pixels vertically to centre the text.
    EXPECT_EQ(link, QPoint(10 + items[3].XPos + 2, 20 + 2 * height + 2 + 10));
    // One pixel inside the link's top-left corner counts as on the link; three pixels to its left,
    // or the start of a plain piece, does not.
    EXPECT_TRUE(IsCursorOnLink(items, link + QPoint(1, 1), cell, lines, metrics, height));
    EXPECT_FALSE(IsCursorOnLink(items, link - QPoint(3, 0), cell, lines, metrics, height));
    EXPECT_FALSE(
        IsCursorOnLink(items, TextItemPosition(cell, items[0], lines, height), cell, lines, metrics, height));

    // An unclosed marker is plain text; rows leave room for two lines at least.
    items.clear();
    // A [L] with no closing [/L] stays as literal text in a single piece.
    EXPECT_EQ(ProcessText("a [L]b", metrics, height, items), 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Text, "a [L]b");
    // Row height is lines times height plus 4, with a single line padded to two: 1 line gives
    // 2*height+4.
    EXPECT_EQ(ReadoutRowHeight(1, height), 2 * height + 4);
    EXPECT_EQ(ReadoutRowHeight(4, height), 4 * height + 4);
}

// With the first flag set, the second flag chooses between the returned and the NOT returned link
// text. With the first flag clear, or with no state at all, the trailing link line is removed, and
// a name without a link gains one.
TEST(ReadoutNameCell, ChipLinkFollowsTheChipState)
{
    const QString name = "Novak Jan\r\nMissing controls:33\r\n[L]*** Chip is rented and NOT returned***[/L]";
    EXPECT_EQ(RewriteChipLink(name, TChipRentState { true, true }),
        "Novak Jan\r\nMissing controls:33\r\n[L]*** Chip is rented and returned***[/L]");
    EXPECT_EQ(RewriteChipLink(name, TChipRentState { false, true }), "Novak Jan\r\nMissing controls:33");
    EXPECT_EQ(RewriteChipLink(name, std::nullopt), "Novak Jan\r\nMissing controls:33");
    EXPECT_EQ(RewriteChipLink("Novak Jan", TChipRentState { true, false }),
        "Novak Jan\r\n[L]*** Chip is rented and NOT returned***[/L]");
    // A name alone is never taken for a link.
    EXPECT_EQ(RewriteChipLink("[L]x[/L]", TChipRentState { false, false }), "[L]x[/L]");
}
