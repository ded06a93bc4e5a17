/*
 * Tests that competitors are made automatically for chips the competition does not know. The first
 * test runs a table of cases against one competition and one seeded archive: each case empties the
 * tables, sets the auto-create switches and maybe some courses, calls AutoCreateData, and reads
 * the new competitor back through joins into a TCreated compared as a whole. The second test goes
 * through the readout processor instead. It checks that a stage-2 chip stays unknown, and that a
 * card too long for a course leaves no rows behind and is buffered. The same card cut to 70
 * punches is then created and evaluated.
 */
#include "core/base/biLogger.h"
#include "core/db/DBSchema.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluationData.h"
#include "support/CardBuilder.h"
#include "support/ReadoutCompetition.h"
#include "support/ScriptedReadoutWindow.h"
#include "timing/AutoCreate.h"
#include "timing/ReadoutProcessor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A seeded archive of known competitors (Archive.GDB in a temporary folder), open as the program's.
class TSeededArchive
{
public:
    TSeededArchive()
    {
        // The file lives in the temporary folder, so it is removed with the test's object.
        const QString file = fDir.path() + QStringLiteral("/Archive.GDB");
        CreateArchiveDatabase(file);
        // Opening sets the global ArchiveDatabase, which the auto-create code and the query below
        // use.
        OpenArchiveDatabase(file);
        const auto query = ArchiveDatabase->GetFirebirdQueryObject(nullptr, false, true);
        // The one archive competitor, with chip 8008, which the case "the archive knows the chip"
        // reads instead of the card's owner data.
        query->SetSQL("insert into Competitor (FirstName, LastName, ClubLongName, ClubShortName, "
                      "CountryLongName, CountryShortcut, SINumber) values ('Mojca', 'Kranjc', 'OK Alpha', "
                      "'ALP', 'Slovenia', 'SLO', 8008)");
        query->ExecSQL();
        query->Transaction()->Commit();
    }
    // The archive is closed in the body, before fDir is destroyed and deletes the file.
    ~TSeededArchive() { CloseArchiveDatabase(); }

private:
    QTemporaryDir fDir;
};

// Builds a card through MakeCard and fills the owner fields kept on the card-6 type. Empty names
// leave the card with no owner data, as the course cases use.
std::unique_ptr<TSICardData> Card6(int aNumber, std::initializer_list<std::pair<int, int>> aPunches,
    const QString& aFirst = {}, const QString& aLast = {}, const QString& aClub = {},
    const QString& aCountry = {})
{
    auto card = MakeCard(2, aPunches, 37200, 36060);
    card->CardNumber = QString::number(aNumber);
    auto& card6 = static_cast<TSICard6Data&>(*card);
    card6.FirstName = aFirst;
    card6.LastName = aLast;
    card6.Club = aClub;
    card6.Country = aCountry;
    return card;
}

// Keeps every logged message so a test can count the lines and check their text.
class TLogCapture : public TLogType
{
public:
    TLogCapture()
        : TLogType(ProgramLogLevels)
    {
    }
    void LogMessage(const QString& aMessage) override { Lines << aMessage; }
    QStringList Lines;
};

struct TCreated
{
    QString FirstName, LastName, Club, Country, CountryShort, Class, ClassCourse, OwnCourse, Controls;
    Variant Start;
    // Every field takes part in the comparison, so one wrong join fails the whole case with both
    // sides printed.
    bool operator==(const TCreated&) const = default;
};

// Lets gtest print a TCreated on a mismatch as one line of fields joined by " | ".
std::ostream& operator<<(std::ostream& aStream, const TCreated& aCreated)
{
    return aStream << QStringList { aCreated.FirstName, aCreated.LastName, aCreated.Club, aCreated.Country,
        aCreated.CountryShort, aCreated.Class, aCreated.ClassCourse, aCreated.OwnCourse, aCreated.Controls,
        aCreated.Start.toString() }
                          .join(" | ")
                          .toStdString();
}

} // namespace

TEST(AutoCreate, CompetitorsForUnknownChips)
{
    TReadoutCompetition competition;
    TSeededArchive archive;

    struct TCase
    {
        const char* Name;
        std::function<void(qrvCompetition&, TReadoutCompetition&)> Setup;
        std::unique_ptr<TSICardData> Card;
        TCreated Expected;
    };
    // Returns a Setup that sets the six switches in argument order. In the cases, slot 1 with
    // order 0 gives archive data for chip 8008, and order 1 gives the card's owner.
    const auto switches
        = [](int aCoursesAndClasses, int aClubs, int aEnabled1, int aOrder1, int aEnabled2, int aOrder2) {
              return [=](qrvCompetition& c, TReadoutCompetition&) {
                  c.Set_AutoCreateCoursesAndClasses = aCoursesAndClasses;
                  c.Set_AutoCreateClubsAndCountries = aClubs;
                  c.Set_AutoCreateDataEnabled1 = aEnabled1;
                  c.Set_AutoCreateDataOrder1 = aOrder1;
                  c.Set_AutoCreateDataEnabled2 = aEnabled2;
                  c.Set_AutoCreateDataOrder2 = aOrder2;
              };
          };
    std::vector<TCase> cases;
    cases.push_back({
        "both slots off: the card number is the first name, no club",
        switches(1, 1, 0, 0, 0, 1),
        Card6(9001, { { 31, 36300 } }, "Ana", "Novak", "OK Beta", "SLOVENIA"),
        { "9001", "", "", "", "", "Class 1", "Course 1", "", "31," },
    });
    cases.push_back({ "archive, then card: the archive lacks the chip, the card's owner data count",
        switches(1, 1, 1, 0, 1, 1), Card6(9002, { { 31, 36300 } }, "Ana", "Novak", "OK Beta", "SLOVENIA"),
        { "Ana", "Novak", "OK Beta", "SLOVENIA", "SLO", "Class 1", "Course 1", "", "31," } });
    cases.push_back({ "the archive knows the chip", switches(1, 1, 1, 0, 1, 1),
        Card6(8008, { { 31, 36300 } }, "Card", "Owner", "OK Gamma", "CROATIA"),
        { "Mojca", "Kranjc", "OK Alpha", "Slovenia", "SLO", "Class 1", "Course 1", "", "31," } });
    cases.push_back({ "clubs off: names but no club", switches(1, 0, 1, 1, 0, 0),
        Card6(9003, { { 31, 36300 } }, "Ana", "Novak", "OK Beta", "SLOVENIA"),
        { "Ana", "Novak", "", "", "", "Class 1", "Course 1", "", "31," } });
    // Setups that need courses apply switches first, then add their courses before the evaluation
    // context is loaded.
    cases.push_back({ "Course 1 and Course 3 exist: Course 2 and Class 2 are made",
        [&](qrvCompetition& c, TReadoutCompetition& db) {
            switches(1, 0, 0, 0, 0, 0)(c, db);
            db.AddCourse("Course 1", { "51" });
            db.AddCourse("Course 3", { "52" });
        },
        Card6(9004, { { 31, 36300 }, { 33, 36600 } }),
        { "9004", "", "", "", "", "Class 2", "Course 2", "", "31,33" } });
    cases.push_back({ "courses on competitors: the class has none, the competitor has it",
        [&](qrvCompetition& c, TReadoutCompetition& db) {
            switches(1, 0, 0, 0, 0, 0)(c, db);
            c.Set_CoursesType = 1;
        },
        Card6(9005, { { 31, 36300 } }), { "9005", "", "", "", "", "Class 1", "", "Course 1", "31," } });
    cases.push_back({ "a course the card runs completely, with its class",
        [&](qrvCompetition& c, TReadoutCompetition& db) {
            switches(1, 0, 0, 0, 0, 0)(c, db);
            // Short shares only 61 with the card, so Long, whose controls the card punched in
            // full, is the one chosen together with its class D21.
            db.AddCourse("Short", { "61", "69" });
            db.AddCategory("D21", db.AddCourse("Long", { "61", "62" }));
        },
        Card6(9006, { { 61, 36300 }, { 62, 36400 } }),
        { "9006", "", "", "", "", "D21", "Long", "", "61,62" } });
    cases.push_back({ "no course and courses and classes off: the class \"???\"", switches(0, 0, 0, 0, 0, 0),
        Card6(9007, { { 71, 36300 } }), { "9007", "", "", "", "", "???", "", "", "" } });
    cases.push_back({ "a course without controls matches every card",
        [&](qrvCompetition& c, TReadoutCompetition& db) {
            switches(1, 0, 0, 0, 0, 0)(c, db);
            db.AddCategory("Open", db.AddCourse("Open", {}));
        },
        Card6(9008, { { 81, 36300 } }), { "9008", "", "", "", "", "Open", "Open", "", "," } });

    // All cases share one competition and archive, so each one resets the tables it looks at.
    for (TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // Competitors go first, then classes and courses, then clubs and countries. Each table is
        // emptied before the tables it points at.
        for (const char* table : { "qrvCompetitor", "qrvCategory", "qrvCourse", "qrvClub", "qrvCountry" })
            competition.Exec(QStringLiteral("delete from ") + table);
        // Slovenia is inserted before every case, so the country count at the end shows whether
        // auto-create reused it.
        competition.Insert("qrvCountry", { { "LongName", "Slovenia" }, { "ShortName", "SLO" } });
        // A blank qrvCompetition carries only the switches the case sets; AutoCreateData takes
        // them from here, not from the database.
        qrvCompetition switchesOf;
        test.Setup(switchesOf, competition);
        // The context is loaded after Setup, so the courses just added are seen.
        const TCardEvaluationContext context = LoadCardEvaluationContext();
        const std::optional<int> id = AutoCreateData(*test.Card, 1, switchesOf, context);
        ASSERT_TRUE(id.has_value());
        TCreated created;
        // Binds the new ID as :p0. Where a join finds no row, the value converts to an empty
        // string, which is what the empty expected fields rely on.
        const auto text = [&](const QString& aSql) { return competition.Value(aSql, { *id }).toString(); };
        created.FirstName = text("select FirstName from qrvCompetitor where ID = :p0");
        created.LastName = text("select LastName from qrvCompetitor where ID = :p0");
        created.Club = text(
            "select c.LongName from qrvCompetitor p join qrvClub c on c.ID = p.ClubID where p.ID = :p0");
        created.Country
            = text("select n.LongName from qrvCompetitor p join qrvClub c on c.ID = p.ClubID join "
                   "qrvCountry n on n.ID = c.CountryID where p.ID = :p0");
        created.CountryShort
            = text("select n.ShortName from qrvCompetitor p join qrvClub c on c.ID = p.ClubID join "
                   "qrvCountry n on n.ID = c.CountryID where p.ID = :p0");
        created.Class
            = text("select k.CategoryName from qrvCompetitor p join qrvCategory k on k.ID = p.CategoryID "
                   "where p.ID = :p0");
        created.ClassCourse = text("select r.CourseName from qrvCompetitor p join qrvCategory k on k.ID = "
                                   "p.CategoryID join qrvCourse r on r.ID = k.CourseID1 where p.ID = :p0");
        created.OwnCourse = text("select r.CourseName from qrvCompetitor p join qrvCourse r on r.ID = "
                                 "p.CourseID1 where p.ID = :p0");
        // The own course wins over the class course. A missing second control shows as empty: one
        // control 31 gives "31,", and the course without controls gives ",".
        created.Controls
            = text("select coalesce(r.Control1, '') || ',' || coalesce(r.Control2, '') from "
                   "qrvCompetitor p join qrvCategory k on k.ID = p.CategoryID join qrvCourse r on "
                   "r.ID = coalesce(p.CourseID1, k.CourseID1) where p.ID = :p0");
        created.Start = competition.Competitor(*id, "StartTime1");
        // Start is set here because it is the same in every case and the case initialisers leave
        // it out.
        test.Expected.Start = 6000; // the card's start punch, a minute after the first start
        EXPECT_EQ(created, test.Expected);
        // The chip is stored as the integer of the card's number.
        EXPECT_EQ(competition.Competitor(*id, "ChipNumber1"), Variant(test.Card->CardNumber.toInt()));
        // One country of each name: an existing one is found, not made again.
        EXPECT_EQ(competition.Count("qrvCountry", "LongName = 'Slovenia'"), 1);
    }
}

TEST(AutoCreate, OnlyStageOneAndAllOrNothing)
{
    TReadoutCompetition competition(2);
    TSeededArchive archive;
    // The processor path takes its switches from the database, so they are set there.
    competition.Exec(
        "update qrvCompetition set Set_AutoCreateCompetitors = 1, Set_AutoCreateCoursesAndClasses = 1");
    TScriptedReadoutWindow window;
    window.Switches.SilentRead = true;
    TReadoutProcessor processor(window);

    // Stage 2: the chip stays unknown.
    processor.SetStage(2);
    competition.Exec("update qrvCompetition set FirstStart2 = 36000");
    // The call returns false on stage 2: no competitor is made, and the card goes to the buffer
    // with problem type 1.
    EXPECT_FALSE(processor.ProcessSICardReadout(*Card6(9101, { { 31, 36300 } }), itReadout, nullptr, -1));
    EXPECT_EQ(competition.Count("qrvCompetitor"), 0);
    EXPECT_EQ(competition.Count("qrvSIReadoutBuffer", "Stage = 2 and ProblemType = 1"), 1);

    // A card of 71 punches cannot be held by a course: nothing is made, and it is buffered.
    processor.SetStage(1);
    auto card = Card6(9102, {});
    card->NumberOfPunchedControls = 71;
    // Slots start at 1, giving controls 31 to 101 with one second between punches.
    for (int slot = 1; slot <= 71; ++slot) {
        card->PunchedControl[std::size_t(slot)] = 30 + slot;
        card->PunchedSeconds[std::size_t(slot)] = 36100 + slot;
    }
    TLogger logger(false, ProgramLogLevels);
    auto capture = std::make_unique<TLogCapture>();
    const TLogCapture& log = *capture;
    logger.AddLogType(std::move(capture));
    // The global logger is set only for the call and cleared before the local logger goes out of
    // scope.
    ProgramLogger = &logger;
    EXPECT_FALSE(processor.ProcessSICardReadout(*card, itReadout, nullptr, -1));
    ProgramLogger = nullptr;
    // Exactly one error line is expected, naming AutoCreateData.
    ASSERT_EQ(log.Lines.size(), 1);
    EXPECT_TRUE(log.Lines[0].contains("ERROR: TEditFinishTimesForm.AutoCreateData: "))
        << log.Lines[0].toStdString();
    // All or nothing: neither the competitor nor the course or class was kept.
    for (const char* table : { "qrvCompetitor", "qrvCategory", "qrvCourse" })
        EXPECT_EQ(competition.Count(table), 0) << table;
    EXPECT_EQ(competition.Count("qrvSIReadoutBuffer", "Stage = 1 and ProblemType = 1"), 1);

    // 70 punches are fine: the course, the class and the competitor are made and the card evaluated.
    card->NumberOfPunchedControls = 70;
    EXPECT_TRUE(processor.ProcessSICardReadout(*card, itReadout, nullptr, -1));
    EXPECT_EQ(
        competition.Value("select FinishType1 from qrvCompetitor where ChipNumber1 = 9102"), Variant(1));
    // The desk's last line is marked as an automatically created competitor.
    EXPECT_EQ(window.Lines.back().InputType, rlitAutoCreated);
}
