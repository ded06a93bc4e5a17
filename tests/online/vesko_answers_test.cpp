// Reading the online entry service's answers: the strict value readers and the competition list.
#include "core/base/Exceptions.h"
#include "online/ParseCompetitions.h"
#include "online/VeskoAnswers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(VeskoAnswers, ValuesConvertOnlyWhenTheWholeTextIsOne)
{
    struct TIntegerCase
    {
        const char* Text;
        std::optional<std::int32_t> Value;
    };
    for (const TIntegerCase& c : std::initializer_list<TIntegerCase> { { "12", 12 }, { "-3", -3 },
             { "+4", 4 }, { "007", 7 }, { "2147483647", 2147483647 }, { "-2147483648", -2147483647 - 1 },
             { "2147483648", std::nullopt }, { "", std::nullopt }, { " 1", std::nullopt },
             { "1 ", std::nullopt }, { "1e3", std::nullopt }, { "12.0", std::nullopt },
             { "0x10", std::nullopt }, { "-", std::nullopt }, { "\xD9\xA1", std::nullopt } }) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseVeskoInteger(QString::fromUtf8(c.Text)), c.Value);
    }

    struct TAmountCase
    {
        const char* Text;
        std::optional<double> Value;
    };
    for (const TAmountCase& c : std::initializer_list<TAmountCase> { { "12.50", 12.5 }, { "12", 12.0 },
             { "-0.5", -0.5 }, { ".5", 0.5 }, { "3.", 3.0 }, { "12,50", std::nullopt },
             { "1e3", std::nullopt }, { "inf", std::nullopt }, { "nan", std::nullopt }, { "", std::nullopt },
             { ".", std::nullopt }, { "1.2.3", std::nullopt }, { " 1", std::nullopt } }) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseVeskoAmount(QString::fromUtf8(c.Text)), c.Value);
    }

    struct TDateCase
    {
        const char* Text;
        QDate Value;
    };
    for (const TDateCase& c : std::initializer_list<TDateCase> { { "31.05.2024", QDate(2024, 5, 31) },
             { "1.2.2024", QDate(2024, 2, 1) }, { "29.02.2024", QDate(2024, 2, 29) }, { "29.02.2023", {} },
             { "2024-05-31", {} }, { "31.05.24", {} }, { "31.05.2024 10:00", {} }, { "", {} },
             { "a.b.cdef", {} } }) {
        SCOPED_TRACE(c.Text);
        const auto date = ParseVeskoDate(QString::fromUtf8(c.Text));
        EXPECT_EQ(date.value_or(QDate()), c.Value);
    }
}

TEST(VeskoAnswers, OnlyAWholeDocumentLoads)
{
    pugi::xml_document document;
    EXPECT_TRUE(LoadVeskoAnswer("<any><a>1</a></any>", document));
    EXPECT_STREQ(document.document_element().name(), "any");
    for (const char* text :
        { "", "not xml", "<any><a>1</a>", "<any><a>1</any>", "<?xml version=\"1.0\"?>" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LoadVeskoAnswer(text, document));
        EXPECT_FALSE(document.document_element());
    }
    // A document type's entities are not expanded.
    EXPECT_TRUE(LoadVeskoAnswer("<!DOCTYPE r [<!ENTITY x \"boom\">]><r><a>&x;</a></r>", document));
    EXPECT_NE(VeskoText(document.document_element().child("a")), QStringLiteral("boom"));
}

// A competition-list answer and what reading it gives: the list, or the error number and log line.
TEST(ParseCompetitions, ListErrorsAndLogLines)
{
    struct TCase
    {
        const char* Name;
        QByteArray Answer;
        int ExpectedError; // 0: none
        int ExpectedParam;
        QList<TCompetitionParseHelper> Expected;
        QString LogLine;
    };
    const auto competition = [](int aID, const char* aName, int aStages) {
        return TCompetitionParseHelper { aID, QString::fromUtf8(aName), aStages };
    };
    const QList<TCase> cases {
        { "two in answer order, any root name",
            "<list><competitions><c><id>9</id><name>Night &amp; "
            "Day</name><numberOfStages>2</numberOfStages></c>"
            "<competition><id>3</id><name>Šmarna gora</name><numberOfStages>1</numberOfStages></competition>"
            "</competitions></list>",
            0, 0, { competition(9, "Night & Day", 2), competition(3, "Šmarna gora", 1) }, {} },
        { "no children", "<r><competitions/></r>", 0, 0, {}, {} },
        { "no competitions element", "<r><other/></r>", 0, 0, {}, {} },
        { "error 1", "<anything><error><number>1</number><message>x</message></error></anything>", 6, 1, {},
            QStringLiteral(
                "INFO: ParseCompetitions: Error returned from Vesko API...error code=1, message=x") },
        { "error 7", "<r><error><number>7</number><message>odd</message></error><competitions/></r>", 6, 7,
            {}, QStringLiteral("error code=7, message=odd") },
        { "missing stages",
            "<r><competitions><c><id>1</id><name>A</name><numberOfStages>1</numberOfStages></c>"
            "<c><id>2</id><name>B</name></c></competitions></r>",
            5, 0, {}, QStringLiteral("FATAL ERROR: ParseCompetitions: Exception = ") },
        { "id not a number",
            "<r><competitions><c><id>x1</id><name>A</name><numberOfStages>1</numberOfStages></c></"
            "competitions></r>",
            5, 0, {}, QStringLiteral("FATAL ERROR: ParseCompetitions: Exception = ") },
        { "error number not a number", "<r><error><number>one</number><message>m</message></error></r>", 5, 0,
            {}, QStringLiteral("FATAL ERROR: ParseCompetitions: Exception = ") },
        { "not xml", "Service unavailable", 5, 0, {},
            QStringLiteral("FATAL ERROR: ParseCompetitions: Exception = ") },
        { "half xml", "<r><competitions><c><id>1</id><name>A</name><numberOfStages>1</numberOfStages></c>", 5,
            0, {}, QStringLiteral("FATAL ERROR: ParseCompetitions: Exception = ") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        std::optional<QRVBasicException> error;
        QList<TCompetitionParseHelper> list;
        try {
            list = ParseCompetitions(c.Answer);
        } catch (const QRVBasicException& e) {
            error = e;
        }
        EXPECT_EQ(error ? error->ErrorNumber() : 0, c.ExpectedError);
        if (error) {
            EXPECT_EQ(error->Param(), c.ExpectedParam);
            EXPECT_TRUE(list.isEmpty());
        }
        ASSERT_EQ(list.size(), c.Expected.size());
        for (int i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].ID, c.Expected[i].ID);
            EXPECT_EQ(list[i].Name, c.Expected[i].Name);
            EXPECT_EQ(list[i].NumStages, c.Expected[i].NumStages);
        }
        if (c.LogLine.isEmpty())
            EXPECT_TRUE(log.Lines().isEmpty()) << log.Text().toStdString();
        else
            EXPECT_TRUE(log.Text().contains(c.LogLine)) << log.Text().toStdString();
    }
}

} // namespace
