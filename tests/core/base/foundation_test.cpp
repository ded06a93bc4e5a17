/*
 * Pins the behaviour of the base layer the rest of the program builds on. It covers Variant's
 * null-aware equality, ordering and conversions, half-even rounding, the basic exception's fields,
 * creation of the per-user data folder, the logger's level filter, line format and file writing
 * from several threads, card data created by type, and TListSorted's ordered insertion and search.
 * Each test builds its own objects. Only the ListSorted tests share helpers: a list ordered by an
 * item's Time alone, and a function that reads the items' tags in list order.
 */
#include "core/base/Exceptions.h"
#include "core/base/ListSorted.h"
#include "core/base/ProgramFolders.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Variant.h"
#include "core/base/biLogger.h"
#include "core/evaluation/SICardData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

TEST(Variant, NullEqualsOnlyNull)
{
    // Null equals only itself, so a null field never matches zero or empty text, while 2 and 2.0
    // are equal, so numbers compare by value across int and double.
    EXPECT_EQ(Variant::Null(), Variant::Null());
    EXPECT_NE(Variant::Null(), Variant(0));
    EXPECT_NE(Variant(5), Variant::Null()); // "differs from 5" holds for Null
    EXPECT_NE(Variant::Null(), Variant(""));
    EXPECT_EQ(Variant(2), Variant(2.0));
    EXPECT_EQ(Variant("abc"), Variant(QStringLiteral("abc")));
}

TEST(Variant, NullSortsBelowEveryValue)
{
    // Null sorts before even a large negative number and before empty text, so a sort puts missing
    // values first.
    EXPECT_LT(Variant::Compare(Variant::Null(), Variant(-1000000)), 0);
    EXPECT_LT(Variant::Compare(Variant::Null(), Variant("")), 0);
    EXPECT_EQ(Variant::Compare(Variant::Null(), Variant::Null()), 0);
    EXPECT_GT(Variant::Compare(Variant(1.5), Variant(1)), 0);
    EXPECT_LT(Variant::Compare(Variant(9), Variant("10")), 0); // numeric text compares as a number
}

TEST(Variant, ConvertingNullToANumberRaises)
{
    // Null, a default Variant and non-numeric text all throw EVariantError instead of giving 0;
    // blanks around a number are allowed, and a null converts to a null QString without throwing.
    EXPECT_THROW(Variant::Null().toInt(), EVariantError);
    EXPECT_THROW(Variant().toDouble(), EVariantError);
    EXPECT_THROW(Variant("x").toInt(), EVariantError);
    EXPECT_EQ(Variant(" 42 ").toInt(), 42);
    EXPECT_EQ(Variant::Null().toString(), QString());
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // 2.5 lies exactly between 2 and 3 and goes to the even 2, while 3.5 goes to 4; 2.4999 and
    // 2.5001 are off the half and round normally; 1e12 + 0.5 still holds its half exactly in a
    // double, so it also goes to the even neighbour.
    const std::pair<double, std::int64_t> cases[] = {
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.5, 2 },
        { 3.5, 4 },
        { -0.5, 0 },
        { -1.5, -2 },
        { -2.5, -2 },
        { 2.4999, 2 },
        { 2.5001, 3 },
        { -2.6, -3 },
        { 1e12 + 0.5, 1000000000000 },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(QRVBasicException, CarriesNumberParamAndMessage)
{
    // The two-argument form leaves Param at 0; the three-argument form takes number, param and
    // message in that order.
    const QRVBasicException plain(7, QStringLiteral("No parameters."));
    EXPECT_EQ(plain.ErrorNumber(), 7);
    EXPECT_EQ(plain.Param(), 0);
    EXPECT_EQ(plain.Message(), QStringLiteral("No parameters."));
    const QRVBasicException withParam(6, 12, QString());
    EXPECT_EQ(withParam.Param(), 12);
}

TEST(ProgramFolders, DataFolderIsCreatedOnceWithOwnerOnlyAccess)
{
    QTemporaryDir base;
    const QString location = base.path() + QStringLiteral("/share");
    const QString folder = GetApplicationDataFolderIn(location, QStringLiteral("Quorva"));
    EXPECT_EQ(folder, location + QStringLiteral("/Quorva"));
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // Neither group nor others may read the folder, and others may not write it.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // Calling again with the folder already there gives the same path instead of failing.
    EXPECT_EQ(GetApplicationDataFolderIn(location, QStringLiteral("Quorva")), folder);
    // No data location: the program folder is used.
    EXPECT_EQ(GetApplicationDataFolderIn(QString(), QStringLiteral("Quorva")), GetProgramFolder());
}

TEST(Logger, LevelSetsAndLineFormat)
{
    const TLogType sink(ProgramLogLevels);
    // The program's level set is pinned to 224; with it warnings and fatal errors pass and info
    // does not, and level 8 is never a log level, even with all eight bits set.
    EXPECT_EQ(ProgramLogLevels, 224);
    EXPECT_FALSE(sink.IsInfo());
    EXPECT_TRUE(sink.IsWarning());
    EXPECT_TRUE(sink.IsFatalError());
    EXPECT_FALSE(sink.IsLogLevel(8));
    EXPECT_FALSE(TLogType(0xFF).IsLogLevel(8));

    const QDateTime before = QDateTime::currentDateTime();
    const QString line = TLogger::FormatMessage(QStringLiteral("ERROR"), QStringLiteral(" TForm.Click: x"));
    const QDateTime after = QDateTime::currentDateTime();
    // The line ends with the level, a colon, a blank and the message as given, so the message's
    // own leading blank makes two blanks after the colon.
    EXPECT_TRUE(line.endsWith(QStringLiteral(" ERROR:  TForm.Click: x"))) << line.toStdString();
    // The system's short date and its time text.
    const auto stamp = [](const QDateTime& aTime) {
        return QLocale::system().toString(aTime.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + SystemTimeText(aTime.time()) + QLatin1Char(' ');
    };
    // The clock can cross a second between the two readings, so a stamp from either side of the
    // call is accepted.
    EXPECT_TRUE(line.startsWith(stamp(before)) || line.startsWith(stamp(after))) << line.toStdString();
}

TEST(Logger, WritesOnlyItsLevelsAsWholeLinesFromSeveralThreads)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Log.txt");
    TLogger logger(false, 0);
    logger.AddLogType(std::make_unique<TFileLogType>(file, false, ProgramLogLevels));
    // Info and debug lie outside the level set, so neither line reaches the file.
    logger.Info(QStringLiteral("not written"));
    logger.Debug(QStringLiteral("not written"));

    std::vector<std::thread> threads;
    // Four threads write 50 warnings each, 200 lines in all, each long enough that text from two
    // threads mixed inside one line would show.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < 50; ++i)
                logger.Warning(
                    QStringLiteral(" thread %1 line %2 ").arg(t).arg(i) + QString(200, QLatin1Char('x')));
        });
    for (auto& thread : threads)
        thread.join();

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = in.readAll().split('\n');
    EXPECT_EQ(lines.size(), 201); // 200 lines and what follows the last line end
    for (int i = 0; i < 200; ++i) {
        // Each line keeps a carriage return before the newline it was split on, so lines end in CR
        // LF, and 200 unbroken x's at its end show no other thread's text landed inside it.
        EXPECT_TRUE(lines[i].endsWith(QByteArray(200, 'x') + '\r')) << i;
        EXPECT_TRUE(lines[i].contains(" WARNING:  thread ")) << i;
    }
}

TEST(Logger, AnUnwritableFileLosesTheLineSilently)
{
    TLogger logger(false, 0);
    logger.AddLogType(
        std::make_unique<TFileLogType>(QStringLiteral("/nonexistent/dir/Log.txt"), false, 0xFF));
    // The folder does not exist, so the file cannot open; the fatal error must be dropped, not
    // thrown to the caller.
    EXPECT_NO_THROW(logger.FatalError(QStringLiteral("lost")));
}

TEST(CardData, CreateCardDataChoosesTheVariantByType)
{
    EXPECT_EQ(CreateCardData(1)->CardType(), 1);
    // Type 1 gives type-1 data; every other type, 0 and 7 included, falls back to type 2.
    for (int type : { 2, 0, 7 })
        EXPECT_EQ(CreateCardData(type)->CardType(), 2) << type;
    const auto card = CreateCardData(2);
    EXPECT_EQ(card->StartTimeSeconds, 0); // 0, not the "no time" value, until a producer sets it
    EXPECT_EQ(card->FinishTimeSeconds, 0);
    EXPECT_EQ(card->CheckTimeSeconds, 0);
    EXPECT_TRUE(card->CardNumber.isEmpty());
}

namespace {

// An item with a sort key and a one-letter tag, so a test can read the list's order as a string.
struct TTimedItem
{
    int Time;
    char Tag;
};

class TTimedList : public TListSorted<TTimedItem>
{
public:
    // Only Time is compared, so items with equal times are equal to the list and their order among
    // themselves comes from Add.
    int Compare(const TTimedItem* aItem1, const TTimedItem* aItem2) const override
    {
        return aItem1->Time < aItem2->Time ? -1 : aItem1->Time > aItem2->Time ? 1 : 0;
    }
};

QString Tags(const TTimedList& aList)
{
    QString tags;
    for (const TTimedItem* item : aList)
        tags += QLatin1Char(item->Tag);
    return tags;
}

} // namespace

// Times 20, 10, 20, 30, 20, 5 added in the order a to f give fbecad: of the three items at 20, the
// last added, e, comes first, then c, then a.
TEST(ListSorted, AddKeepsOrderAndPutsANewItemBeforeItsEquals)
{
    TTimedItem a { 20, 'a' }, b { 10, 'b' }, c { 20, 'c' }, d { 30, 'd' }, e { 20, 'e' }, f { 5, 'f' };
    TTimedList list;
    for (TTimedItem* item : { &a, &b, &c, &d, &e, &f })
        list.Add(item);
    EXPECT_EQ(Tags(list), "fbecad");
    // The same object twice is kept twice; nothing is owned.
    EXPECT_EQ(list.Add(&d), 5);
    EXPECT_EQ(Tags(list), "fbecadd");
    // IndexOf finds the object itself, e, at position 2.
    EXPECT_EQ(list.IndexOf(&e), 2);
}

TEST(ListSorted, FindObjectFindsAnEqualItemByHalving)
{
    TTimedList list;
    const TTimedItem none { 1, 'x' };
    // An empty list gives -1.
    EXPECT_EQ(list.FindObject(&none), -1);
    std::vector<TTimedItem> items;
    // Times 6000 and 24000 repeat, so the search may land on any equal item; the test checks only
    // the time found.
    for (int time : { 0, 6000, 6000, 12000, 18000, 24000, 24000, 24000, 36000 })
        items.push_back({ time, 'i' });
    for (TTimedItem& item : items)
        list.Add(&item);
    for (int time : { 0, 6000, 12000, 18000, 24000, 36000 }) {
        const TTimedItem probe { time, 'p' };
        const int at = list.FindObject(&probe);
        ASSERT_GE(at, 0) << time;
        EXPECT_EQ(list[at]->Time, time);
    }
    // Probes below the first item, between items and above the last all give -1.
    for (int time : { -1, 3000, 30000, 40000 }) {
        const TTimedItem probe { time, 'p' };
        EXPECT_EQ(list.FindObject(&probe), -1) << time;
    }
}
