// The views file: its bytes, a save and load round trip, and damaged or foreign files.
#include "core/base/TaggedValueStream.h"
#include "shell/DefaultViews.h"
#include "shell/ViewsFile.h"
#include "support/MessageCapture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Each test gets its own temporary folder, and Messages collects the error messages shown
// meanwhile. Folder is declared before FileName because FileName is built from it during
// initialisation.
struct ViewsFile : ::testing::Test
{
    QTemporaryDir Folder;
    QString FileName = Folder.filePath("Views.dat");
    TMessageCapture Messages;

    // Fresh views, as a load target or a save source, so any value read from a file can be told
    // apart from the defaults.
    static std::unique_ptr<TGridViews> Defaults()
    {
        auto views = std::make_unique<TGridViews>();
        views->CreateCompetitorsDefaultView();
        return views;
    }

    // A missing file reads as empty bytes rather than failing, so absent and empty files compare
    // alike.
    QByteArray Read() const
    {
        QFile file(FileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Truncate, so a shorter write does not leave the tail of an earlier file behind.
    void Write(const QByteArray& aBytes) const
    {
        QFile file(FileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aBytes);
    }

    // A set of changes to every part the file keeps.
    static void Change(TGridViews& aViews)
    {
        TTableView& countries = *aViews.CountriesViewManager->GetActiveView();
        countries.GetColumnByUniqueID("1")->Visible = true;
        countries.GetColumnByUniqueID("2")->Width = 77;
        // A width of 300000, the negative width -3 and the non-ASCII key {Čč} below make the round
        // trip carry values well outside the usual small widths.
        aViews.ClubsViewManager->GetActiveView()->GetColumnByUniqueID("STARTTIMEBLOCK9")->Width = 300000;
        aViews.CoursesViewManager->GetActiveView()->GetColumnByUniqueID("5")->Visible = false;
        auto& competitors
            = static_cast<TCompetitorsTableView&>(*aViews.CompetitorsViewManager->GetActiveView());
        competitors.ShowCustomFieldsGroup = false;
        competitors.GetColumnByUniqueID("COMPUTED_FIELD_START_FEE")->Width = -3;
        aViews.CustomFieldColumnWidths["{f}"] = 120;
        aViews.CustomFieldColumnWidths["{a}"] = 40;
        aViews.CustomFieldColumnWidths["{Čč}"] = 1000;
    }
};

QByteArray Hex(const char* aHex)
{
    return QByteArray::fromHex(aHex);
}

} // namespace

TEST_F(ViewsFile, DefaultsWriteTheGoldenBytes)
{
    auto views = Defaults();
    // The column is added to the active competitors view, so its record appears among the
    // competitors' columns.
    TTableColumnProperties* custom = views->CompetitorsViewManager->GetActiveView()->AddColumn(
        std::make_unique<TTableColumnProperties>());
    InitCustomFieldColumn(*custom, 4, "Shirt", 1, "{G}");
    views->CustomFieldColumnWidths["{G}"] = 200;
    ASSERT_TRUE(SaveViewsFile(*views, FileName));
    const QByteArray bytes = Read();

    const QByteArray countries = Hex("0613") + "Quorva views v4.0.0" // header
        + Hex("0201"
              "060131"
              "0203" // one view "1", three columns
              "060131"
              "0228"
              "08" // ID, 40, hidden
              "060132"
              "0264"
              "09"
              "060133"
              "0264"
              "09");
    // The countries block comes first after the header; the labels beside the hex name each value,
    // for example "0228" is the width 40 and "08" hidden.
    EXPECT_TRUE(bytes.startsWith(countries));
    EXPECT_TRUE(bytes.contains(Hex("060133"
                                   "03c800"
                                   "09"))); // the course name, 200 wide
    // The custom-field column goes with an empty identifier; its width in the GUID table at the end.
    EXPECT_TRUE(bytes.endsWith(Hex("120000000002"
                                   "5a"
                                   "09"
                                   "09"
                                   "0201"
                                   "0603")
        + "{G}" + Hex("03c800")));

    // Records per manager, in the file's order: countries, classes, courses, clubs, competitors.
    auto fresh = Defaults();
    // Reads the file back value by value to count each manager's column records without
    // hard-coding all their bytes.
    ASSERT_TRUE(SaveViewsFile(*fresh, FileName));
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TTaggedValueReader reader(file);
    EXPECT_EQ(reader.ReadString(), ViewsFileHeader);
    std::vector<int> records;
    // Each manager writes one view named "1", then its column count and, per column, an
    // identifier, a width and a visibility flag.
    for (int manager = 0; manager < 5; ++manager) {
        EXPECT_EQ(reader.ReadInteger(), 1);
        EXPECT_EQ(reader.ReadString(), "1");
        records.push_back(reader.ReadInteger());
        for (int i = 0; i < records.back(); ++i) {
            reader.ReadString();
            reader.ReadInteger();
            reader.ReadBoolean();
        }
    }
    // After the five managers come the competitors view's flag and the count of GUID widths; AtEnd
    // proves nothing follows them.
    EXPECT_TRUE(reader.ReadBoolean()); // ShowCustomFieldsGroup
    EXPECT_EQ(reader.ReadInteger(), 0); // no custom-field widths
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(records, std::vector<int>({ 3, 4, 5, 17, 84 }));
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

// A byte-identical second save shows that loading restores everything the file holds and that
// saving writes it in a fixed order.
TEST_F(ViewsFile, SavedLoadedAndSavedAgainGivesTheSameBytes)
{
    auto views = Defaults();
    Change(*views);
    ASSERT_TRUE(SaveViewsFile(*views, FileName));
    const QByteArray first = Read();

    auto loaded = Defaults();
    ASSERT_TRUE(LoadViewsFile(*loaded, FileName));
    EXPECT_EQ(loaded->CountriesViewManager->GetActiveView()->GetColumnByUniqueID("2")->Width, 77);
    EXPECT_TRUE(loaded->CountriesViewManager->GetActiveView()->GetColumnByUniqueID("1")->Visible);
    EXPECT_FALSE(static_cast<TCompetitorsTableView&>(*loaded->CompetitorsViewManager->GetActiveView())
                     .ShowCustomFieldsGroup);
    EXPECT_EQ(loaded->CustomFieldColumnWidths, views->CustomFieldColumnWidths);
    ASSERT_TRUE(SaveViewsFile(*loaded, FileName));
    EXPECT_EQ(Read(), first);
    // The GUID table goes in GUID order.
    EXPECT_LT(first.indexOf("{a}"), first.indexOf("{f}"));
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(ViewsFile, AColumnThatNoLongerExistsIsSkipped)
{
    auto views = Defaults();
    Change(*views);
    // The file then names a column that the loaded views lack, so the loader must step over that
    // record.
    views->CountriesViewManager->GetActiveView()->GetColumnByUniqueID("1")->UniqueID = "gone";
    ASSERT_TRUE(SaveViewsFile(*views, FileName));
    auto loaded = Defaults();
    ASSERT_TRUE(LoadViewsFile(*loaded, FileName));
    TTableView& countries = *loaded->CountriesViewManager->GetActiveView();
    EXPECT_FALSE(countries.GetColumnByUniqueID("1")->Visible); // its default
    EXPECT_EQ(countries.GetColumnByUniqueID("2")->Width, 77); // the next record still read
    EXPECT_EQ(
        loaded->ClubsViewManager->GetActiveView()->GetColumnByUniqueID("STARTTIMEBLOCK9")->Width, 300000);
}

TEST_F(ViewsFile, MissingAndForeignFilesChangeNothing)
{
    auto views = Defaults();
    // A missing file is not an error: false, and no message.
    EXPECT_FALSE(LoadViewsFile(*views, FileName));
    EXPECT_TRUE(Messages.Errors.isEmpty());

    // A settings file: refused with its own message.
    Write(TTaggedValueWriter::EncodeString("Quorva settings 2015.1") + TTaggedValueWriter::EncodeInteger(1)
        + TTaggedValueWriter::EncodeString("1") + TTaggedValueWriter::EncodeInteger(3)
        + TTaggedValueWriter::EncodeString("2") + TTaggedValueWriter::EncodeInteger(5));
    // The header differs, so the file is refused before any value is applied; the width stays at
    // its default of 100.
    EXPECT_FALSE(LoadViewsFile(*views, FileName));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Messages.Errors[0], "This file is not Quorva views file, or is file for previous version.");
    EXPECT_EQ(views->CountriesViewManager->GetActiveView()->GetColumnByUniqueID("2")->Width, 100);

    // Without the program's views nothing is read or written.
    EXPECT_FALSE(SaveViewsFile());
    EXPECT_FALSE(LoadViewsFile());
}

TEST_F(ViewsFile, AFileCutAtAnyByteGivesOneMessageAndKeepsWhatWasRead)
{
    auto views = Defaults();
    Change(*views);
    ASSERT_TRUE(SaveViewsFile(*views, FileName));
    const QByteArray whole = Read();
    // Every prefix is tried, from the empty file (length 0) up to one byte short. Each must fail
    // with exactly one loading message, unlike a missing file, which gives none.
    for (int length = 0; length < whole.size(); ++length) {
        Write(whole.left(length));
        auto loaded = Defaults();
        Messages.Errors.clear();
        EXPECT_FALSE(LoadViewsFile(*loaded, FileName)) << length;
        ASSERT_EQ(Messages.Errors.size(), 1) << length;
        EXPECT_EQ(Messages.Errors[0], "Error ocured while loading views file.");
        // Cut inside the competitors block: the blocks before it were applied.
        if (length == whole.size() - 60) {
            EXPECT_EQ(loaded->CountriesViewManager->GetActiveView()->GetColumnByUniqueID("2")->Width, 77);
            EXPECT_FALSE(loaded->CoursesViewManager->GetActiveView()->GetColumnByUniqueID("5")->Visible);
            EXPECT_TRUE(loaded->CustomFieldColumnWidths.empty());
        }
    }
    // A damaged count (a huge number of views) ends at the first missing value, allocating nothing.
    QByteArray huge = whole;
    // Offset 21 lies just past the header, which is 2 + 19 = 21 bytes long, so the two bytes
    // replaced are the countries view count shown in the golden bytes.
    huge.replace(21, 2, Hex("047fffffff"));
    Write(huge);
    auto loaded = Defaults();
    Messages.Errors.clear();
    EXPECT_FALSE(LoadViewsFile(*loaded, FileName));
    EXPECT_EQ(Messages.Errors.size(), 1);
}

TEST_F(ViewsFile, AFailedWriteKeepsThePreviousFile)
{
    auto views = Defaults();
    ASSERT_TRUE(SaveViewsFile(*views, FileName));
    const QByteArray before = Read();
    Change(*views);
    // A disk that fills up: no file may grow beyond 64 bytes while saving.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit small = original;
    // 64 bytes is far less than the file, which holds records for 3 + 4 + 5 + 17 + 84 = 113
    // columns, so the save must fail partway.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveViewsFile(*views, FileName);
    ::setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_FALSE(saved);
    ASSERT_EQ(Messages.Errors.size(), 1);
    const QString prefix = "Error occured while saving views:";
    EXPECT_TRUE(Messages.Errors[0].startsWith(prefix));
    EXPECT_GT(Messages.Errors[0].size(), prefix.size());
    // The earlier file is unchanged, and no other file, hidden ones included, is left in the
    // folder.
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "Views.dat" }));

    // A file that cannot be created is skipped without a word.
    Messages.Errors.clear();
    // The folder "missing" does not exist, so the file cannot be created; the save returns false
    // without a message.
    EXPECT_FALSE(SaveViewsFile(*views, Folder.filePath("missing/Views.dat")));
    EXPECT_TRUE(Messages.Errors.isEmpty());
}
