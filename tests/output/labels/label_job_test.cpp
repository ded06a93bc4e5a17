/*
 * Tests TLabelJob, which loads a competition snapshot from a temporary database and steps through
 * labels. Each label exposes its competitor or club, the content of every design box and its place
 * on the sheet. The fixture fills the database once per test, and Run builds and loads a job. Each
 * test then calls Next before reading Competitor, Club, Placement or BoxContent, and Rewind starts
 * a job over. Print conditions are turned into expression text by LabelConditionText. Conditional
 * images are read by ReadConditionalImageFile, which accepts only files inside the labels folder
 * and logs each refusal through the program log.
 */
#include "core/base/Exceptions.h"
#include "core/base/Globals.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "output/expr/prExpr.h"
#include "output/labels/LabelJob.h"
#include "support/TempCompetitionDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Collects what the program log receives while it lives.
class TLogCapture
{
public:
    // The previous global logger is stored before the global is switched. The destructor can then
    // put it back exactly.
    TLogCapture()
        : fLogger(false, ProgramLogLevels)
        , fPrevious(ProgramLogger)
    {
        // The sink keeps a reference to Lines. Lines is declared before fLogger, so it is
        // destroyed after the logger that owns the sink, and the reference never dangles.
        auto sink = std::make_unique<TSink>(Lines);
        fLogger.AddLogType(std::move(sink));
        ProgramLogger = &fLogger;
    }
    // Captures must end in the reverse order they began, or a stale logger would be put back as
    // the global.
    ~TLogCapture() { ProgramLogger = fPrevious; }
    // A copy would restore the global pointer a second time and would share a sink bound to the
    // original's Lines.
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    QStringList Lines;

private:
    class TSink : public TLogType
    {
    public:
        explicit TSink(QStringList& aLines)
            : TLogType(ProgramLogLevels)
            , fLines(aLines)
        {
        }
        // Every message is stored as one entry, so the tests can count refusals as lines.
        void LogMessage(const QString& aMessage) override { fLines.append(aMessage); }

    private:
        QStringList& fLines;
    };
    TLogger fLogger;
    TLogger* fPrevious;
};

// Builds a 6 by 2 image in one colour, encoded as PNG in memory. It is large enough for the tests'
// reads of pixels (0,0) and (1,1).
QByteArray PngBytes(QColor aColor)
{
    QImage image(6, 2, QImage::Format_RGB32);
    image.fill(aColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A three-stage competition (first starts 10:00, 10:30, 9:00): two clubs, one without a country,
// classes H21 (course A: 31, 32, 33) and m21e, and four entries: Jan, Eva and Petr O'Brien finished
// H21 in stage 1 in 1:00:00, 50:00 and 1:06:40, so Jan is second; Kim runs m21e.
class LabelJob : public ::testing::Test
{
protected:
    // Program settings are cleared before the rows go in, and TearDown clears them again, so no
    // test sees settings left by another. The expected texts fit first starts in seconds (36000 is
    // 10:00) and times in hundredths: Eva's StartTime1 of 6000 is 60 s after 10:00, giving
    // 10:01:00. A competition time of 360000 is 1:00:00. The doubled quote in 'O''Brien' is SQL
    // escaping for one apostrophe.
    void SetUp() override
    {
        SetProgramSettings(nullptr);
        for (const char* row : {
                 "insert into qrvCompetition (ID, CompetitionName, CompetitionPlace, Organizer, "
                 "NumberOfStages, "
                 "FirstStart1, FirstStart2, FirstStart3, DBVersion) values (1, 'Spring Cup', 'Brno', 'OK "
                 "Brno', 3, "
                 "36000, 37800, 32400, 406)",
                 "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Czechia', 'CZE')",
                 "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (10, 'OK "
                 "Žižkov', "
                 "'ZIZ', 1, 0)",
                 "insert into qrvClub (ID, LongName, ShortName, StartFeeType) values (11, 'Lost Club', 'LC', "
                 "0)",
                 "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2, Control3) values (20, "
                 "'A', 1, "
                 "'31', '32', '33')",
                 "insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 20)",
                 "insert into qrvCategory (ID, CategoryName) values (2, 'm21e')",
                 "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber, "
                 "ChipNumber1, "
                 "StartTime1, CompetitionTime1, FinishType1, StartFeeType, IsVacant) values (100, 'Jan', "
                 "'Novák', 10, "
                 "1, 5, 500100, 0, 360000, 1, 0, 0)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber, "
                 "StartTime1, "
                 "CompetitionTime1, FinishType1, StartFeeType, IsVacant) values (101, 'Eva', 'Malá', 11, 1, "
                 "150, "
                 "6000, 300000, 1, 0, 0)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, "
                 "CompetitionTime1, "
                 "FinishType1, StartFeeType, IsVacant) values (102, 'Petr', 'O''Brien', 1, 250, 400000, 1, "
                 "0, 0)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber, "
                 "StartFeeType, "
                 "IsVacant) values (103, 'Kim', 'Lee', 10, 2, 101, 0, 0)",
             })
            db.Exec(QString::fromUtf8(row));
        // Labels is the folder passed to every job and to ReadConditionalImageFile. Files put in
        // its parent, Folder, count as outside it.
        QDir(Folder.path()).mkdir(QStringLiteral("Labels"));
        Labels = QDir(Folder.path()).filePath(QStringLiteral("Labels"));
    }
    void TearDown() override { SetProgramSettings(nullptr); }

    // aPages of -1 loads without a page limit. Tests pass 1 to check that a one-page preview reads
    // fewer competitors.
    std::unique_ptr<TLabelJob> Run(const TLabelDesign& aDesign, int aStage = 1, int aPages = -1)
    {
        auto job = std::make_unique<TLabelJob>(aDesign, aStage, aPages, Labels);
        job->Load(*CompetitionDatabase, *CompetitionConnection);
        return job;
    }
    // The IDs that get a label, in sheet order.
    QList<int> Printed(const TLabelDesign& aDesign, int aPages = -1)
    {
        auto job = Run(aDesign, 1, aPages);
        QList<int> ids;
        while (job->Next())
            ids.append(job->Competitor() ? job->Competitor()->ID : job->Club()->ID);
        return ids;
    }
    // The returned reference lets a test set further fields, such as a fixed stage, on the box
    // just added.
    static TLabelBox& DataBox(TLabelDesign& aDesign, TBoxDataType aDataType)
    {
        TLabelBox& box = aDesign.AddBox();
        box.BoxType = lbtSimpleExpression;
        box.SimpleExpressionBoxDataType = aDataType;
        return box;
    }
    // Also used for conditional images: the caller switches BoxType afterwards, and the expression
    // then yields a file name.
    static TLabelBox& ExpressionBox(TLabelDesign& aDesign, const char* aExpression)
    {
        TLabelBox& box = aDesign.AddBox();
        box.BoxType = lbtAdvancedExpression;
        box.AdvancedExpression = QString::fromUtf8(aExpression);
        return box;
    }
    // arg fills both %1 places, so i = 0 gives ID 1000 with last name 'Runner 1000'. The extras
    // join H21 without club or start number.
    void AddCompetitors(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
            db.Exec(QStringLiteral(
                "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartFeeType, "
                "IsVacant) values (%1, 'Extra', 'Runner %1', 1, 0, 0)")
                        .arg(1000 + i));
    }

    // db creates the temporary competition database. Folder and everything written into it are
    // removed when the test ends.
    TempCompetitionDatabase db;
    QTemporaryDir Folder;
    QString Labels;
};

TEST_F(LabelJob, CompetitorLabelsShowEveryKindOfBox)
{
    TLabelDesign design;
    design.SortCompetitorsBy = cstLastName;
    // A box with only Text and no type set still yields a Text content.
    design.AddBox().Text = QStringLiteral("Spring Cup 2026");
    // The chip box is fixed to stage 1 and ignores the job's stage. Only Jan has ChipNumber1, so
    // the others show an empty text.
    TLabelBox& chip = DataBox(design, dtCompetitorChipNumber);
    chip.StageType = stFixed;
    chip.Stage = 1;
    DataBox(design, dtCompetitorStartTime); // the job's stage
    DataBox(design, dtCompetitorClubCountryShortName);
    // Numbers join strings with +, e.g. 'Lee, m21e #101' for Kim.
    ExpressionBox(design, "COMPETITOR_LAST_NAME + ', ' + COMPETITOR_CLASS + ' #' + COMPETITOR_START_NUMBER");
    TLabelBox& picture = design.AddBox();
    picture.BoxType = lbtImage;
    picture.Picture = TLabelPicture(TLabelPicture::pkPng, PngBytes(Qt::green));
    // Only start numbers above 140 name a file: Eva (150) and Petr (250). The others get an empty
    // name and a null image.
    TLabelBox& conditional = ExpressionBox(design, "if(COMPETITOR_START_NUMBER>140, 'gold.png', '')");
    conditional.BoxType = lbtConditionalImage;
    DataBox(design, dtCompetitorSplitTimes);
    // The conditional file must sit in the labels folder, where the job looks it up.
    QFile gold(QDir(Labels).filePath(QStringLiteral("gold.png")));
    ASSERT_TRUE(gold.open(QIODevice::WriteOnly));
    gold.write(PngBytes(QColor(255, 215, 0)));
    gold.close();

    auto job = Run(design);
    struct TExpected
    {
        int id;
        const char* chip;
        const char* start;
        const char* country;
        const char* line;
        bool gold;
        int splitCells;
    } expected[] = {
        { 103, "", "", "CZE", "Lee, m21e #101", false, 0 }, // no start: an empty split-times box
        { 101, "", "10:01:00", "", "Malá, H21 #150", true, 4 },
        { 100, "500100", "10:00:00", "CZE", "Novák, H21 #5", false, 4 },
        { 102, "", "", "", "O'Brien, H21 #250", true, 0 },
    };
    for (const TExpected& label : expected) {
        ASSERT_TRUE(job->Next());
        ASSERT_EQ(job->Competitor()->ID, label.id);
        std::vector<TLabelBoxContent> boxes;
        // Contents are taken in design order, so boxes[i] is the i-th box added above.
        for (const auto& box : design.ListOfBoxes)
            boxes.push_back(job->BoxContent(*box));
        EXPECT_EQ(boxes[0].Kind, TLabelBoxContentKind::Text);
        EXPECT_EQ(boxes[0].Text, "Spring Cup 2026");
        EXPECT_EQ(boxes[1].Text, label.chip) << label.id;
        EXPECT_EQ(boxes[2].Text, label.start) << label.id;
        EXPECT_EQ(boxes[3].Text, label.country) << label.id;
        EXPECT_EQ(boxes[4].Text, QString::fromUtf8(label.line));
        EXPECT_EQ(boxes[5].Kind, TLabelBoxContentKind::Picture);
        EXPECT_EQ(boxes[5].Image.pixelColor(0, 0), QColor(Qt::green));
        EXPECT_EQ(boxes[6].Kind, TLabelBoxContentKind::ConditionalImage);
        EXPECT_EQ(boxes[6].Text, label.gold ? "gold.png" : "");
        EXPECT_EQ(!boxes[6].Image.isNull(), label.gold) << label.id;
        if (label.gold)
            EXPECT_EQ(boxes[6].Image.pixelColor(1, 1), QColor(255, 215, 0));
        EXPECT_EQ(boxes[7].Kind, TLabelBoxContentKind::SplitTimes);
        EXPECT_EQ(int(boxes[7].Cells.size()), label.splitCells) << label.id;
    }
    EXPECT_FALSE(job->Next());
    EXPECT_EQ(job->LabelCount(), 4);
    // Four labels on four pages means the default design holds one label per page.
    EXPECT_EQ(job->PageCount(), 4);

    // A box evaluated through its run-time fields, as the designer's own drawing does.
    TLabelBox& box = *design.ListOfBoxes[4];
    // CompetitionLoader and CompetitorForExpression are the run-time fields a box evaluates
    // against. Pointing them at the job's snapshot lets GetDisplayText work without BoxContent.
    box.CompetitionLoader = &job->Snapshot();
    job->Snapshot().CompetitorForExpression = job->Snapshot().GetCompetitorByID(100);
    EXPECT_EQ(box.GetDisplayText(), "Novák, H21 #5");
}

TEST_F(LabelJob, ClubLabelsUseTheClubVocabularyOnly)
{
    TLabelDesign design;
    design.LabelsType = ltClubs;
    design.SortClubsBy = clstLongName;
    DataBox(design, dtClubLongName);
    DataBox(design, dtClubCountryLongName);
    ExpressionBox(design, "CLUB_SHORT_NAME + ' ' + COMPETITION_NAME");
    auto job = Run(design);
    // Club labels read no competitors at all.
    EXPECT_TRUE(job->Snapshot().ListOfCompetitors.empty());
    QStringList texts;
    while (job->Next()) {
        EXPECT_EQ(job->Competitor(), nullptr);
        for (const auto& box : design.ListOfBoxes)
            texts.append(job->BoxContent(*box).Text);
    }
    // Sorted by long name, Lost Club comes before OK Žižkov. Lost Club has no country, so its
    // country box is empty.
    EXPECT_EQ(
        texts, (QStringList { "Lost Club", "", "LC Spring Cup", "OK Žižkov", "Czechia", "ZIZ Spring Cup" }));

    TLabelBox& wrong = ExpressionBox(design, "COMPETITOR_FIRST_NAME");
    // The unknown identifier is caught only when the box is evaluated, not when the job loads or
    // moves to a label.
    job = Run(design);
    ASSERT_TRUE(job->Next());
    try {
        job->BoxContent(wrong);
        FAIL() << "a competitor name on a club label";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown identifier COMPETITOR_FIRST_NAME");
    }
    // A competitor label refuses club names, while the competition's work on both.
    TLabelDesign competitors;
    ExpressionBox(competitors, "CLUB_LONG_NAME");
    ExpressionBox(competitors, "COMPETITION_NAME");
    job = Run(competitors);
    ASSERT_TRUE(job->Next());
    EXPECT_THROW(job->BoxContent(*competitors.ListOfBoxes[0]), std::runtime_error);
    EXPECT_EQ(job->BoxContent(*competitors.ListOfBoxes[1]).Text, "Spring Cup");
    // A data type without catalogue entry has no expression to evaluate.
    DataBox(competitors, dtCompetitorStartNumberStr);
    // Evaluation of this box fails with EExpression, unlike the runtime_error raised for an
    // unknown identifier.
    EXPECT_THROW(job->BoxContent(*competitors.ListOfBoxes[2]), EExpression);
}

TEST_F(LabelJob, AResultSheetCountsPlacesOverTheWholeClass)
{
    // Jan is second of three finishers; his sheet is printed alone.
    for (const char* place : { "", "'Place ' + Competitor_One_Stage_Position(1)" }) {
        TLabelDesign design;
        // With the print condition off, only the ID list decides who is printed.
        design.ApplyPrintCondition = false;
        design.PrintType = ptPrintByID;
        design.ListOfIDsToPrint = { 100 };
        design.OpenType = olptPrintResultSheet;
        if (*place)
            ExpressionBox(design, place);
        else
            DataBox(design, dtCompetitorOneStagePosition);
        DataBox(design, dtCompetitorFirstName);
        // A place needs the whole class: Eva (50:00), Jan (1:00:00) and Petr (1:06:40) rank Jan
        // second.
        EXPECT_TRUE(design.NeedToLoadAllCompetitors());
        auto job = Run(design);
        ASSERT_TRUE(job->Next());
        EXPECT_EQ(job->Competitor()->ID, 100);
        EXPECT_EQ(job->BoxContent(*design.ListOfBoxes[0]).Text, *place ? "Place 2" : "2");
        EXPECT_EQ(job->BoxContent(*design.ListOfBoxes[1]).Text, "Jan");
        EXPECT_FALSE(job->Next()) << "only the listed competitor gets a sheet";
        // Kim's class is not read.
        EXPECT_EQ(job->Snapshot().ListOfCompetitors.size(), 3u);
    }

    // Without a place only the listed competitors are read; an empty list prints nothing.
    TLabelDesign names;
    names.PrintType = ptPrintByID;
    names.ListOfIDsToPrint = { 103, 101 };
    DataBox(names, dtCompetitorFirstName);
    auto job = Run(names);
    EXPECT_EQ(job->Snapshot().ListOfCompetitors.size(), 2u);
    // The listed order 103, 101 is not kept: H21 sorts before m21e.
    EXPECT_EQ(Printed(names), (QList<int> { 101, 103 })); // sorted by class name
    names.ListOfIDsToPrint.clear();
    // An empty ID list selects no one, not everyone.
    EXPECT_TRUE(Printed(names).isEmpty());
}

TEST_F(LabelJob, ALimitedPreviewLoadsOnlyWhatItsPagesHold)
{
    // The four fixture entries plus 45 extras make 49 competitors, 48 of them in H21.
    AddCompetitors(45);
    TLabelDesign design;
    design.Rows = 10;
    design.Columns = 4;
    DataBox(design, dtCompetitorLastName);
    // 10 rows by 4 columns hold 40 labels, so a one-page preview reads only 40 of the 49.
    auto preview = Run(design, 1, 1);
    EXPECT_EQ(preview->Snapshot().ListOfCompetitors.size(), 40u);
    int labels = 0;
    while (preview->Next())
        ++labels;
    EXPECT_EQ(labels, 40);
    EXPECT_EQ(preview->PageCount(), 1);
    EXPECT_EQ(Run(design, 1, -1)->Snapshot().ListOfCompetitors.size(), 49u);

    // A place needs the whole field, and a condition may skip any of them.
    DataBox(design, dtCompetitorOverallPosition);
    // An overall position ranks against everyone, so the page limit no longer reduces loading.
    EXPECT_EQ(Run(design, 1, 1)->Snapshot().ListOfCompetitors.size(), 49u);
    TLabelDesign conditional;
    conditional.Rows = 10;
    conditional.Columns = 4;
    conditional.ConditionOperand1 = dtCompetitorClass;
    conditional.ConditionOperator = opEquals;
    conditional.ConditionOperand2 = QStringLiteral("H21");
    auto limited = Run(conditional, 1, 1);
    // Any competitor may fail the condition, so all 49 are read. The 48 in H21 pass, and the page
    // still caps printing at 40.
    EXPECT_EQ(limited->Snapshot().ListOfCompetitors.size(), 49u);
    labels = 0;
    while (limited->Next())
        ++labels;
    EXPECT_EQ(labels, 40); // one page still
}

TEST_F(LabelJob, LabelsFillRowsThenPages)
{
    AddCompetitors(3); // seven in all
    TLabelDesign design;
    design.SortCompetitorsBy = cstNoSort;
    design.Rows = 2;
    design.Columns = 3;
    // Left is FirstLabelLeft + (column − 1) × (LabelWidth + HorizontalDistance), e.g. 500 + 2 ×
    // 6200 = 12900. Top is FirstLabelTop + (row − 1) × (LabelHeight + VerticalDistance), e.g. 700
    // + 4100 = 4800.
    design.FirstLabelLeft = 500;
    design.FirstLabelTop = 700;
    design.LabelWidth = 6000;
    design.LabelHeight = 4000;
    design.HorizontalDistance = 200;
    design.VerticalDistance = 100;
    auto job = Run(design);
    // Fields are Page, Row, Column, Left, Top. The seventh label starts page 2 back at the first
    // position.
    const TLabelPlacement expected[] = {
        { 1, 1, 1, 500, 700 },
        { 1, 1, 2, 6700, 700 },
        { 1, 1, 3, 12900, 700 },
        { 1, 2, 1, 500, 4800 },
        { 1, 2, 2, 6700, 4800 },
        { 1, 2, 3, 12900, 4800 },
        { 2, 1, 1, 500, 700 },
    };
    for (const TLabelPlacement& at : expected) {
        ASSERT_TRUE(job->Next());
        const TLabelPlacement& got = job->Placement();
        EXPECT_EQ(got.Page, at.Page);
        EXPECT_EQ(got.Row, at.Row);
        EXPECT_EQ(got.Column, at.Column);
        EXPECT_EQ(got.Left, at.Left);
        EXPECT_EQ(got.Top, at.Top);
    }
    EXPECT_FALSE(job->Next());
    EXPECT_EQ(job->PageCount(), 2);
    // A second drawing of the same job starts over.
    job->Rewind();
    ASSERT_TRUE(job->Next());
    EXPECT_EQ(job->Placement().Page, 1);
    EXPECT_EQ(job->Placement().Left, 500);
    EXPECT_EQ(job->LabelCount(), 1);

    // Six labels need no second page; objects that fail the condition take no place.
    design.ConditionOperand1 = dtCompetitorDatabaseID;
    design.ConditionOperator = opDoesNotEqual;
    design.ConditionOperand2 = QStringLiteral("101");
    job = Run(design);
    int labels = 0;
    // A skipped competitor leaves no gap: the remaining six fill columns 1, 2, 3 in turn on page
    // 1.
    while (job->Next()) {
        EXPECT_NE(job->Competitor()->ID, 101);
        EXPECT_EQ(job->Placement().Page, 1);
        EXPECT_EQ(job->Placement().Column, labels % 3 + 1);
        ++labels;
    }
    EXPECT_EQ(labels, 6);
    EXPECT_EQ(job->PageCount(), 1);
}

TEST_F(LabelJob, PrintConditions)
{
    struct TCase
    {
        TBoxDataType operand;
        TLabelExpressionOperator op;
        const char* value;
        const char* text;
        QList<int> printed;
    } cases[] = {
        { dtCompetitorClass, opBeginsWith, "m21", "Pos('M21',UPPER(COMPETITOR_CLASS))=1", { 103 } },
        { dtCompetitorStartNumber, opGreaterThan, "100", "COMPETITOR_START_NUMBER>100", { 101, 102, 103 } },
        { dtCompetitorStartNumber, opLessThanOrEqual, " 150 ", "COMPETITOR_START_NUMBER<=150",
            { 100, 101, 103 } },
        { dtCompetitorLastName, opEquals, "o'brien", "UPPER(COMPETITOR_LAST_NAME)='O''BRIEN'", { 102 } },
        { dtCompetitorClubShortName, opDoesNotContain, "z", "Pos('Z',UPPER(COMPETITOR_CLUB_SHORT_NAME))=0",
            { 101, 102 } },
        { dtCompetitorFirstName, opDoesNotBeginWith, "e", "Pos('E',UPPER(COMPETITOR_FIRST_NAME))<>1",
            { 100, 102, 103 } },
        { dtCompetitorClass, opContains, "21", "Pos('21',UPPER(COMPETITOR_CLASS))<>0",
            { 100, 101, 102, 103 } },
        { dtNone, opEquals, "whatever", "", { 100, 101, 102, 103 } },
    };
    for (const TCase& test : cases) {
        TLabelDesign design;
        design.ConditionOperand1 = test.operand;
        design.ConditionOperator = test.op;
        design.ConditionOperand2 = QString::fromLatin1(test.value);
        design.SortCompetitorsBy = cstCategoryName;
        // PrintVacants is on, so the vacancy flag does not affect which IDs are printed.
        design.PrintVacants = true;
        EXPECT_EQ(LabelConditionText(design), QString::fromLatin1(test.text));
        EXPECT_EQ(Printed(design), test.printed) << test.text;
        design.ApplyPrintCondition = false;
        // With the condition off, all four entries print whatever the condition says.
        EXPECT_EQ(Printed(design).size(), 4) << test.text;
    }

    // Club labels compare club values.
    TLabelDesign clubs;
    clubs.LabelsType = ltClubs;
    clubs.ConditionOperand1 = dtClubDatabaseId;
    clubs.ConditionOperator = opEquals;
    clubs.ConditionOperand2 = QStringLiteral("11");
    // The condition is checked against club fields, so only club 11 is printed.
    EXPECT_EQ(Printed(clubs), QList<int> { 11 });
}

TEST_F(LabelJob, BadConditionsStopTheJob)
{
    TLabelDesign design;
    design.ConditionOperand1 = dtCompetitorStartNumber;
    design.ConditionOperator = opGreaterThan;
    // A numeric operand must be a plain integer. Extra words, an empty value, exponent notation
    // and letters are all refused.
    for (const char* value : { "100 or 1=1", "", "1e3", "abc" }) {
        design.ConditionOperand2 = QString::fromLatin1(value);
        auto job = Run(design);
        try {
            // The error appears at the first Next, when the condition is evaluated, not when Run
            // loads the job.
            job->Next();
            FAIL() << value;
        } catch (const EExpression& e) {
            EXPECT_EQ(e.Message(), "Invalid integer value") << value;
        }
    }

    // Overall position is not in the operand catalogue, so evaluation fails with error number 9.
    design.ConditionOperand1 = dtCompetitorOverallPosition; // no operand entry
    auto job = Run(design);
    try {
        job->Next();
        FAIL() << "an operand that is not in the catalogue";
    } catch (const QRVBasicException& e) {
        EXPECT_EQ(e.ErrorNumber(), 9);
        EXPECT_EQ(e.Message(), " TLabelsPreviewForm.CheckCondition: No such operand in dictionary.");
    }

    // An operand without operator leaves nothing to evaluate.
    design.ConditionOperand1 = dtCompetitorClass;
    design.ConditionOperator = opNone;
    job = Run(design);
    // With opNone but an operand set, Next throws EExpression.
    EXPECT_THROW(job->Next(), EExpression);
}

TEST_F(LabelJob, ConditionalImagesComeOnlyFromTheLabelsFolder)
{
    const QDir labels(Labels);
    const auto write = [](const QString& aPath, const QByteArray& aBytes) {
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    };
    const QByteArray png = PngBytes(Qt::red);
    write(labels.filePath(QStringLiteral("inside.png")), png);
    labels.mkdir(QStringLiteral("medals"));
    write(labels.filePath(QStringLiteral("medals/gold.png")), png);
    write(QDir(Folder.path()).filePath(QStringLiteral("outside.png")), png);
    // link.png lies inside the labels folder but points outside it. alias.png points to a file
    // inside it.
    QFile::link(QDir(Folder.path()).filePath(QStringLiteral("outside.png")),
        labels.filePath(QStringLiteral("link.png")));
    QFile::link(labels.filePath(QStringLiteral("inside.png")), labels.filePath(QStringLiteral("alias.png")));
    // A FIFO named like an image must be refused, not read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(labels.filePath(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    labels.mkdir(QStringLiteral("folder.png"));
    QFile big(labels.filePath(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over MaxConditionalImageSize is refused, while exactly the limit in limit.png is
    // accepted. limit.png holds zeros, not PNG data, so its bytes are not compared below.
    ASSERT_TRUE(big.resize(MaxConditionalImageSize + 1));
    big.close();
    QFile limit(labels.filePath(QStringLiteral("limit.png")));
    ASSERT_TRUE(limit.open(QIODevice::WriteOnly));
    ASSERT_TRUE(limit.resize(MaxConditionalImageSize));
    limit.close();

    struct TCase
    {
        QString path;
        bool read;
    } cases[] = {
        { QStringLiteral("inside.png"), true },
        { QStringLiteral("medals/../medals/gold.png"), true },
        { labels.filePath(QStringLiteral("inside.png")), true },
        { QStringLiteral("alias.png"), true },
        { QStringLiteral("limit.png"), true },
        { QStringLiteral("../outside.png"), false },
        { QDir(Folder.path()).filePath(QStringLiteral("outside.png")), false },
        { QStringLiteral("link.png"), false },
        { QStringLiteral("pipe.png"), false },
        { QStringLiteral("folder.png"), false },
        { QStringLiteral("big.png"), false },
        { QStringLiteral("missing.png"), false },
        { QStringLiteral("/etc/passwd"), false },
    };
    for (const TCase& test : cases) {
        // A fresh capture per case, so each refusal must log exactly one line and each success
        // none.
        TLogCapture log;
        const std::optional<QByteArray> bytes = ReadConditionalImageFile(test.path, Labels);
        EXPECT_EQ(bytes.has_value(), test.read) << test.path.toStdString();
        EXPECT_EQ(log.Lines.size(), test.read ? 0 : 1) << test.path.toStdString();
        if (test.read && test.path != QLatin1String("limit.png"))
            EXPECT_EQ(*bytes, png);
    }

    // In a job: the picture is drawn from inside, nothing from outside, and it is logged.
    TLabelDesign design;
    // Eva (150) and Petr (250) name inside.png and get a picture. Jan and Kim name ../outside.png
    // and get none.
    TLabelBox& box = ExpressionBox(design, "if(COMPETITOR_START_NUMBER>140, 'inside.png', '../outside.png')");
    box.BoxType = lbtConditionalImage;
    TLogCapture log;
    auto job = Run(design);
    int drawn = 0;
    while (job->Next())
        drawn += job->BoxContent(box).Image.isNull() ? 0 : 1;
    EXPECT_EQ(drawn, 2);
    // Both Jan and Kim ask for the outside file, yet only one line is logged.
    ASSERT_EQ(log.Lines.size(), 1); // read once per job
    EXPECT_TRUE(log.Lines[0].contains(QStringLiteral("outside the labels folder")));
}

} // namespace
