/*
 * Checks TOneArgumentFormat, which takes a text with exactly one printf-like specifier and formats
 * a single whole number, real or text with it. It runs under a German locale with EUR as currency.
 * Formats it cannot take, and values of the wrong kind, must throw EFormatError with one fixed
 * message. FormatValue evaluates an expression and formats its result by a given data kind. SetUp
 * sets locale and settings before each test and TearDown resets both, so later tests never see
 * them.
 */
#include "core/base/Globals.h"
#include "output/expr/prExpr.h"
#include "output/reports/OneArgumentFormat.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <variant>

namespace {

class OneArgumentFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The German locale gives a comma as decimal mark and a dot between thousands, as in
        // 1.234,50.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SetProgramSettings(nullptr);
        // Only the currency is changed; it becomes the suffix of every %m result.
        ChangeProgramSettings([](TSettings& s) { s.Currency = QStringLiteral("EUR"); });
    }
    void TearDown() override
    {
        SetProgramSettings(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    using TValue = std::variant<std::int64_t, double, QString>;
    // std::visit sends each variant alternative to the Format overload of its own type. An int64
    // thus takes the integer path and a QString the text path, and a mismatch throws from Format
    // itself.
    static QString Format(const QString& aFormat, const TValue& aValue)
    {
        const TOneArgumentFormat format = TOneArgumentFormat::Parse(aFormat);
        return std::visit([&](const auto& aArgument) { return format.Format(aArgument); }, aValue);
    }
};

// %f never groups thousands, while %n and %m do; %m also appends the currency after a space.
TEST_F(OneArgumentFormat, CatalogueFormatsAndTheOtherSpecifiersUnderAGermanLocale)
{
    struct TCase
    {
        const char* format;
        TValue value;
        const char* text;
    };
    const TCase cases[] = {
        // The catalogue, as the box dialog shows 1234.5 with each.
        { "%g", 1234.5, "1234,5" },
        { "%2.2f", 1234.5, "1234,50" },
        { "%2.2n", 1234.5, "1.234,50" },
        { "%2.2m", 1234.5, "1.234,50 EUR" },
        { "%2.2m", -1234.5, "-1.234,50 EUR" },
        { "%2.2m", -0.001, "0,00 EUR" },
        { "%n", 1234567.891, "1.234.567,89" },
        { "%.0m", 1234.0, "1.234 EUR" },
        { "%8.1f", 3.14159, "     3,1" },
        { "%-8.1f|", 3.14159, "3,1     |" },
        { "%e", 1234.5, "1,23450000000000E+003" },
        { "%.3e", -0.000123, "-1,23E-004" },
        { "%.4g", 1234567.0, "1,235E6" },
        { "%g", 0.00001, "1E-5" },
        { "Total: %2.2m (100%%)", 41.0, "Total: 41,00 EUR (100%)" },
        { "%d", std::int64_t(42), "42" },
        { "%5.3d", std::int64_t(-7), " -007" },
        { "%x", std::int64_t(255), "FF" },
        { "%u", std::int64_t(-1), "4294967295" },
        { "[%5s]", QStringLiteral("abc"), "[  abc]" },
        { "%.2s", QStringLiteral("abc"), "ab" },
        { "%S", QStringLiteral("Žižkov"), "Žižkov" },
        // A text without a specifier is itself, whatever the value.
        { "n/a", 3.5, "n/a" },
        { "", std::int64_t(1), "" },
    };
    // Worked cases: -0.001 at two decimals rounds to 0,00 and loses its sign; %u of -1 wraps to
    // 2^32 - 1 = 4294967295; %5.3d pads -7 to three digits and five places. The format is streamed
    // so a failing case names itself.
    for (const TCase& test : cases)
        EXPECT_EQ(Format(QString::fromUtf8(test.format), test.value), QString::fromUtf8(test.text))
            << test.format;
}

TEST_F(OneArgumentFormat, AnythingElseIsRefused)
{
    struct TCase
    {
        const char* format;
        TValue value;
    };
    const TCase cases[] = {
        { "%s%s", QStringLiteral("a") },
        { "%2.2f %2.2f", 1.0 },
        { "%", 1.0 },
        { "%2", 1.0 },
        { "%2.", 1.0 },
        { "%*d", std::int64_t(1) },
        { "%0:d", std::int64_t(1) },
        { "%p", std::int64_t(1) },
        { "%z", 1.0 },
        // A width or precision beyond any page is refused before anything is made of it.
        { "%999999999d", std::int64_t(1) },
        { "%.99999999999999999999f", 1.0 },
        { "%256s", QStringLiteral("a") },
        // The value must be of the specifier's kind.
        { "%d", 1.5 },
        { "%f", std::int64_t(2) },
        { "%s", 1.5 },
        { "%m", QStringLiteral("12") },
    };
    // Only EFormatError is caught, so any other exception escapes and fails the test.
    for (const TCase& test : cases) {
        try {
            const QString text = Format(QString::fromUtf8(test.format), test.value);
            // A text returned where a refusal was due is reported together with the format that
            // gave it.
            ADD_FAILURE() << test.format << " gave " << text.toStdString();
        } catch (const EFormatError& e) {
            // The message quotes the format exactly as written, for every kind of refusal.
            EXPECT_EQ(e.Message(),
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(test.format));
        }
    }
    // 255 is the largest width taken: %255s pads "a" to 255 characters, while %256s above is
    // refused.
    EXPECT_EQ(Format(QStringLiteral("%255s"), QStringLiteral("a")).size(), 255);
}

TEST_F(OneArgumentFormat, ValueOfAnExpressionByItsFormatKind)
{
    const TOneArgumentFormat money = TOneArgumentFormat::Parse(QStringLiteral("%2.2m"));
    const TOneArgumentFormat text = TOneArgumentFormat::Parse(QStringLiteral("<%s>"));
    // The expression is evaluated, then formatted by the kind given; as ftFloat both 7.5 and the
    // whole number 7 go through the money format.
    EXPECT_EQ(FormatValue(money, *CreateExpression(QStringLiteral("7 + 0.5")), TFormatDataType::ftFloat),
        "7,50 EUR");
    EXPECT_EQ(
        FormatValue(money, *CreateExpression(QStringLiteral("7")), TFormatDataType::ftFloat), "7,00 EUR");
    EXPECT_EQ(FormatValue(text, *CreateExpression(QStringLiteral("12")), TFormatDataType::ftText), "<12>");
    // The date kind gives an empty text rather than an error.
    EXPECT_EQ(FormatValue(money, *CreateExpression(QStringLiteral("7")), TFormatDataType::ftDate), "");
    // An integer kind with a real format, and a text that is no number, fail.
    EXPECT_THROW(
        FormatValue(money, *CreateExpression(QStringLiteral("7")), TFormatDataType::ftInteger), EFormatError);
    // 'x' is no number, so the failure comes from the expression as EExpression, not from the
    // format.
    EXPECT_THROW(
        FormatValue(money, *CreateExpression(QStringLiteral("'x'")), TFormatDataType::ftFloat), EExpression);
    // Parses and formats in one call, with the same German decimal comma.
    EXPECT_EQ(FormatWithOneArgument(QStringLiteral("%2.2f"), 1234.5), "1234,50");
}

} // namespace
