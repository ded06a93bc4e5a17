/*
 * Tests the expression parser and evaluator reached through CreateExpression: its grammar and
 * lexer limits, name lookup through a caller's callback, the type rules of operators and built-in
 * functions, arithmetic faults, depth limits and the float text format. A fake context resolves a
 * few names to literal nodes and records each lookup, so tests can see whether and how the
 * callback was asked. The helpers parse a text, read its type and text, and turn any thrown
 * exception into a message string that a table row can compare. ErrorOf covers both parsing and
 * evaluation, while ParseErrorOf stops after CreateExpression, so a row also shows at which stage
 * a message appears.
 */
#include "core/base/Exceptions.h"
#include "output/expr/prExpr.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

// Readable failures.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A record's names as the competitor vocabulary would offer them: plain values, a name with one
// integer argument, and a name the context refuses.
class TTestContext
{
public:
    // Counts the call and records the name and argument count before choosing, so the record also
    // covers calls that end in a throw. An unknown name returns null, which the parser reports as
    // "Unknown Identifier NAME".
    TExpressionPtr Resolve(const QString& name, const TParameterList* params)
    {
        ++Calls;
        LastName = name;
        // -1 marks a null list. A bare name passes no list, which tells it apart from a call with
        // arguments.
        LastCount = params ? params->Count() : -1;
        if (name == "COMPETITOR_LAST_NAME")
            return std::make_unique<TStringLiteral>(QStringLiteral("Novák"));
        if (name == "COMPETITOR_START_NUMBER")
            return std::make_unique<TIntegerLiteral>(StartNumber);
        if (name == "COMPETITOR_PAID_AMOUNT")
            return std::make_unique<TFloatLiteral>(12.5);
        if (name == "COMPETITOR_CHIP_RENTED")
            return std::make_unique<TBooleanLiteral>(true);
        // Needs exactly one argument and returns it times 1000, so "(1+1)" gives 2000. The
        // argument is read with GetAsInteger, whose own type error is an expression error rather
        // than one of the program errors numbered 7 and 8.
        if (name == "COMPETITOR_COMPETITION_TIME") {
            if (!params)
                throw QRVBasicException(7, QStringLiteral("No parameters."));
            if (params->Count() != 1)
                throw QRVBasicException(8, QStringLiteral("Invalid number of parameters."));
            return std::make_unique<TIntegerLiteral>(params->GetAsInteger(0) * 1000);
        }
        // A plain std exception, not one of the program's own types, so ErrorOf falls through to
        // its last handler and prefixes "other: ".
        if (name == "COMPETITOR_SECRET")
            throw std::runtime_error("Unknown identifier COMPETITOR_SECRET");
        return nullptr;
    }

    // Public so a test can change it between two parses of the same text; each fresh context
    // starts at 17.
    int StartNumber = 17;
    int Calls = 0;
    QString LastName;
    // Starts at -2, which neither a real count nor the -1 for a null list can produce, so an
    // unchanged value means Resolve never ran.
    int LastCount = -2;
};

// The type the tree reports and its text, taken from one tree so the two always belong together.
struct TResult
{
    TExprType type;
    QString text;
};

// Builds a fresh context on each call, so names always resolve with StartNumber 17. The type is
// read before the text, because braced initialisers are evaluated left to right.
TResult Evaluate(const QString& text)
{
    TTestContext context;
    const TExpressionPtr tree = CreateExpression(text, &TTestContext::Resolve, &context);
    EXPECT_NE(tree, nullptr);
    return { tree->ExprType(), tree->AsString() };
}

// The message of whatever the text raises, while parsing or while reading its text.
QString ErrorOf(const QString& text)
{
    // Reading the type and the text forces evaluation, so faults raised at run time surface here
    // as well as parse errors. Handlers are tried in order and the first match supplies the
    // message. The "convert: ", "program N: " and "other: " prefixes show which exception type
    // carried it.
    TTestContext context;
    try {
        const TExpressionPtr tree = CreateExpression(text, &TTestContext::Resolve, &context);
        tree->ExprType();
        tree->AsString();
    } catch (const EExpression& e) {
        return e.Message();
    } catch (const EConvertError& e) {
        return QStringLiteral("convert: ") + e.Message();
    } catch (const QRVBasicException& e) {
        return QStringLiteral("program %1: ").arg(e.ErrorNumber()) + e.Message();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

// Raised while parsing, before any evaluation.
QString ParseErrorOf(const QString& text)
{
    // Only the two exception types the parser raises for bad text are caught; anything else
    // escapes and fails the calling test. The tree is thrown away unread, so no evaluation can add
    // an error.
    TTestContext context;
    try {
        CreateExpression(text, &TTestContext::Resolve, &context);
    } catch (const EExpression& e) {
        return e.Message();
    } catch (const EConvertError& e) {
        return QStringLiteral("convert: ") + e.Message();
    }
    return QStringLiteral("parsed");
}

// One row of a value table: UTF-8 source text, the expected result type and the expected text of
// the result.
struct TValueCase
{
    const char* text;
    TExprType type;
    const char* value;
};

// Checks every row even after a failure, because each exception is turned into a recorded failure
// instead of ending the test. SCOPED_TRACE attaches the source text to any failure inside the
// loop.
void ExpectValues(std::initializer_list<TValueCase> cases)
{
    for (const TValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const TResult result = Evaluate(QString::fromUtf8(c.text));
            // Type names are compared rather than enum values, so a mismatch prints readable
            // words.
            EXPECT_EQ(ExprTypeName(result.type), ExprTypeName(c.type));
            EXPECT_EQ(result.text, QString::fromUtf8(c.value));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised " << e.what();
        }
    }
}

struct TErrorCase
{
    const char* text;
    const char* message;
};

// Defaults to ErrorOf. Passing ParseErrorOf instead asserts that each message is raised by the
// parser and not later.
void ExpectErrors(std::initializer_list<TErrorCase> cases, QString (*errorOf)(const QString&) = ErrorOf)
{
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.message));
    }
}

// One-letter names keep the tables narrow. CanReadAsFollowsTheTypeOrder shows the order String,
// Float, DateTime, Integer, Boolean, and a value reads as its own type and the ones before it.
constexpr TExprType S = TExprType::ttString;
constexpr TExprType F = TExprType::ttFloat;
constexpr TExprType D = TExprType::ttDateTime;
constexpr TExprType I = TExprType::ttInteger;
constexpr TExprType B = TExprType::ttBoolean;

} // namespace

TEST(ExpressionGrammar, PrecedenceAndAssociativity)
{
    // Worked cases: "1 OR 2 AND 4" is 1 OR (2 AND 4) = 1 OR 0 = 1, and "1 SHL 2 + 1" gives 5,
    // where 1 SHL 3 would give 8. Likewise "1 AND 0 = 0" is (1 AND 0) = 0, which is TRUE.
    ExpectValues({
        { "2^3^2", F, "64" }, // left-associative: (2^3)^2
        { "7-2-1", I, "4" },
        { "1-2-3", I, "-4" },
        { "2+3*4", I, "14" },
        { "(2+3)*4", I, "20" },
        { "2*3^2", F, "18" },
        { "24 DIV 4 DIV 3", I, "2" },
        { "-2^2", F, "4" }, // unary binds tighter: (-2)^2
        { "-2^3", F, "-8" },
        { "2^-1", F, "0.5" },
        { "--3", I, "3" },
        { "-+-3", I, "3" },
        { "1 AND 0 = 0", B, "TRUE" }, // comparisons bind weakest
        { "1 + 2 = 3", B, "TRUE" },
        { "NOT 0 = -1", B, "TRUE" }, // (NOT 0) = -1
        { "1 OR 2 AND 4", I, "1" }, // AND before OR
        { "6 XOR 3 * 1", I, "5" },
        { "1 SHL 2 + 1", I, "5" }, // (1 SHL 2) + 1
        { " \t\n1\r+ 2 ", I, "3" },
        { "1<2=TRUE", B, "TRUE" }, // relational chain, left to right
        { "((((1))))", I, "1" },
    });
}

TEST(ExpressionGrammar, OperatorWordsAreWholeWordsOfAnyCase)
{
    // Operator words match in any letter case. The integer forms are bitwise: 5 AND 3 = 1, 1 OR 2
    // = 3, NOT 0 = -1.
    ExpectValues({
        { "5 and 3", I, "1" },
        { "5 AnD 3", I, "1" },
        { "7 mod 4", I, "3" },
        { "not 0", I, "-1" },
        { "1 or 2", I, "3" },
        { "TRUE xor TRUE", B, "FALSE" },
    });
    // Words that only start like an operator are not split: "OR1" and "ANDY" lex as whole
    // identifiers. Where an operator or the end is expected, the message quotes the first
    // character of the token found there.
    ExpectErrors({
        { "1 AN 2", "A not appropriate" },
        { "1 ANDY 2", "A not appropriate" },
        { "OR1", "Unknown Identifier OR1" },
        { "ANDY", "Unknown Identifier ANDY" },
        { "1 2", "2 not appropriate" },
        { "TRUE(1)", "( not appropriate" },
        { "1 NOT 2", "N not appropriate" },
        { "1)", ") not appropriate" },
        { "'a' 'b'", "' not appropriate" },
        { "1 😀", "😀 not appropriate" },
    });
}

TEST(ExpressionGrammar, ParseMessages)
{
    // All of these are raised by CreateExpression itself. An operator where an operand belongs is
    // named by its enum name, for example opMult. IF is checked while parsing for three arguments
    // and a boolean condition, so "IF(1, 'a', 'b')" fails before any evaluation. A bare function
    // name reports the function in its canonical spelling, such as prInteger, whatever case was
    // typed. A number must begin with a digit, so ".5" is a syntax error.
    ExpectErrors(
        {
            { "", "Unexpected end of factor" },
            { "   ", "Unexpected end of factor" },
            { "1+", "Unexpected end of factor" },
            { "()", "Unexpected end of factor" },
            { "(1,2)", " ) expected" },
            { "(1", " ) expected" },
            { "((1)", " ) expected" },
            { "IF(TRUE, 1", "Incorrectly formed parameters" },
            { "UPPER('a' 'b')", "Incorrectly formed parameters" },
            { "COPY('abc', 1, )", "Unexpected end of factor" },
            { "UPPER()", "Unexpected end of factor" },
            { "*1", "opMult not allowed here" },
            { "1 + / 2", "opDivide not allowed here" },
            { "= 1", "opEq not allowed here" },
            { "<> 1", "opNEQ not allowed here" },
            { "1 + DIV", "opDiv not allowed here" },
            { "shr", "opShr not allowed here" },
            { ".5", "Syntax error" },
            { "#", "Syntax error" },
            { "é", "Syntax error" },
            { "NOT", "Unexpected end of factor" },
            { "FOO", "Unknown Identifier FOO" },
            { "foo_bar(1)", "Unknown Identifier FOO_BAR" },
            { "IF(1, 'a', 'b')", "Invalid parameters to If" },
            { "IF(TRUE, 'a')", "Invalid parameters to If" },
            { "IF", "Invalid parameters to If" },
            { "STRING", "Invalid parameter to STRING" },
            { "prinTeger", "Invalid parameter to prInteger" },
        },
        ParseErrorOf);
}

// Except for the IF checks above, mismatched types and argument counts still parse: COPY with two
// arguments fails only when it is read.
TEST(ExpressionGrammar, NothingElseIsCheckedWhileParsing)
{
    // Type and argument errors of functions and operators appear on evaluation.
    ExpectErrors({ { "SQRT('a')", "parsed" }, { "'a' - 1", "parsed" }, { "COPY('abc', 2)", "parsed" },
                     { "TRUE < FALSE", "parsed" }, { "NOT 2.0", "parsed" } },
        ParseErrorOf);
}

TEST(ExpressionLexer, NumberLiterals)
{
    // An exponent may carry a '-' but no '+'. "1." and "1.e2" are valid floats. A literal is
    // limited to 28 characters by its length alone, so 27 zeros and a 1 still parse. An
    // underflowing literal becomes 0.
    ExpectValues({
        { "1e5", F, "100000" },
        { "1E5", F, "100000" },
        { "1.5e-3", F, "0.0015" },
        { "1.", F, "1" },
        { "1.e2", F, "100" },
        { "2147483647", I, "2147483647" },
        { "0000000000000000000000000001", I, "1" }, // 28 characters
        { "1e-400", F, "0" },
        { "1.5+1", F, "2.5" },
    });
    // "2147483648" passes the lexer and then fails conversion. "-2147483648" fails the same way
    // because the minus is a unary operator applied to the literal, which must fit on its own. The
    // conversion message shows the text upper-cased, as in '1E400'.
    ExpectErrors(
        {
            { "1e+5", "Bad numeric format" },
            { "1.5.2", "Bad numeric format" },
            { "1e5.2", "Bad numeric format" },
            { "1e5e2", "Bad numeric format" },
            { "1e", "Bad numeric format" },
            { "1e-", "Bad numeric format" },
            { "1ex", "Bad numeric format" },
            { "00000000000000000000000000001", "Bad numeric format" }, // 29 characters
            { "2147483648", "convert: '2147483648' is not a valid integer value" },
            { "-2147483648", "convert: '2147483648' is not a valid integer value" },
            { "1e400", "convert: '1E400' is not a valid floating point value" },
        },
        ParseErrorOf);
}

TEST(ExpressionLexer, FloatLiteralsIgnoreTheLocale)
{
    // A default-constructed QLocale holds the current default, and it is restored before any check
    // runs, so a failing expectation cannot leave the German locale set for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TResult result = Evaluate(QStringLiteral("1.5 * 2.25"));
    const QString number = CreateExpression(QStringLiteral("1.5"))->AsString();
    QLocale::setDefault(saved);
    // Parsing always reads '.' as the decimal point, while the text of a float uses the default
    // locale's separator: 1.5 * 2.25 = 3.375 is shown as "3,375".
    EXPECT_EQ(result.text, QStringLiteral("3,375")); // shown with the locale's separator
    EXPECT_EQ(number, QStringLiteral("1,5"));
}

TEST(ExpressionLexer, HexLiterals)
{
    // Hex digits in either case form a 32-bit two's-complement value, so $FFFFFFFF is -1 and
    // $80000000 is the minimum.
    ExpectValues({
        { "$ff", I, "255" },
        { "$FF", I, "255" },
        { "$FFFFFFFF", I, "-1" },
        { "$80000000", I, "-2147483648" },
        { "$0000000012345678", I, "305419896" }, // leading zeros are not significant
        { "$10 + 1", I, "17" },
    });
    // Up to 255 characters after '$' are accepted and leading zeros do not count as significant
    // digits.
    const QString zeros255(255, QLatin1Char('0'));
    EXPECT_EQ(Evaluate("$" + zeros255).text, "0");
    // A bare '$', a non-hex character or a ninth significant digit, as in $123456789, all give the
    // same message.
    ExpectErrors({ { "$", "Invalid char in hex number" }, { "$g", "Invalid char in hex number" },
                     { "$123456789", "Invalid char in hex number" } },
        ParseErrorOf);
    // One more zero makes 256 characters, which is rejected by length alone. The 300 F digits also
    // report length rather than a ninth digit, so the length check wins.
    EXPECT_EQ(ParseErrorOf("$" + zeros255 + "0"), "Hex string too long");
    EXPECT_EQ(ParseErrorOf("$" + QString(300, QLatin1Char('F'))), "Hex string too long");
}

TEST(ExpressionLexer, StringLiterals)
{
    // Inside quotes a doubled quote stands for one quote, and the content is taken as written,
    // including an operator text like '1 + 2'.
    ExpectValues({
        { "'a''b'", S, "a'b" },
        { "'it''s'", S, "it's" },
        { "''''", S, "'" },
        { "''", S, "" },
        { "'Žluťoučký kůň'", S, "Žluťoučký kůň" },
        { "'1 + 2'", S, "1 + 2" },
    });
    // In "'abc''" the last two quotes are an escaped quote, so the literal never closes.
    EXPECT_EQ(ParseErrorOf("'abc"), "Unterminated string");
    EXPECT_EQ(ParseErrorOf("'abc''"), "Unterminated string");
    // The string content may hold at most 256 characters; 257 is rejected.
    const QString s256(256, QLatin1Char('x'));
    EXPECT_EQ(Evaluate("'" + s256 + "'").text, s256);
    EXPECT_EQ(ParseErrorOf("'" + s256 + "x'"), "String too long");
    EXPECT_EQ(ParseErrorOf("'" + s256 + "'''"), "String too long"); // a doubled quote counts as one
    // 255 x's plus an escaped quote make 256 characters, exactly at the limit.
    EXPECT_EQ(Evaluate("'" + QString(255, QLatin1Char('x')) + "'''").text.size(), 256);
}

TEST(ExpressionLexer, TheNulCharacterEndsTheText)
{
    // Whatever follows a NUL character is ignored, so this evaluates as "1+2".
    QString text = QStringLiteral("1+2");
    text += QChar(0);
    text += QStringLiteral("garbage");
    EXPECT_EQ(Evaluate(text).text, "3");
}

TEST(ExpressionLexer, NamesAreUpperCaseAndLimited)
{
    // Names are upper-cased before the callback sees them, so lookups need only upper-case
    // spellings.
    TTestContext context;
    CreateExpression(QStringLiteral("competitor_Start_number"), &TTestContext::Resolve, &context);
    EXPECT_EQ(context.LastName, "COMPETITOR_START_NUMBER");
    // A name may start with an underscore and may hold up to 255 characters; 256 gives "Identifier
    // too long" before any lookup.
    const QString name255 = QLatin1Char('_') + QString(254, QLatin1Char('a'));
    EXPECT_EQ(ParseErrorOf(name255), "Unknown Identifier " + name255.toUpper());
    EXPECT_EQ(ParseErrorOf(name255 + "a"), "Identifier too long");
}

TEST(ExpressionNames, BuiltInFunctionsWinOverTheCallbackInAnyCase)
{
    // The shared context lets the final check see that no built-in name, in any case, reached the
    // callback.
    TTestContext context;
    const auto valueOf = [&](const char* text) {
        return CreateExpression(QString::fromUtf8(text), &TTestContext::Resolve, &context)->AsString();
    };
    EXPECT_EQ(valueOf("upper('x')"), "X");
    EXPECT_EQ(valueOf("Upper('x')"), "X");
    EXPECT_EQ(valueOf("UPPER('x')"), "X");
    EXPECT_EQ(valueOf("printeger(2)"), "2");
    EXPECT_EQ(valueOf("PRINTEGER(2)"), "2");
    // PI shows 15 significant digits, the general format tested at the end of the file.
    EXPECT_EQ(valueOf("PI"), "3.14159265358979");
    EXPECT_EQ(valueOf("true"), "TRUE");
    EXPECT_EQ(context.Calls, 0);
}

TEST(ExpressionNames, CallbackWithAndWithoutArguments)
{
    TTestContext context;
    // A bare name passes a null list, recorded as -1.
    auto tree = CreateExpression(QStringLiteral("COMPETITOR_START_NUMBER"), &TTestContext::Resolve, &context);
    EXPECT_EQ(context.LastCount, -1); // no list at all
    EXPECT_EQ(tree->AsInteger(), 17);

    // The argument "1+1" arrives as a list of one entry whose integer value is 2, so the result is
    // 2 * 1000.
    tree = CreateExpression(
        QStringLiteral("COMPETITOR_COMPETITION_TIME(1+1)"), &TTestContext::Resolve, &context);
    EXPECT_EQ(context.LastCount, 1);
    EXPECT_EQ(tree->AsInteger(), 2000);

    tree = CreateExpression(QStringLiteral("if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')"),
        &TTestContext::Resolve, &context);
    EXPECT_EQ(tree->AsString(), "17");
    // With the start number set to -1 the condition is false, so IF takes the empty-string branch
    // and the text is empty.
    context.StartNumber = -1;
    tree = CreateExpression(QStringLiteral("if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')"),
        &TTestContext::Resolve, &context);
    EXPECT_EQ(tree->AsString(), "");

    // An argument list of one integer literal; PI alone is the function without a list.
    tree = CreateExpression(
        QStringLiteral("COMPETITOR_COMPETITION_TIME(3) + PI"), &TTestContext::Resolve, &context);
    // 3 * 1000 + PI = 3003.14159..., cut to 15 significant digits.
    EXPECT_EQ(tree->AsString(), "3003.14159265359");

    // A plain function object serves as well.
    tree = CreateExpression(
        QStringLiteral("X + 1"), [](const QString& name, const TParameterList*) -> TExpressionPtr {
            // A capture-less lambda needs no context argument; null for any other name keeps those
            // names unknown.
            return name == "X" ? std::make_unique<TIntegerLiteral>(41) : nullptr;
        });
    EXPECT_EQ(tree->AsInteger(), 42);
}

TEST(ExpressionNames, CallbackExceptionsPassThroughUnchanged)
{
    // Exceptions thrown by the callback reach the caller with their own type and text, even when
    // the name sits inside a larger expression. Errors from reading the callback's arguments are
    // expression errors from GetAsInteger.
    ExpectErrors({
        { "COMPETITOR_COMPETITION_TIME", "program 7: No parameters." },
        { "COMPETITOR_COMPETITION_TIME(1, 2)", "program 8: Invalid number of parameters." },
        { "COMPETITOR_COMPETITION_TIME('a')", "Cannot read String as prInteger" },
        { "COMPETITOR_COMPETITION_TIME(1.5)", "Cannot read Float as prInteger" },
        { "COMPETITOR_SECRET", "other: Unknown identifier COMPETITOR_SECRET" },
        { "1 + COMPETITOR_SECRET", "other: Unknown identifier COMPETITOR_SECRET" },
        { "COMPETITOR_UNKNOWN", "Unknown Identifier COMPETITOR_UNKNOWN" },
    });
    // Without a callback every other name is unknown.
    try {
        // With no callback, only built-in names resolve.
        CreateExpression(QStringLiteral("COMPETITOR_START_NUMBER"));
        ADD_FAILURE();
    } catch (const EExpression& e) {
        EXPECT_EQ(e.Message(), "Unknown Identifier COMPETITOR_START_NUMBER");
    }
}

TEST(ExpressionTypes, LowerTypeRule)
{
    // With mixed operands the type that comes earlier in the order wins and both sides are read as
    // it: 'a'+1 joins text, and 1+TRUE is the integer 2. Comparisons follow the same rule, so
    // '10'=10.0 compares "10" with "10". IF takes its type from the branch actually chosen.
    ExpectValues({
        { "'a'+1", S, "a1" },
        { "1+'a'", S, "1a" },
        { "'x'+1.5", S, "x1.5" },
        { "'x'+TRUE", S, "xTRUE" },
        { "1+2.5", F, "3.5" },
        { "1+TRUE", I, "2" },
        { "TRUE+1", I, "2" },
        { "2.5+TRUE", F, "3.5" },
        { "'10'=10", B, "TRUE" },
        { "'10'=10.0", B, "TRUE" }, // the float's text is 10
        { "'10.0'=10.0", B, "FALSE" },
        { "TRUE=1", B, "TRUE" },
        { "2.0=2", B, "TRUE" },
        { "IF(1 < 2, 'yes', 3)", S, "yes" },
        { "IF(1 > 2, 'yes', 3)", I, "3" },
    });
}

TEST(ExpressionTypes, OperatorsPerType)
{
    // String comparison is case-sensitive in code-unit order, so 'B' < 'a'. DIV truncates toward
    // zero and MOD takes the sign of the dividend: -7 DIV 2 = -3 and -7 MOD 2 = -1. Shift counts
    // wrap at 32, so 1 SHL 33 = 2, and SHR fills with zeros: -1 SHR 28 = 15. Integer arithmetic
    // wraps at 32 bits, 65536*65536 gives 0, and ^ always yields a float.
    ExpectValues({
        // String
        { "'ab'+'cd'", S, "abcd" },
        { "'abc' < 'abd'", B, "TRUE" },
        { "'B' < 'a'", B, "TRUE" },
        { "'a' = 'A'", B, "FALSE" },
        { "'a' <> 'A'", B, "TRUE" },
        { "'b' >= 'a'", B, "TRUE" },
        { "'a' <= 'a'", B, "TRUE" },
        { "'b' > 'ab'", B, "TRUE" },
        // Float
        { "1.5*2", F, "3" },
        { "3/2", F, "1.5" },
        { "1.5-2", F, "-0.5" },
        { "1.5+1.5", F, "3" },
        { "2.0^10", F, "1024" },
        { "-1.5", F, "-1.5" },
        { "+1.5", F, "1.5" },
        { "1.5 < 2", B, "TRUE" },
        { "1.5 >= 1.5", B, "TRUE" },
        { "0.1 + 0.2 = 0.3", B, "FALSE" },
        // Integer
        { "3 DIV 2", I, "1" },
        { "-7 DIV 2", I, "-3" },
        { "-7 MOD 2", I, "-1" },
        { "7 MOD -2", I, "1" },
        { "12 AND 10", I, "8" },
        { "12 OR 3", I, "15" },
        { "12 XOR 10", I, "6" },
        { "1 SHL 33", I, "2" },
        { "-1 SHR 28", I, "15" },
        { "1 SHL 31", I, "-2147483648" },
        { "NOT 0", I, "-1" },
        { "NOT 5", I, "-6" },
        { "6*7", I, "42" },
        { "2147483647+1", I, "-2147483648" }, // 32-bit wrap-around
        { "$80000000-1", I, "2147483647" },
        { "65536*65536", I, "0" },
        { "-$80000000", I, "-2147483648" },
        { "$80000000 DIV -1", I, "-2147483648" },
        { "$80000000 MOD -1", I, "0" },
        { "2^10", F, "1024" },
        { "3 <> 4", B, "TRUE" },
        { "3 > 4", B, "FALSE" },
        { "4 <= 4", B, "TRUE" },
        // Boolean
        { "NOT TRUE", B, "FALSE" },
        { "TRUE AND FALSE", B, "FALSE" },
        { "TRUE OR FALSE", B, "TRUE" },
        { "TRUE XOR FALSE", B, "TRUE" },
        { "TRUE = TRUE", B, "TRUE" },
        { "TRUE <> FALSE", B, "TRUE" },
        // Date-time compares as a number
        { "DATETIME(1) < DATETIME(2)", B, "TRUE" },
        { "DATETIME(2.5) = 2.5", B, "TRUE" },
    });
    // Type errors appear only on evaluation, with the operator's enum name and the operand type.
    // Booleans allow only = and <> among the comparisons.
    ExpectErrors({
        { "'a' - 1", "Operator opMinus incompatible with String" },
        { "'a' * 'b'", "Operator opMult incompatible with String" },
        { "NOT 'a'", "Operator opNot incompatible with String" },
        { "TRUE + TRUE", "Operator opPlus incompatible with Boolean" },
        { "-TRUE", "Operator opMinus incompatible with Boolean" },
        { "NOT 2.0", "Operator opNot incompatible with Float" },
        { "5.0 DIV 2", "Operator opDiv incompatible with Float" },
        { "1.5 AND 1", "Operator opAnd incompatible with Float" },
        { "TRUE * FALSE", "Operator opMult incompatible with Boolean" },
        { "DATETIME(1) + 1", "Operator opPlus incompatible with DateTime" },
        { "TRUE < FALSE", "cannot apply opLT to boolean operands" },
        { "TRUE >= FALSE", "cannot apply opGTE to boolean operands" },
        { "+'a'", "Cannot read String as String" },
    });
}

// A division by zero is placed in the second operand so that evaluating it would raise an error.
TEST(ExpressionTypes, ShortCircuitOfAndOr)
{
    // The second operand is not evaluated when the first decides.
    ExpectValues({
        { "FALSE AND (1/0 = 1)", B, "FALSE" },
        { "TRUE OR (1/0 = 1)", B, "TRUE" },
    });
    // XOR always needs both operands, so the division is evaluated and fails.
    EXPECT_EQ(ErrorOf("TRUE XOR (1/0 = 1)"), "Division by zero");
}

TEST(ExpressionTypes, GettersOfEachNodeKind)
{
    // Expected text of each getter for one expression. An error message stands in for the text
    // where the getter throws.
    struct TGetterCase
    {
        const char* text;
        const char* asString;
        const char* asFloat;
        const char* asInteger;
        const char* asBoolean;
        const char* asDateTime;
    };
    // Only expression errors become text; any other exception escapes and fails the test.
    const auto read = [](auto getter) -> QString {
        try {
            return getter();
        } catch (const EExpression& e) {
            return e.Message();
        }
    };
    // Every node kind is read through all five getters, including combinations that report an
    // internal parser error, so any change in these readings shows up as a mismatch. Casts keep
    // the value's own readings, as FLOAT(1) reads like the integer 1.
    const TGetterCase cases[] {
        { "'a'", "a", "Cannot read String as Float", "Cannot read String as prInteger",
            "Cannot read String as boolean", "Cannot read String as date" },
        { "2.5", "2.5", "2.5", "Cannot read Float as prInteger", "Cannot read Float as boolean",
            "Cannot read Float as date" },
        { "2.0", "2", "2", "Cannot read Float as prInteger", "Cannot read Float as boolean",
            "Cannot read Float as date" },
        { "7", "7", "7", "7", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "TRUE", "TRUE", "1", "1", "TRUE", "Cannot read Boolean as date" },
        { "-7", "-7", "-7", "-7", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "NOT 2", "-3", "-3", "-3", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "NOT FALSE", "TRUE", "1", "1", "TRUE", "Cannot read Boolean as date" },
        { "NOT 2.0", "Operator opNot incompatible with Float", "Operator opNot incompatible with Float",
            "Internal parser error. Code 6", "Cannot read Float as boolean",
            "Operator opNot incompatible with Float" },
        { "1 + 2", "3", "3", "3", "Internal parser error. Code 13", "Cannot read Integer as date" },
        { "1 AND 3", "1", "1", "1", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "1.5 + 1", "2.5", "2.5", "Cannot read Float as prInteger", "Internal parser error. Code 13",
            "Cannot read Float as date" },
        { "'a' + 'b'", "ab", "Cannot read String as Float", "Cannot read String as prInteger",
            "Internal parser error. Code 13", "Cannot read String as date" },
        { "TRUE AND FALSE", "FALSE", "0", "0", "FALSE", "Cannot read Boolean as date" },
        { "1 < 2", "TRUE", "1", "1", "TRUE", "Cannot read Boolean as date" },
        { "FLOAT(1)", "1", "1", "1", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "STRING(2.5)", "2.5", "2.5", "Cannot read Float as prInteger", "Cannot read Float as boolean",
            "Cannot read Float as date" },
        { "BOOLEAN(1)", "1", "1", "1", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "DATETIME(1)", "1", "1", "1", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "PRINTEGER(TRUE)", "TRUE", "1", "1", "TRUE", "Cannot read Boolean as date" },
        { "IF(TRUE, 2.5, 'x')", "2.5", "2.5", "Cannot read Float as prInteger",
            "Cannot read Float as boolean", "Cannot read Float as date" },
        { "TRUNC(2.7)", "2", "2", "2", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "SQRT(4)", "2", "2", "Cannot read Float as prInteger", "Cannot read Float as boolean",
            "Cannot read Float as date" },
        { "LENGTH('abc')", "3", "3", "3", "Cannot read Integer as boolean", "Cannot read Integer as date" },
        { "UPPER('a')", "A", "Cannot read String as Float", "Cannot read String as prInteger",
            "Cannot read String as boolean", "Cannot read String as date" },
    };
    // A fresh tree per row, so no reading can affect another row's results.
    for (const TGetterCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TExpressionPtr tree = CreateExpression(QString::fromUtf8(c.text));
        EXPECT_EQ(read([&] { return tree->AsString(); }), c.asString);
        EXPECT_EQ(read([&] { return FloatToText(tree->AsFloat()); }), c.asFloat);
        EXPECT_EQ(read([&] { return QString::number(tree->AsInteger()); }), c.asInteger);
        EXPECT_EQ(read([&] { return QString(tree->AsBoolean() ? "TRUE" : "FALSE"); }), c.asBoolean);
        EXPECT_EQ(read([&] { return FloatToText(tree->AsDateTime()); }), c.asDateTime);
    }
}

TEST(ExpressionTypes, CanReadAsFollowsTheTypeOrder)
{
    // An integer is readable as String, Float, DateTime and Integer but not Boolean, matching the
    // order behind the lower-type rule.
    const auto tree = CreateExpression(QStringLiteral("1"));
    EXPECT_TRUE(tree->CanReadAs(S));
    EXPECT_TRUE(tree->CanReadAs(F));
    EXPECT_TRUE(tree->CanReadAs(D));
    EXPECT_TRUE(tree->CanReadAs(I));
    EXPECT_FALSE(tree->CanReadAs(B));
    EXPECT_FALSE(CreateExpression(QStringLiteral("'a'"))->CanReadAs(F));
}

TEST(ExpressionTypes, ResultTypeTable)
{
    using enum TOperator;
    // Operators of one operand type that share a result type.
    struct TCase
    {
        TExprType operand;
        std::vector<TOperator> ops;
        TExprType result;
    };
    const std::vector<TOperator> relational { opEq, opNEQ, opLT, opGT, opLTE, opGTE };
    // Any operator and type pair not listed here must be rejected.
    const TCase table[] {
        { S, { opPlus }, S },
        { S, relational, B },
        { F, { opExp, opMult, opDivide, opPlus, opMinus }, F },
        { F, relational, B },
        { D, relational, B },
        { I, { opExp, opDivide }, F },
        { I, relational, B },
        { I, { opNot, opMult, opDiv, opMod, opAnd, opShl, opShr, opPlus, opMinus, opOr, opXor }, I },
        { B, { opNot, opAnd, opOr, opXor, opEq, opNEQ }, B },
    };
    for (TExprType type : { S, F, D, I, B }) {
        // Walks every operator from 0 up to opGTE, which assumes contiguous values with opGTE
        // last, so a new operator past it would go unchecked.
        for (int o = 0; o <= int(opGTE); ++o) {
            const TOperator op = TOperator(o);
            // Left empty when no row lists the pair, which selects the rejection branch.
            std::optional<TExprType> expected;
            for (const TCase& c : table)
                if (c.operand == type && std::find(c.ops.begin(), c.ops.end(), op) != c.ops.end())
                    expected = c.result;
            SCOPED_TRACE(OperatorName(op).toStdString() + " " + ExprTypeName(type).toStdString());
            if (expected) {
                EXPECT_EQ(ResultTypeOf(op, type), *expected);
            } else {
                try {
                    ResultTypeOf(op, type);
                    ADD_FAILURE();
                } catch (const EExpression& e) {
                    // The rejection message must name the operator and type exactly as
                    // OperatorName and ExprTypeName spell them.
                    EXPECT_EQ(e.Message(),
                        QStringLiteral("Operator %1 incompatible with %2")
                            .arg(OperatorName(op), ExprTypeName(type)));
                }
            }
        }
    }
}

TEST(ExpressionFunctions, MathFunctions)
{
    // ROUND rounds halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. TRUNC and ROUND
    // return integers, while ABS, INT and the other math functions return floats. FRAC and INT
    // keep the sign of their argument.
    ExpectValues({
        { "TRUNC(2.7)", I, "2" },
        { "TRUNC(-2.7)", I, "-2" },
        { "ROUND(2.5)", I, "2" },
        { "ROUND(3.5)", I, "4" },
        { "ROUND(-2.5)", I, "-2" },
        { "ROUND(2.6)", I, "3" },
        { "ROUND(7)", I, "7" },
        { "ABS(-3)", F, "3" },
        { "ABS(-2.5)", F, "2.5" },
        { "ARCTAN(1)*4", F, "3.14159265358979" },
        { "COS(0)", F, "1" },
        { "EXP(1)", F, "2.71828182845905" },
        { "FRAC(2.75)", F, "0.75" },
        { "FRAC(-2.75)", F, "-0.75" },
        { "INT(-2.75)", F, "-2" },
        { "LN(1)", F, "0" },
        { "PI", F, "3.14159265358979" },
        { "PI(1, 'x')", F, "3.14159265358979" }, // arguments ignored
        { "SIN(0)", F, "0" },
        { "SQR(1.5)", F, "2.25" },
        { "SQRT(16)", F, "4" },
        { "POWER(2, 10)", F, "1024" },
        { "POWER(-2, 3)", F, "-8" },
        { "POWER(0, 2)", F, "0" },
        { "0^0", F, "1" },
        { "ABS(TRUE)", F, "1" },
    });
    // ABS has a float type yet still reads as an integer when its argument is one, and the 32-bit
    // minimum stays unchanged.
    EXPECT_EQ(CreateExpression(QStringLiteral("ABS(-3)"))->AsInteger(), 3);
    EXPECT_EQ(CreateExpression(QStringLiteral("ABS(-$80000000)"))->AsInteger(), -2147483647 - 1);
    // Arity and argument types are checked when the function is read. ROUND of an IF is rejected
    // because IF might yield a string. A result beyond 32 bits, such as 1e10, is an overflow
    // rather than a wrap.
    ExpectErrors({
        { "SQRT('4')", "Invalid parameter to SQRT" },
        { "SQRT(1, 2)", "Invalid parameter to SQRT" },
        { "SQRT", "Invalid parameter to SQRT" },
        { "POWER(2)", "Invalid parameter to POWER" },
        { "POWER(2, '3')", "Invalid parameter to POWER" },
        { "TRUNC('1')", "Invalid parameter to TRUNC" },
        { "ROUND(IF(TRUE, 'a', 1))", "Invalid parameter to ROUND" },
        { "TRUNC(1e10)", "Integer overflow" },
        { "ROUND(2147483647.5)", "Integer overflow" },
    });
}

TEST(ExpressionFunctions, StringFunctions)
{
    // UPPER and LOWER leave accented letters unchanged, as shown. COPY counts from 1: a start
    // below 1 acts as 1, an overlong count stops at the end, and a count of 0 or less gives "".
    // POS is 1-based and case-sensitive, and returns 0 when nothing is found or the needle is
    // empty. Numbers are used through their text, so LENGTH(12.5) = 4. LENGTH counts UTF-16 units.
    ExpectValues({
        { "UPPER('abc Déf')", S, "ABC DéF" },
        { "LOWER('ABC ÉF')", S, "abc Éf" },
        { "UPPER(12)", S, "12" },
        { "COPY('abcdef', 2, 3)", S, "bcd" },
        { "COPY('abc', 0, 2)", S, "ab" },
        { "COPY('abc', -5, 2)", S, "ab" },
        { "COPY('abc', 2, 100)", S, "bc" },
        { "COPY('abc', 4, 1)", S, "" },
        { "COPY('abc', 1, 0)", S, "" },
        { "COPY('abc', 1, -1)", S, "" },
        { "COPY('abc', TRUE, 2)", S, "ab" },
        { "COPY(12345, 2, 2)", S, "23" },
        { "COPY('abc', 2, 2147483647)", S, "bc" },
        { "POS('b', 'abc')", I, "2" },
        { "POS('x', 'abc')", I, "0" },
        { "POS('', 'abc')", I, "0" },
        { "POS(3, 12345)", I, "3" },
        { "POS('B', 'abc')", I, "0" },
        { "LENGTH('')", I, "0" },
        { "LENGTH('Žluť')", I, "4" },
        { "LENGTH('😀')", I, "2" }, // UTF-16 units
        { "LENGTH(12.5)", I, "4" },
    });
    // COPY needs integer-readable start and count, so a float 1.0 or a string '2' is rejected.
    ExpectErrors({
        { "COPY('abc', 2)", "Invalid parameter to COPY" },
        { "COPY('abc', 1.0, 2)", "Invalid parameter to COPY" },
        { "COPY('abc', 1, '2')", "Invalid parameter to COPY" },
        { "UPPER('a', 'b')", "Invalid parameter to UPPER" },
        { "LOWER", "Invalid parameter to LOWER" },
        { "POS('a')", "Invalid parameter to POS" },
        { "LENGTH", "Invalid parameter to LENGTH" },
    });
}

TEST(ExpressionFunctions, CastsChangeTheTypeNotTheValue)
{
    // The cast sets the reported type, and with it the operator rules: STRING(1) + 1 joins text to
    // give "11". Extra arguments are ignored.
    ExpectValues({
        { "FLOAT(1)", F, "1" },
        { "STRING(1) + 1", S, "11" },
        { "STRING(1) = '1'", B, "TRUE" },
        { "PRINTEGER(TRUE) + 1", I, "2" },
        { "BOOLEAN(TRUE)", B, "TRUE" },
        { "FLOAT(1, 'ignored')", F, "1" },
    });
    EXPECT_DOUBLE_EQ(CreateExpression(QStringLiteral("FLOAT(1)"))->AsFloat(), 1.0);
    // The value under the cast keeps its own readings, so a float behind prInteger still cannot be
    // read as an integer.
    ExpectErrors({ { "prInteger(2.5) + 1", "Cannot read Float as prInteger" },
        { "BOOLEAN(1) AND TRUE", "Cannot read Integer as boolean" } });
}

TEST(ExpressionFunctions, ConditionalTakesTheChosenBranch)
{
    // The division by zero sits in the branch not taken, so it is never evaluated.
    ExpectValues({
        { "IF(TRUE, 1, 2)", I, "1" },
        { "IF(FALSE, 1, 2)", I, "2" },
        { "IF(1 = 1, 'a', 1/0)", S, "a" }, // the other branch is never evaluated
        { "IF(IF(TRUE, FALSE, TRUE), 'x', 'y')", S, "y" },
        { "IF(TRUE, 1, 2) + 0.5", F, "1.5" },
    });
    // Conditions made of conditions are evaluated once per node, not once per path.
    QString text = QStringLiteral("TRUE");
    // 60 nested levels: re-evaluating a condition along every path would take about 2^60 steps, so
    // the test ends in time only if each node is evaluated once.
    for (int i = 0; i < 60; ++i)
        text = QStringLiteral("IF(%1, TRUE, FALSE)").arg(text);
    EXPECT_EQ(Evaluate(text).text, "TRUE");
}

TEST(ExpressionFaults, ArithmeticFaultsAreExpressionErrors)
{
    // Floating faults become expression errors with a message instead of infinities or NaN, and
    // 0^-1 counts as division by zero. The last row relies on ErrorOf returning "no error" when
    // nothing throws.
    ExpectErrors({
        { "1 DIV 0", "Division by zero" }, { "1 MOD 0", "Division by zero" }, { "1 / 0", "Division by zero" },
        { "1.5 / 0.0", "Division by zero" }, { "LN(0)", "Logarithm of a non-positive number" },
        { "LN(-1)", "Logarithm of a non-positive number" },
        { "SQRT(-1)", "Square root of a negative number" },
        { "(-8)^(1/3)", "Fractional power of a non-positive number" },
        { "POWER(-2, 0.5)", "Fractional power of a non-positive number" }, { "0^-1", "Division by zero" },
        { "EXP(1000)", "Floating point overflow" }, { "1e300 * 1e300", "Floating point overflow" },
        { "10.0^400", "Floating point overflow" }, { "SQR(1e200)", "Floating point overflow" },
        { "1e308 + 1e308", "Floating point overflow" }, { "-1e308 - 1e308", "Floating point overflow" },
        { "1e-300 / 1e300 = 0", "no error" }, // underflow is plain zero
    });
    // A failed evaluation leaves the tree as it was.
    const auto tree = CreateExpression(QStringLiteral("IF(1 DIV 0 = 0, 1, 2)"));
    // Reading twice shows that the second evaluation fails with the same error as the first.
    EXPECT_THROW(tree->AsString(), EExpression);
    EXPECT_THROW(tree->AsString(), EExpression);
}

TEST(ExpressionFaults, DeepInputFailsCleanly)
{
    const int n = 100000;
    const QString message = QStringLiteral("Expression too deeply nested");
    // Each row nests in a different way — parentheses, unary signs, NOT, function arguments, IF,
    // and left-associative chains of +, = and ^ — and each must hit the depth limit with a message
    // instead of exhausting the stack.
    EXPECT_EQ(ParseErrorOf(QString(n, QLatin1Char('(')) + "1" + QString(n, QLatin1Char(')'))), message);
    EXPECT_EQ(ParseErrorOf(QString(n, QLatin1Char('(')) + "1"), message);
    EXPECT_EQ(ParseErrorOf(QString(n, QLatin1Char('-')) + "1"), message);
    EXPECT_EQ(ParseErrorOf(QString(n, QLatin1Char('+')) + "1"), message);
    EXPECT_EQ(ParseErrorOf(QString("NOT ").repeated(n) + "1"), message);
    EXPECT_EQ(ParseErrorOf(QString("UPPER(").repeated(n) + "'a'"), message);
    EXPECT_EQ(ParseErrorOf(QString("IF(TRUE,").repeated(n)), message);
    EXPECT_EQ(ParseErrorOf("1" + QString("+1").repeated(n)), message);
    EXPECT_EQ(ParseErrorOf("'a'" + QString("+'a'").repeated(n)), message);
    EXPECT_EQ(ParseErrorOf("1" + QString("=1").repeated(n)), message);
    EXPECT_EQ(ParseErrorOf("2" + QString("^2").repeated(n)), message);

    // The limit itself: the deepest accepted trees evaluate and free cleanly.
    const int limit = MaxExpressionDepth;
    // limit-1 unary minus signs over one literal make a tree exactly at the limit; one sign more
    // is rejected, so the literal counts as one level.
    EXPECT_EQ(Evaluate(QString(limit - 1, QLatin1Char('-')) + "1").text, "-1");
    EXPECT_EQ(ParseErrorOf(QString(limit, QLatin1Char('-')) + "1"), message);
    // limit ones joined by + give limit as their sum, and one more term is rejected.
    EXPECT_EQ(Evaluate("1" + QString("+1").repeated(limit - 1)).text, QString::number(limit));
    EXPECT_EQ(ParseErrorOf("1" + QString("+1").repeated(limit)), message);
    EXPECT_EQ(
        Evaluate(QString("UPPER(").repeated(limit - 2) + "'a'" + QString(limit - 2, QLatin1Char(')'))).text,
        "A");

    // Depths a person writes stay well inside the limit.
    EXPECT_EQ(Evaluate(QString(100, QLatin1Char('(')) + "1" + QString(100, QLatin1Char(')'))).text, "1");
    // 201 ones summed left to right give 201.
    EXPECT_EQ(Evaluate("1" + QString("+1").repeated(200)).text, "201");
    // An even number of minus signs cancels out, leaving 1.
    EXPECT_EQ(Evaluate(QString(100, QLatin1Char('-')) + "1").text, "1");
}

TEST(ExpressionFaults, ConstructorsRejectWrongOperators)
{
    // Returns the expression error's message, or an empty string when nothing was thrown.
    const auto messageOf = [](auto make) -> QString {
        try {
            make();
        } catch (const EExpression& e) {
            return e.Message();
        }
        return {};
    };
    const auto one = [] { return std::make_unique<TIntegerLiteral>(1); };
    // Each node constructor checks that its operator belongs to its kind, so a misused operator
    // fails when the node is built, not when it is read.
    EXPECT_EQ(messageOf([&] { TUnaryOp(TOperator::opMult, one()); }), "opMult is not simple unary operator");
    EXPECT_EQ(messageOf([&] { TBinaryOp(TOperator::opNot, one(), one()); }),
        "opNot is not a simple binary operator");
    EXPECT_EQ(
        messageOf([&] { TBinaryOp(TOperator::opLT, one(), one()); }), "opLT is not a simple binary operator");
    EXPECT_EQ(messageOf([&] { TRelationalOp(TOperator::opPlus, one(), one()); }),
        "opPlus is not relational operator");
    // A cast with no argument builds and fails only when read, reporting the target function's
    // name.
    EXPECT_EQ(
        messageOf([&] { TTypeCast(nullptr, TExprType::ttFloat).AsFloat(); }), "Invalid parameter to FLOAT");
    // An empty parameter list gives an index error that names the index.
    EXPECT_EQ(messageOf([&] { TParameterList().GetParam(0); }), "List index out of bounds (0)");
}

TEST(ExpressionText, FloatsInGeneralFormat)
{
    struct TCase
    {
        double value;
        const char* text;
    };
    // Up to 15 significant digits, trailing zeros dropped. Exponent form with 'E' is used from
    // 1E15 upward and below 0.0001, so 1e14 prints in full while 1e15 does not. Rounding to 15
    // digits makes 0.1 + 0.2 read "0.3".
    const TCase cases[] {
        { 0, "0" },
        { 1.5, "1.5" },
        { -1.5, "-1.5" },
        { 0.1 + 0.2, "0.3" },
        { 1.0 / 3, "0.333333333333333" },
        { 2.0 / 3, "0.666666666666667" },
        { 123456789012345.0, "123456789012345" },
        { 1234567890123456.0, "1.23456789012346E15" },
        { 1e15, "1E15" },
        { 1e20, "1E20" },
        { 0.0001, "0.0001" },
        { 0.00001, "1E-5" },
        { 1.5e-7, "1.5E-7" },
        { -2.5e-10, "-2.5E-10" },
        { 100, "100" },
        { 1e14, "100000000000000" },
        { 0.001234, "0.001234" },
    };
    // Streaming the value names the failing case in the output.
    for (const TCase& c : cases)
        EXPECT_EQ(FloatToText(c.value), QString::fromLatin1(c.text)) << c.value;
}
