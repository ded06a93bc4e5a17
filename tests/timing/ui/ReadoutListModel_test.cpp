/*
 * Exercises the readout list model through its item-model interface: the column layout and
 * headers, which columns are hidden, how appended lines appear under the display, raw, font,
 * decoration and tooltip roles, and the signals sent on insertion and on a name change. NotedLine
 * builds one fully filled line with two notes, and both tests use it. The second test puts the
 * model into a tree view and checks that the drawn viewport is not blank.
 */
#include "timing/ReadoutLine.h"
#include "timing/ui/ReadoutListModel.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Builds a line with status rlsNotes and two notes added after the name, so its name cell holds
// three text lines. The input time holds a CRLF pair that the display role turns into a single
// newline.
TReadoutLine NotedLine()
{
    TReadoutLine line;
    line.CompetitorID = 12;
    line.InputTime = "10:20:05\r\n00:20:05";
    line.Status = int(rlsNotes);
    line.InputType = rlitStation;
    line.StartNumber = 7;
    line.Name = "Novak Jan";
    // Notes follow the name in the order added. The raw role shows the rented-chip note wrapped in
    // [L]...[/L] link markers, and the display role drops them.
    line.AddNote("Missing controls:32");
    line.AddNote(GetChipRentedReturnedString(false));
    line.ClassName = "H21";
    line.ChipNumber = "1001";
    line.ReadoutID = 99;
    line.StartTime = "10:00:00";
    line.FinishTime = "10:20:00";
    line.TotalTime = "20:00";
    return line;
}

} // namespace

TEST(ReadoutListModel, TwelveColumnsWithNotesOnTheirOwnLinesAndTheChipLink)
{
    TReadoutListModel model;
    // Twelve columns are expected, and three of the headers are empty strings.
    ASSERT_EQ(model.columnCount(), 12);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
        (QStringList { "ID", "Input time", "", "", "St. no.", "Name", "Class", "Chip number", "",
            "Start time", "Finish time", "Total time" }));
    // Hidden columns still serve data: both ID cells are read back below.
    EXPECT_TRUE(TReadoutListModel::IsHiddenColumn(TReadoutListModel::colCompetitorID));
    EXPECT_TRUE(TReadoutListModel::IsHiddenColumn(TReadoutListModel::colReadoutID));
    EXPECT_FALSE(TReadoutListModel::IsHiddenColumn(TReadoutListModel::colName));

    // Each AppendLine returns the new row index and sends one rowsInserted, so two appends give
    // rows 0 and 1 and a spy count of 2.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(model.AppendLine(NotedLine()), 0);
    TReadoutLine buffered;
    buffered.Status = int(rlsBuffered);
    buffered.InputType = rlitRemote;
    buffered.Name = "Unknown chip number";
    EXPECT_EQ(model.AppendLine(buffered), 1);
    EXPECT_EQ(inserted.count(), 2);
    ASSERT_EQ(model.rowCount(), 2);

    // Reads one cell under a role, with the display text as the default role.
    const auto cell = [&](int aRow, int aColumn, int aRole = Qt::DisplayRole) {
        return model.data(model.index(aRow, aColumn), aRole);
    };
    // Display text puts bare newlines between the name and the notes, while RawRole keeps the CRLF
    // separators and the link markers.
    EXPECT_EQ(cell(0, TReadoutListModel::colName).toString(),
        "Novak Jan\nMissing controls:32\n*** Chip is rented and NOT returned***");
    EXPECT_EQ(cell(0, TReadoutListModel::colName, TReadoutListModel::RawRole).toString(),
        "Novak Jan\r\nMissing controls:32\r\n[L]*** Chip is rented and NOT returned***[/L]");
    EXPECT_EQ(cell(0, TReadoutListModel::colInputTime).toString(), "10:20:05\n00:20:05");
    EXPECT_EQ(cell(0, TReadoutListModel::colCompetitorID).toInt(), 12);
    EXPECT_EQ(cell(0, TReadoutListModel::colReadoutID).toInt(), 99);
    EXPECT_EQ(cell(0, TReadoutListModel::colTotalTime).toString(), "20:00");
    // Start number and chip number carry a bold font; the name column returns no font value at
    // all.
    EXPECT_TRUE(cell(0, TReadoutListModel::colStartNumber, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(cell(0, TReadoutListModel::colChipNumber, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(cell(0, TReadoutListModel::colName, Qt::FontRole).isValid());

    // Status and input type are icons with words, and raw numbers underneath.
    EXPECT_TRUE(cell(0, TReadoutListModel::colStatus).toString().isEmpty());
    EXPECT_EQ(cell(0, TReadoutListModel::colStatus, TReadoutListModel::RawRole).toInt(), rlsNotes);
    EXPECT_FALSE(cell(0, TReadoutListModel::colStatus, Qt::DecorationRole).value<QIcon>().isNull());
    // The buffered line's tooltip gives the words for rlsBuffered.
    EXPECT_EQ(cell(1, TReadoutListModel::colStatus, Qt::ToolTipRole).toString(), "Added to errors buffer");
    EXPECT_EQ(cell(1, TReadoutListModel::colInputType, TReadoutListModel::RawRole).toInt(), rlitRemote);
    TReadoutLine plain;
    plain.InputType = rlitManual;
    model.AppendLine(plain);
    // A line left with its default status gets no decoration at all, which is an invalid variant
    // rather than a null icon.
    EXPECT_FALSE(cell(2, TReadoutListModel::colStatus, Qt::DecorationRole).isValid());
    std::vector<QImage> icons;
    // Each input type must have a non-null icon and a non-empty text. Its 16x16 image is compared
    // with every earlier type's image, so no two types share a picture.
    for (const int type : { rlitManual, rlitStation, rlitErrorsBuffer, rlitAutoCreated, rlitRemote }) {
        const QIcon icon = TReadoutListModel::InputTypeIcon(type);
        ASSERT_FALSE(icon.isNull()) << type;
        EXPECT_FALSE(TReadoutListModel::InputTypeText(type).isEmpty()) << type;
        for (const QImage& other : icons)
            EXPECT_NE(icon.pixmap(16, 16).toImage(), other) << type;
        icons.push_back(icon.pixmap(16, 16).toImage());
    }

    // The chip link rewritten after a click.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Replacing the name sends exactly one dataChanged. The old notes disappear because the new
    // text holds only the name and the returned-chip link.
    model.SetName(0, "Novak Jan\r\n" + GetChipRentedReturnedString(true));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(
        cell(0, TReadoutListModel::colName).toString(), "Novak Jan\n*** Chip is rented and returned***");
}

// Draws the model in a real tree view, samples every second pixel, and expects more than 100 of
// them to differ from the background colour, showing the row was painted.
TEST(ReadoutListModel, DrawnInAView)
{
    TReadoutListModel model;
    model.AppendLine(NotedLine());
    QTreeView view;
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.resize(900, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    // The bottom-right pixel lies below the single row, so its colour is taken as the empty
    // background.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            differing += image.pixel(x, y) != background;
    EXPECT_GT(differing, 100);
}
