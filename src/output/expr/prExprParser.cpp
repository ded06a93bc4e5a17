/*
 * Turns expression text into a tree of expression nodes by recursive descent. CreateExpression
 * cuts the text at its first NUL and hands it to a TParser, whose Parse runs Level0 through Level3
 * down to Factor, each level taking its operands from the next tighter one. Factor reads unary
 * operators, literals, parenthesised subexpressions and names. A name becomes a built-in node
 * through CreateFunction, otherwise whatever the caller's callback returns, otherwise an error.
 * Two limits share MaxExpressionDepth: DepthGuard counts the parser's own recursion, and the
 * height carried in Parsed counts the tree that the loops build.
 */
#include "output/expr/prExpr.h"

#include <charconv>
#include <optional>

namespace {

constexpr int MaxStringLength = 256;
constexpr int MaxNumberLength = 28;
constexpr int MaxHexDigits = 256;
constexpr int MaxNameLength = 255;

[[noreturn]] void Fail(const QString& message)
{
    throw EExpression(message);
}
[[noreturn]] void Fail(const char* message)
{
    throw EExpression(QString::fromLatin1(message));
}

// The character tests and ToUpper cover ASCII only, so names and numbers are made of ASCII
// characters and names compare case-insensitively only for ASCII letters.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsNameChar(char16_t c)
{
    return IsLetter(c) || IsDigit(c) || c == u'_';
}
char16_t ToUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Gives the digit's value 0..15 in either case, or -1 for any other character; HexLiteral takes -1
// as the end of the literal.
int HexValue(char16_t c)
{
    if (IsDigit(c))
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// A parsed node with the height of its tree, so that a long operator chain is refused before it
// becomes a tree too deep to evaluate or free.
struct Parsed
{
    TExpressionPtr node;
    int height = 1;
};

// Height of a node over a child of childHeight, refused once the child already reaches
// MaxExpressionDepth; in Combine, children of heights 3 and 5 give 6.
int Height(int childHeight)
{
    if (childHeight >= MaxExpressionDepth)
        Fail("Expression too deeply nested");
    return childHeight + 1;
}

class TParser
{
public:
    TParser(QStringView text, const TIdentifierFunction& callback)
        : p(text.utf16())
        , end(text.utf16() + text.size())
        , fCallback(callback)
    {
    }

    // Level0 stops at the first character it cannot use, so anything left over is an error: for "1
    // 2" it stops at "2" and the message is "2 not appropriate".
    TExpressionPtr Parse()
    {
        Parsed result = Level0();
        if (p != end) {
            // Whole characters, also beyond the basic plane.
            qsizetype length = 1;
            if (QChar::isHighSurrogate(*p) && p + 1 != end && QChar::isLowSurrogate(p[1]))
                length = 2;
            Fail(QString::fromUtf16(p, length) + QStringLiteral(" not appropriate"));
        }
        return std::move(result.node);
    }

private:
    // Cursor into the text; each reader advances it past what it has consumed.
    const char16_t* p;
    const char16_t* const end;
    // Held by reference, so the callback must outlive the parser, as it does in CreateExpression
    // where the parser lives for one call.
    const TIdentifierFunction& fCallback;
    // Number of Factor frames currently active, kept by DepthGuard.
    int fDepth = 0;

    void SkipWhitespace()
    {
        // Every code from 1 through 32 counts as white space, control characters included; code 0
        // cannot occur because CreateExpression cuts the text there.
        while (p != end && *p >= 1 && *p <= 32)
            ++p;
    }

    // The operator at the current position and its length in characters, or none.
    std::optional<TOperator> PeekOperator(int& length) const
    {
        using enum TOperator;
        if (p == end)
            return std::nullopt;
        // A symbol is one character unless a two-character form follows: "<=", "<>" and ">=" take
        // two, a lone "<" or ">" takes one.
        length = 1;
        switch (*p) {
        case u'*':
            return opMult;
        case u'+':
            return opPlus;
        case u'-':
            return opMinus;
        case u'/':
            return opDivide;
        case u'^':
            return opExp;
        case u'=':
            return opEq;
        case u'<':
            if (p + 1 != end && p[1] == u'=') {
                length = 2;
                return opLTE;
            }
            if (p + 1 != end && p[1] == u'>') {
                length = 2;
                return opNEQ;
            }
            return opLT;
        case u'>':
            if (p + 1 != end && p[1] == u'=') {
                length = 2;
                return opGTE;
            }
            return opGT;
        default:
            break;
        }
        // Operator words count only as whole words of two or three characters: ANDY and OR1 are
        // names.
        char word[4];
        int n = 0;
        // Up to four name characters are read so that a fourth one can reject the word; they are
        // ASCII, so narrowing them to char keeps them intact.
        while (n < 4 && p + n != end && IsNameChar(p[n])) {
            word[n] = char(ToUpper(p[n]));
            ++n;
        }
        // As a result, a two- or three-letter name such as OR or div is always taken as an
        // operator and can never be an identifier.
        if (n < 2 || n > 3)
            return std::nullopt;
        length = n;
        const std::string_view w(word, size_t(n));
        if (w == "OR")
            return opOr;
        if (w == "NOT")
            return opNot;
        if (w == "DIV")
            return opDiv;
        if (w == "MOD")
            return opMod;
        if (w == "AND")
            return opAnd;
        if (w == "SHL")
            return opShl;
        if (w == "SHR")
            return opShr;
        if (w == "XOR")
            return opXor;
        return std::nullopt;
    }

    template <class TNode> static Parsed Combine(TOperator op, Parsed left, Parsed right)
    {
        const int height = Height(std::max(left.height, right.height));
        return { std::make_unique<TNode>(op, std::move(left.node), std::move(right.node)), height };
    }

    // One binary level: operands of the next level joined left to right by the level's operators.
    template <class TNode, class IsLevelOperator>
    Parsed Level(Parsed (TParser::*next)(), IsLevelOperator isLevelOperator)
    {
        Parsed left = (this->*next)();
        for (;;) {
            SkipWhitespace();
            int length = 0;
            const std::optional<TOperator> op = PeekOperator(length);
            // An operator of another level, or none at all, ends this level and is left for a
            // looser level or for Parse.
            if (!op || !isLevelOperator(*op))
                return left;
            p += length;
            // The new node becomes the left operand, so a chain groups to the left: 8-3-2 is
            // (8-3)-2 = 3, and 2^3^2 is (2^3)^2.
            left = Combine<TNode>(*op, std::move(left), (this->*next)());
        }
    }

    Parsed Level0()
    {
        // Loosest level: comparisons join whole Level1 results, so 1+2 < 4 compares 3 with 4.
        return Level<TRelationalOp>(&TParser::Level1, [](TOperator op) { return IsRelationalOperator(op); });
    }

    // Additive level, looser than Level2, so 1+2*3 parses as 1+(2*3).
    Parsed Level1()
    {
        return Level<TBinaryOp>(&TParser::Level2, [](TOperator op) {
            using enum TOperator;
            return op == opPlus || op == opMinus || op == opOr || op == opXor;
        });
    }

    Parsed Level2()
    {
        return Level<TBinaryOp>(&TParser::Level3, [](TOperator op) {
            using enum TOperator;
            return op == opMult || op == opDivide || op == opDiv || op == opMod || op == opAnd || op == opShl
                || op == opShr;
        });
    }

    // ^ binds tightest of the binary operators, so 2*3^2 is 2*(3^2).
    Parsed Level3()
    {
        return Level<TBinaryOp>(&TParser::Factor, [](TOperator op) { return op == TOperator::opExp; });
    }

    // Every nesting (parentheses, arguments, unary operators) passes through here, so this bounds
    // the parser's own recursion.
    struct DepthGuard
    {
        explicit DepthGuard(int& depth)
            : fDepth(depth)
        {
            // The counter is undone before throwing because the destructor does not run for an
            // object whose constructor throws.
            if (++fDepth > MaxExpressionDepth) {
                --fDepth;
                Fail("Expression too deeply nested");
            }
        }
        ~DepthGuard() { --fDepth; }
        int& fDepth;
    };

    Parsed Factor()
    {
        DepthGuard guard(fDepth);
        SkipWhitespace();
        int length = 0;
        // An operator at the start of a factor must be unary, and only NOT, + and - are. The
        // operand is a single Factor, so -2^2 is (-2)^2.
        if (const std::optional<TOperator> op = PeekOperator(length)) {
            if (*op != TOperator::opNot && *op != TOperator::opPlus && *op != TOperator::opMinus)
                Fail(OperatorName(*op) + QStringLiteral(" not allowed here"));
            p += length;
            Parsed operand = Factor();
            // A unary chain such as ---1 recurses through Factor and also adds one to the height
            // for each operator.
            const int height = Height(operand.height);
            return { std::make_unique<TUnaryOp>(*op, std::move(operand.node)), height };
        }
        if (p == end)
            Fail("Unexpected end of factor");
        const char16_t c = *p;
        // Literals are leaves and get the default height of 1.
        if (c == u'$')
            return { HexLiteral() };
        if (c == u'\'')
            return { StringLiteral() };
        if (IsDigit(c))
            return { NumberLiteral() };
        if (c == u'(') {
            ++p;
            // Parentheses restart at the loosest level; the inner height passes through unchanged
            // because no node is added.
            Parsed inner = Level0();
            SkipWhitespace();
            if (p == end || *p != u')')
                Fail(" ) expected");
            ++p;
            return inner;
        }
        if (IsLetter(c) || c == u'_')
            return Name();
        // A closing parenthesis or a comma where an operand belongs, as in "()" or "F(1,)", means
        // the operand is missing.
        if (c == u')' || c == u',')
            Fail("Unexpected end of factor");
        Fail("Syntax error");
    }

    TExpressionPtr HexLiteral()
    {
        ++p; // $
        int digits = 0;
        int significant = 0;
        std::uint32_t value = 0;
        // Every digit, leading zeros included, counts towards the limit of 255 digits; only
        // significant digits, counted from the first nonzero one, must fit in 32 bits.
        for (; p != end; ++p) {
            const int digit = HexValue(*p);
            if (digit < 0)
                break;
            if (++digits >= MaxHexDigits)
                Fail("Hex string too long");
            if (significant > 0 || digit != 0)
                ++significant;
            value = (value << 4) | std::uint32_t(digit);
        }
        // A bare "$" or more than eight significant digits is refused; "$000FF" gives 255.
        if (digits == 0 || significant > 8)
            Fail("Invalid char in hex number");
        // Eight digits fill all 32 bits and the conversion wraps, so "$FFFFFFFF" becomes -1.
        return std::make_unique<TIntegerLiteral>(std::int32_t(value));
    }

    TExpressionPtr StringLiteral()
    {
        ++p; // opening quote
        QString text;
        for (;;) {
            if (p == end)
                Fail("Unterminated string");
            char16_t c = *p++;
            // A quote ends the string unless another quote follows it, so 'it''s' reads as it's.
            if (c == u'\'') {
                if (p == end || *p != u'\'')
                    break;
                ++p; // two quotes stand for one
            }
            // The length is checked before each append, so 256 characters are accepted and the
            // 257th is refused.
            if (text.size() >= MaxStringLength)
                Fail("String too long");
            text += QChar(c);
        }
        return std::make_unique<TStringLiteral>(std::move(text));
    }

    TExpressionPtr NumberLiteral()
    {
        // Holds an ASCII copy for from_chars, with the exponent letter made upper case; 28
        // characters fit and the 29th fails.
        char text[MaxNumberLength + 1];
        int length = 0;
        bool point = false;
        bool exponent = false;
        const auto add = [&](char c) {
            if (length >= MaxNumberLength)
                Fail("Bad numeric format");
            text[length++] = c;
        };
        for (; p != end; ++p) {
            const char16_t c = *p;
            if (IsDigit(c)) {
                add(char(c));
            } else if (c == u'.') {
                if (point || exponent)
                    Fail("Bad numeric format");
                point = true;
                add('.');
            } else if (c == u'e' || c == u'E') {
                if (exponent)
                    Fail("Bad numeric format");
                exponent = true;
                add('E');
                ++p;
                if (p != end && *p == u'-') {
                    add('-');
                    ++p;
                }
                if (p == end || !IsDigit(*p))
                    Fail("Bad numeric format");
                // Stepping back makes the loop's increment land on that digit, so it is added as
                // an ordinary digit.
                --p; // the digit is taken by the next round
            } else {
                break;
            }
        }
        const QString shown = QString::fromLatin1(text, length);
        // Without a point or an exponent the literal must fit int32, so 3000000000 raises
        // EConvertError.
        if (!point && !exponent) {
            std::int32_t value = 0;
            const auto result = std::from_chars(text, text + length, value);
            if (result.ec != std::errc())
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(shown));
            return std::make_unique<TIntegerLiteral>(value);
        }
        // The decimal point is "." whatever the locale says.
        double value = 0;
        const auto result = std::from_chars(text, text + length, value, std::chars_format::general);
        // 1E-400 underflows and becomes 0, while 1E400 overflows and is refused.
        if (result.ec == std::errc::result_out_of_range) {
            // A negative exponent can only underflow: that is zero.
            if (std::string_view(text, size_t(length)).find("E-") == std::string_view::npos)
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(shown));
            value = 0;
        } else if (result.ec != std::errc() || result.ptr != text + length) {
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(shown));
        }
        return std::make_unique<TFloatLiteral>(value);
    }

    Parsed Name()
    {
        // Names are stored upper case, so TRUE, built-in functions and callback names all match
        // case-insensitively; 255 characters fit and the 256th fails.
        char16_t buffer[MaxNameLength];
        int length = 0;
        for (; p != end && IsNameChar(*p); ++p) {
            if (length >= MaxNameLength)
                Fail("Identifier too long");
            buffer[length++] = ToUpper(*p);
        }
        const QStringView name(buffer, length);
        if (name == u"TRUE" || name == u"FALSE")
            return { std::make_unique<TBooleanLiteral>(name == u"TRUE") };

        // Stays null when no parenthesis follows, which is how a name without arguments, such as
        // PI, reaches CreateFunction. A list that is present holds at least one argument, since
        // "F()" fails in Factor.
        std::unique_ptr<TParameterList> parameters;
        int height = 0; // of the tallest argument
        SkipWhitespace();
        if (p != end && *p == u'(') {
            ++p;
            parameters = std::make_unique<TParameterList>();
            for (;;) {
                Parsed argument = Level0();
                height = std::max(height, argument.height);
                parameters->Add(std::move(argument.node));
                SkipWhitespace();
                if (p != end && *p == u',') {
                    ++p;
                } else if (p != end && *p == u')') {
                    ++p;
                    break;
                } else {
                    Fail("Incorrectly formed parameters");
                }
            }
        }
        // A call is one taller than its tallest argument; a bare name gets height 1.
        height = Height(height);

        // CreateFunction moves the list out only when it recognises the name, so after nullptr the
        // arguments are still here for the callback.
        if (TExpressionPtr function = CreateFunction(name, parameters))
            return { std::move(function), height };
        if (fCallback) {
            // The callback reads the arguments; the list stays ours and goes with this frame.
            if (TExpressionPtr node = fCallback(name.toString(), parameters.get()))
                return { std::move(node) };
        }
        Fail(QStringLiteral("Unknown Identifier ") + name.toString());
    }
};

} // namespace

// Builds the node for a built-in name and takes the argument list only when the name matches;
// otherwise it returns nullptr and leaves parameterList as it was.
TExpressionPtr CreateFunction(QStringView name, std::unique_ptr<TParameterList>& parameterList)
{
    if (name == u"IF") {
        auto conditional = std::make_unique<TConditional>(std::move(parameterList));
        conditional->CheckParameters();
        return conditional;
    }
    static constexpr std::pair<std::u16string_view, TExprType> casts[] {
        { u"STRING", TExprType::ttString },
        { u"FLOAT", TExprType::ttFloat },
        { u"DATETIME", TExprType::ttDateTime },
        { u"PRINTEGER", TExprType::ttInteger },
        { u"BOOLEAN", TExprType::ttBoolean },
    };
    for (const auto& [keyword, target] : casts)
        if (name == QStringView(keyword.data(), keyword.size())) {
            // A cast of nothing has nothing to read: refuse it here, where the editors see it.
            if (!parameterList)
                Fail(QStringLiteral("Invalid parameter to %1").arg(TypeCastKeyword(target)));
            return std::make_unique<TTypeCast>(std::move(parameterList), target);
        }
    static constexpr std::u16string_view math[] { u"TRUNC", u"ROUND", u"ABS", u"ARCTAN", u"COS", u"EXP",
        u"FRAC", u"INT", u"LN", u"PI", u"SIN", u"SQR", u"SQRT", u"POWER" };
    // The position in this array is passed as the TMF value, so the order fixes which function
    // each name selects; the same holds for the string names and TSF.
    for (size_t i = 0; i < std::size(math); ++i)
        if (name == QStringView(math[i].data(), math[i].size()))
            return std::make_unique<TMathExpression>(std::move(parameterList), TMF(i));
    static constexpr std::u16string_view strings[] { u"UPPER", u"LOWER", u"COPY", u"POS", u"LENGTH" };
    for (size_t i = 0; i < std::size(strings); ++i)
        if (name == QStringView(strings[i].data(), strings[i].size()))
            return std::make_unique<TStringExpression>(std::move(parameterList), TSF(i));
    return nullptr;
}

TExpressionPtr CreateExpression(const QString& text, const TIdentifierFunction& callback)
{
    // The character with code 0 ends the text.
    QStringView view(text);
    // For "1+2", a NUL and then "x", only 1+2 is parsed.
    const qsizetype nul = view.indexOf(QChar(0));
    if (nul >= 0)
        view.truncate(nul);
    return TParser(view, callback).Parse();
}
