/*
 * Implements the expression nodes. Each node reports its type through ExprType, and that type
 * decides which getter gives the node's own value. The TExpression defaults derive the other
 * readings from it, or raise "Cannot read X as Y". Operator nodes fix their operand type at
 * construction as the lower of the operand types, and ResultTypeOf turns operator and operand type
 * into a result type or an error. Float results are checked for NaN and infinity, and integer
 * results wrap in 32 bits. Functions check their arguments inside their value getters, and IF
 * keeps the branch it chose.
 */
#include "core/base/Variant.h"
#include "output/expr/prExpr.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

EExpression::EExpression(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

EConvertError::EConvertError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// Every error goes out as EExpression. Being noreturn lets a switch case end in Fail without a
// return or fall-through.
[[noreturn]] void Fail(const QString& message)
{
    throw EExpression(message);
}

[[noreturn]] void InternalError(int code)
{
    Fail(QStringLiteral("Internal parser error. Code %1").arg(code));
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Floating results are checked where they are made, so that no infinity or NaN travels on into a
// label as text or into a comparison.
double Checked(double value)
{
    if (std::isnan(value))
        Fail(QStringLiteral("Invalid floating point operation"));
    if (std::isinf(value))
        Fail(QStringLiteral("Floating point overflow"));
    return value;
}

std::int32_t ToInteger(double value)
{
    // The negated test also refuses NaN. Any value strictly between these bounds truncates toward
    // zero into the int32 range: -2147483648.5 becomes -2147483648, and 2147483648.0 fails.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        Fail(QStringLiteral("Integer overflow"));
    return std::int32_t(value);
}

// Integer arithmetic wraps around in 32 bits.
std::int32_t Wrap(std::uint32_t value)
{
    // Doing the arithmetic on unsigned values and converting back avoids signed overflow:
    // 2147483647 + 1 gives -2147483648.
    return std::int32_t(value);
}
std::uint32_t Bits(std::int32_t value)
{
    return std::uint32_t(value);
}

double Power(double base, double exponent)
{
    // A positive base goes through the logarithm, so 2 ^ 0.5 and 2 ^ 3 both work. Overflow such as
    // 10 ^ 400 is caught by Checked.
    if (base > 0)
        return Checked(std::exp(std::log(base) * exponent));
    // A non-positive base has no logarithm; an integer exponent still has an exact answer
    // (-2^2 is 4, 0^3 is 0).
    if (exponent != std::trunc(exponent))
        Fail(QStringLiteral("Fractional power of a non-positive number"));
    // 0 ^ -1 would divide by zero. 0 ^ 0 passes on to pow, which gives 1.
    if (base == 0 && exponent < 0)
        Fail(QStringLiteral("Division by zero"));
    // Only a zero or negative base with a whole exponent reaches this line: -2 ^ 3 gives -8.
    return Checked(std::pow(base, exponent));
}

QString DateTimeToText(double value)
{
    // Day numbers count from 30 December 1899; the fraction is the time of day.
    if (!(std::fabs(value) < 3000000.0))
        Fail(QStringLiteral("Invalid date"));
    // The integer part selects the day and the fraction the time of day. For a negative day number
    // the fraction is read as its absolute value. For 1.5 the day is 1 and msecs is 43200000,
    // which is noon.
    const double day = std::trunc(value);
    const qint64 msecs = qint64(std::round(std::fabs(value - day) * 86400000.0));
    const QDate date = QDate(1899, 12, 30).addDays(qint64(day));
    const QLocale locale;
    QString text = locale.toString(date, QLocale::ShortFormat);
    // A value with no time part, and one whose fraction rounds to a whole day, shows the date
    // alone.
    if (msecs > 0 && msecs < 86400000)
        text += QLatin1Char(' ')
            + locale.toString(QTime::fromMSecsSinceStartOfDay(int(msecs)), QLocale::LongFormat);
    return text;
}

QString CannotRead(TExprType type, const char* as)
{
    return QStringLiteral("Cannot read %1 as %2").arg(ExprTypeName(type), QLatin1String(as));
}

} // namespace

QString ExprTypeName(TExprType type)
{
    // Each name table here and below is indexed by enum value, so its entries must follow the
    // declaration order of the enum.
    static constexpr std::array names { "String", "Float", "DateTime", "Integer", "Boolean" };
    return QLatin1String(names[size_t(type)]);
}

QString OperatorName(TOperator op)
{
    static constexpr std::array names { "opNot", "opExp", "opMult", "opDivide", "opDiv", "opMod", "opAnd",
        "opShl", "opShr", "opPlus", "opMinus", "opOr", "opXor", "opEq", "opNEQ", "opLT", "opGT", "opLTE",
        "opGTE" };
    return QLatin1String(names[size_t(op)]);
}

QString MathFunctionKeyword(TMF function)
{
    static constexpr std::array names { "TRUNC", "ROUND", "ABS", "ARCTAN", "COS", "EXP", "FRAC", "INT", "LN",
        "PI", "SIN", "SQR", "SQRT", "POWER" };
    return QLatin1String(names[size_t(function)]);
}

QString StringFunctionKeyword(TSF function)
{
    static constexpr std::array names { "UPPER", "LOWER", "COPY", "POS", "LENGTH" };
    return QLatin1String(names[size_t(function)]);
}

QString TypeCastKeyword(TExprType target)
{
    static constexpr std::array names { "STRING", "FLOAT", "DATETIME", "prInteger", "BOOLEAN" };
    return QLatin1String(names[size_t(target)]);
}

bool IsRelationalOperator(TOperator op)
{
    // Depends on the enum order: opEq and everything declared after it count as relational.
    return op >= TOperator::opEq;
}

TExprType ResultTypeOf(TOperator op, TExprType operandType)
{
    using enum TOperator;
    const bool relational = IsRelationalOperator(op);
    // The operand type is already the lower of the two types. So "No " + 5 is a String addition
    // (concatenation), and 1 + 2.5 is Float arithmetic.
    switch (operandType) {
    case TExprType::ttString:
        if (op == opPlus)
            return TExprType::ttString;
        if (relational)
            return TExprType::ttBoolean;
        break;
    case TExprType::ttFloat:
        if (op == opExp || op == opMult || op == opDivide || op == opPlus || op == opMinus)
            return TExprType::ttFloat;
        if (relational)
            return TExprType::ttBoolean;
        break;
    case TExprType::ttDateTime:
        if (relational)
            return TExprType::ttBoolean;
        break;
    case TExprType::ttInteger:
        // 7 / 2 gives the Float 3.5; integer division is DIV.
        if (op == opExp || op == opDivide)
            return TExprType::ttFloat;
        if (relational)
            return TExprType::ttBoolean;
        return TExprType::ttInteger; // every other operator, NOT included
    case TExprType::ttBoolean:
        // Booleans allow only NOT, AND, OR, XOR, = and <>. The ordering comparisons fail here as
        // well as in TRelationalOp.
        if (op == opNot || op == opAnd || op == opOr || op == opXor || op == opEq || op == opNEQ)
            return TExprType::ttBoolean;
        break;
    }
    Fail(QStringLiteral("Operator %1 incompatible with %2").arg(OperatorName(op), ExprTypeName(operandType)));
}

QString FloatToText(double value, int precision)
{
    // Zero is handled before formatting because its scientific form would carry an exponent the
    // layout below does not want.
    precision = std::clamp(precision, 1, 17);
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // precision significant digits: d.dddddddddddddde±x
    char buffer[40];
    // With precision P there is one digit before the point and P-1 after it. For 1234.5 at 15 the
    // buffer holds 1.23450000000000e+03.
    const auto end
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1)
              .ptr;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // At most 17 digits come out, since precision is clamped to 1..17.
    char digits[18];
    int count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    // Trailing zeros go, keeping at least one digit: 1.23450000000000 leaves the digits 12345.
    while (count > 1 && digits[count - 1] == '0')
        --count;
    int exponent = 0;
    // std::from_chars accepts a leading minus but no plus, so the plus sign is stepped over.
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    const int before = exponent + 1; // digits before the decimal point

    const QString point = QLocale().decimalPoint();
    QString text;
    if (negative)
        text += QLatin1Char('-');
    // Scientific form appears once the integer part needs more digits than the precision, or the
    // value is below 0.0001. At 15, 1E15 and 1E-5 are scientific, while 123456789012345 and 0.0001
    // are not.
    if (before > precision || before < -3) {
        text += QLatin1Char(digits[0]);
        if (count > 1) {
            text += point;
            text += QLatin1String(digits + 1, count - 1);
        }
        text += QLatin1Char('E') + QString::number(exponent);
    } else if (before <= 0) {
        // before is 0 or negative here, and -before zeros follow the point: 0.05 has exponent -2,
        // before -1, giving 0.05.
        text += QLatin1Char('0') + point + QString(-before, QLatin1Char('0')) + QLatin1String(digits, count);
    } else {
        // Digits beyond the integer part go after the point. Missing ones are filled with zeros:
        // 12345 with before 4 gives 1234.5, and 12 with before 5 gives 12000.
        text += QLatin1String(digits, std::min(count, before));
        if (count < before)
            text += QString(before - count, QLatin1Char('0'));
        else if (count > before)
            text += point + QLatin1String(digits + before, count - before);
    }
    return text;
}

// --- TExpression: the rules for getters a class does not give itself --------------------------

QString TExpression::AsString() const
{
    // A node of String type must give AsString itself, because no other reading converts into text
    // for it. Every other type is formatted from its own getter.
    switch (ExprType()) {
    case TExprType::ttString:
        Fail(CannotRead(TExprType::ttString, "String"));
    case TExprType::ttFloat:
        return FloatToText(AsFloat());
    case TExprType::ttDateTime:
        return DateTimeToText(AsDateTime());
    case TExprType::ttInteger:
        return QString::number(AsInteger());
    case TExprType::ttBoolean:
        return BooleanText(AsBoolean());
    }
    return {};
}

double TExpression::AsFloat() const
{
    const TExprType type = ExprType();
    // A DateTime reads as its day number, and Integer and Boolean read through AsInteger, so TRUE
    // gives 1.0. A node of Float type must override this getter.
    switch (type) {
    case TExprType::ttDateTime:
        return AsDateTime();
    case TExprType::ttInteger:
    case TExprType::ttBoolean:
        return AsInteger();
    default:
        Fail(CannotRead(type, "Float"));
    }
}

std::int32_t TExpression::AsInteger() const
{
    const TExprType type = ExprType();
    // Only a Boolean converts: a Float is no integer here and needs TRUNC or ROUND.
    if (type == TExprType::ttBoolean)
        return AsBoolean() ? 1 : 0;
    Fail(CannotRead(type, "prInteger"));
}

bool TExpression::AsBoolean() const
{
    // No type converts to Boolean or to DateTime. A node of those types supplies the getter
    // itself.
    Fail(CannotRead(ExprType(), "boolean"));
}

double TExpression::AsDateTime() const
{
    Fail(CannotRead(ExprType(), "date"));
}

// --- Lists and literals ------------------------------------------------------------------------

const TExpression& TParameterList::GetParam(int i) const
{
    // Indexes count from 0, so a list of n arguments accepts 0..n-1.
    if (i < 0 || i >= Count())
        Fail(QStringLiteral("List index out of bounds (%1)").arg(i));
    return *fParams[size_t(i)];
}

QString TFloatLiteral::AsString() const
{
    return FloatToText(FAsFloat);
}

QString TBooleanLiteral::AsString() const
{
    return BooleanText(FAsBoolean);
}

// --- Operators ---------------------------------------------------------------------------------

TUnaryOp::TUnaryOp(TOperator aOperator, TExpressionPtr aOperand)
    : Operand(std::move(aOperand))
    , Operator(aOperator)
{
    // The operator is checked before anything else uses it. Binary and relational operators have
    // their own node classes.
    if (Operator != TOperator::opNot && Operator != TOperator::opPlus && Operator != TOperator::opMinus)
        Fail(QStringLiteral("%1 is not simple unary operator").arg(OperatorName(Operator)));
    // The operand type is fixed once here. Whether the operator fits it is only decided when
    // ExprType calls ResultTypeOf, so NOT applied to a Float fails there.
    OperandType = Operand->ExprType();
}

TExprType TUnaryOp::ExprType() const
{
    return ResultTypeOf(Operator, OperandType);
}

double TUnaryOp::AsFloat() const
{
    switch (Operator) {
    case TOperator::opPlus:
        return Operand->AsFloat();
    case TOperator::opMinus:
        return -Operand->AsFloat();
    default:
        return TExpression::AsFloat();
    }
}

std::int32_t TUnaryOp::AsInteger() const
{
    switch (Operator) {
    case TOperator::opPlus:
        return Operand->AsInteger();
    case TOperator::opMinus:
        // Negation wraps, so -(-2147483648) stays -2147483648.
        return Wrap(0u - Bits(Operand->AsInteger()));
    default:
        // NOT on an Integer is bitwise (NOT 5 gives -6). On a Boolean read as a number it gives 0
        // for TRUE and 1 for FALSE.
        if (OperandType == TExprType::ttInteger)
            return ~Operand->AsInteger();
        if (OperandType == TExprType::ttBoolean)
            return Operand->AsBoolean() ? 0 : 1;
        InternalError(6);
    }
}

bool TUnaryOp::AsBoolean() const
{
    if (Operator == TOperator::opNot)
        return !Operand->AsBoolean();
    return TExpression::AsBoolean();
}

TBinaryOp::TBinaryOp(TOperator aOperator, TExpressionPtr aOperand1, TExpressionPtr aOperand2)
    : Operand1(std::move(aOperand1))
    , Operand2(std::move(aOperand2))
    , Operator(aOperator)
{
    // NOT is unary, and the comparison operators build TRelationalOp nodes.
    if (Operator == TOperator::opNot || IsRelationalOperator(Operator))
        Fail(QStringLiteral("%1 is not a simple binary operator").arg(OperatorName(Operator)));
    // Taking the lower type decides the arithmetic. Integer with Float computes in Float, and
    // String with anything concatenates as text.
    OperandType = std::min(Operand1->ExprType(), Operand2->ExprType());
}

TExprType TBinaryOp::ExprType() const
{
    return ResultTypeOf(Operator, OperandType);
}

QString TBinaryOp::AsString() const
{
    // A binary operation never has DateTime type under ResultTypeOf, so that case is not reached
    // for these nodes.
    switch (ExprType()) {
    case TExprType::ttString:
        if (Operator != TOperator::opPlus)
            InternalError(10);
        return Operand1->AsString() + Operand2->AsString();
    case TExprType::ttFloat:
        return FloatToText(AsFloat());
    case TExprType::ttDateTime:
        return DateTimeToText(AsDateTime());
    case TExprType::ttInteger:
        return QString::number(AsInteger());
    case TExprType::ttBoolean:
        return BooleanText(AsBoolean());
    }
    return {};
}

double TBinaryOp::AsFloat() const
{
    switch (ExprType()) {
    case TExprType::ttFloat: {
        // Both operands are read as floats, so an Integer or Boolean operand joins a Float
        // calculation: 1 + 0.5 gives 1.5.
        const double a = Operand1->AsFloat();
        const double b = Operand2->AsFloat();
        switch (Operator) {
        case TOperator::opExp:
            return Power(a, b);
        case TOperator::opMult:
            return Checked(a * b);
        case TOperator::opDivide:
            // Zero is checked before dividing because the float division would otherwise give
            // infinity.
            if (b == 0)
                Fail(QStringLiteral("Division by zero"));
            return Checked(a / b);
        case TOperator::opPlus:
            return Checked(a + b);
        case TOperator::opMinus:
            return Checked(a - b);
        default:
            InternalError(11);
        }
    }
    case TExprType::ttInteger:
        // Integer operations read as float through their integer result: 7 DIV 2 gives 3.0.
        return AsInteger();
    case TExprType::ttBoolean:
        return AsBoolean() ? 1.0 : 0.0;
    default:
        // A text is no number: say so rather than answer 0.
        return TExpression::AsFloat();
    }
}

std::int32_t TBinaryOp::AsInteger() const
{
    switch (ExprType()) {
    case TExprType::ttInteger: {
        const std::int32_t a = Operand1->AsInteger();
        const std::int32_t b = Operand2->AsInteger();
        switch (Operator) {
        case TOperator::opMult:
            // Products wrap in 32 bits: 65536 * 65536 gives 0.
            return Wrap(Bits(a) * Bits(b));
        case TOperator::opDiv:
        case TOperator::opMod:
            if (b == 0)
                Fail(QStringLiteral("Division by zero"));
            // -2147483648 DIV -1 does not fit in int32. The quotient is therefore the wrapped
            // negation, and the remainder is 0.
            if (b == -1) // the one quotient that leaves 32 bits
                return Operator == TOperator::opDiv ? Wrap(0u - Bits(a)) : 0;
            // C++ division truncates toward zero: -7 DIV 2 is -3, and -7 MOD 2 is -1.
            return Operator == TOperator::opDiv ? a / b : a % b;
        case TOperator::opAnd:
            return a & b;
        case TOperator::opOr:
            return a | b;
        case TOperator::opXor:
            return a ^ b;
        case TOperator::opShl:
            // Only the low five bits of the count are used: 1 SHL 33 gives 2.
            return Wrap(Bits(a) << (b & 31));
        case TOperator::opShr:
            // The shift is done on the unsigned value, so zeros come in from the left: -1 SHR 28
            // gives 15.
            return Wrap(Bits(a) >> (b & 31));
        case TOperator::opPlus:
            return Wrap(Bits(a) + Bits(b));
        case TOperator::opMinus:
            return Wrap(Bits(a) - Bits(b));
        default:
            InternalError(12);
        }
    }
    case TExprType::ttBoolean:
        return AsBoolean() ? 1 : 0;
    default:
        // A float or text result is no integer: say so rather than answer 0.
        return TExpression::AsInteger();
    }
}

bool TBinaryOp::AsBoolean() const
{
    switch (Operator) {
    case TOperator::opAnd:
        // AND and OR skip the right operand once the left decides. An error in the right operand,
        // such as a division by zero, is then never raised. XOR always evaluates both operands,
        // left first.
        return Operand1->AsBoolean() && Operand2->AsBoolean();
    case TOperator::opOr:
        return Operand1->AsBoolean() || Operand2->AsBoolean();
    case TOperator::opXor: {
        const bool a = Operand1->AsBoolean();
        return a != Operand2->AsBoolean();
    }
    default:
        InternalError(13);
    }
}

TRelationalOp::TRelationalOp(TOperator aOperator, TExpressionPtr aOperand1, TExpressionPtr aOperand2)
    : Operand1(std::move(aOperand1))
    , Operand2(std::move(aOperand2))
    , Operator(aOperator)
{
    if (!IsRelationalOperator(Operator))
        Fail(QStringLiteral("%1 is not relational operator").arg(OperatorName(Operator)));
}

QString TRelationalOp::AsString() const
{
    return BooleanText(AsBoolean());
}

namespace {

template <class T> bool Compare(TOperator op, const T& a, const T& b)
{
    switch (op) {
    case TOperator::opEq:
        return a == b;
    case TOperator::opNEQ:
        return a != b;
    case TOperator::opLT:
        return a < b;
    case TOperator::opGT:
        return a > b;
    case TOperator::opLTE:
        return a <= b;
    default:
        return a >= b;
    }
}

} // namespace

bool TRelationalOp::AsBoolean() const
{
    // Both operands are compared in the lower of their types. 10 < "9" compares as text, where '1'
    // comes before '9', so it is TRUE. 2 < 2.5 compares as floats.
    switch (std::min(Operand1->ExprType(), Operand2->ExprType())) {
    case TExprType::ttString: {
        // Code order, case matters: QString compares UTF-16 code units.
        const int order = QString::compare(Operand1->AsString(), Operand2->AsString(), Qt::CaseSensitive);
        return Compare(Operator, order, 0);
    }
    case TExprType::ttFloat:
    case TExprType::ttDateTime: {
        // Dates compare as day numbers; an Integer operand reads as a float.
        const double a = Operand1->AsFloat();
        return Compare(Operator, a, Operand2->AsFloat());
    }
    case TExprType::ttInteger: {
        const std::int32_t a = Operand1->AsInteger();
        return Compare(Operator, a, Operand2->AsInteger());
    }
    // Booleans have no order, so only = and <> apply.
    case TExprType::ttBoolean:
        if (Operator != TOperator::opEq && Operator != TOperator::opNEQ)
            Fail(QStringLiteral("cannot apply %1 to boolean operands").arg(OperatorName(Operator)));
        {
            const bool a = Operand1->AsBoolean();
            return Compare(Operator, a, Operand2->AsBoolean());
        }
    }
    return false;
}

// --- Functions ---------------------------------------------------------------------------------

TFunction::TFunction(std::unique_ptr<TParameterList> aParameterList)
    : FParameterList(std::move(aParameterList))
{
}

TTypeCast::TTypeCast(std::unique_ptr<TParameterList> aParameterList, TExprType aOperator)
    : TFunction(std::move(aParameterList))
    , Operator(aOperator)
{
}

const TExpression& TTypeCast::Argument() const
{
    // A cast needs at least one argument; any further arguments are ignored.
    if (ParameterCount() < 1)
        Fail(QStringLiteral("Invalid parameter to %1").arg(TypeCastKeyword(Operator)));
    return GetParam(0);
}

QString TTypeCast::AsString() const
{
    return Argument().AsString();
}
double TTypeCast::AsFloat() const
{
    return Argument().AsFloat();
}
std::int32_t TTypeCast::AsInteger() const
{
    return Argument().AsInteger();
}
bool TTypeCast::AsBoolean() const
{
    return Argument().AsBoolean();
}
double TTypeCast::AsDateTime() const
{
    return Argument().AsDateTime();
}

TMathExpression::TMathExpression(std::unique_ptr<TParameterList> aParameterList, TMF aOperator)
    : TFunction(std::move(aParameterList))
    , Operator(aOperator)
{
}

void TMathExpression::CheckParameters() const
{
    bool ok = true;
    // PI ignores its argument list. Every other math function checks its arguments on each getter
    // call, because the parser does not check them.
    if (Operator == TMF::mfPi)
        return;
    if (Operator == TMF::mfPower)
        ok = ParameterCount() == 2 && GetParam(0).ExprType() != TExprType::ttString
            && GetParam(1).ExprType() != TExprType::ttString;
    else
        ok = ParameterCount() == 1 && GetParam(0).ExprType() != TExprType::ttString;
    if (!ok)
        Fail(QStringLiteral("Invalid parameter to %1").arg(MathFunctionKeyword(Operator)));
}

TExprType TMathExpression::ExprType() const
{
    // Only TRUNC and ROUND give an Integer. ABS and all the others are Float, so ABS(-3) shows as
    // text through FloatToText.
    return Operator == TMF::mfTrunc || Operator == TMF::mfRound ? TExprType::ttInteger : TExprType::ttFloat;
}

double TMathExpression::AsFloat() const
{
    CheckParameters();
    if (Operator == TMF::mfPi)
        return 3.141592653589793;
    if (Operator == TMF::mfTrunc || Operator == TMF::mfRound)
        return AsInteger();
    const double x = GetParam(0).AsFloat();
    switch (Operator) {
    case TMF::mfAbs:
        return std::fabs(x);
    case TMF::mfArcTan:
        return Checked(std::atan(x));
    case TMF::mfCos:
        return Checked(std::cos(x));
    case TMF::mfExp:
        return Checked(std::exp(x));
    case TMF::mfFrac:
        // FRAC keeps the sign: FRAC(-2.75) gives -0.75. INT truncates toward zero: INT(-2.5) gives
        // -2.
        return Checked(x - std::trunc(x));
    case TMF::mfInt:
        return Checked(std::trunc(x));
    case TMF::mfLn:
        // The logarithm and square root domains are refused before the library call, so the
        // message names the cause rather than a NaN.
        if (x <= 0)
            Fail(QStringLiteral("Logarithm of a non-positive number"));
        return Checked(std::log(x));
    case TMF::mfSin:
        return Checked(std::sin(x));
    case TMF::mfSqr:
        return Checked(x * x);
    case TMF::mfSqrt:
        if (x < 0)
            Fail(QStringLiteral("Square root of a negative number"));
        return Checked(std::sqrt(x));
    case TMF::mfPower:
        return Power(x, GetParam(1).AsFloat());
    default:
        return 0;
    }
}

std::int32_t TMathExpression::AsInteger() const
{
    CheckParameters();
    switch (Operator) {
    case TMF::mfTrunc:
        return ToInteger(std::trunc(GetParam(0).AsFloat()));
    case TMF::mfRound: {
        const double x = GetParam(0).AsFloat();
        // Magnitudes of 4e9 or more cannot fit in int32 in any case. They pass on unrounded and
        // ToInteger refuses them.
        return ToInteger(std::fabs(x) < 4e9 ? double(RoundHalfEven(x)) : x);
    }
    case TMF::mfAbs: {
        const std::int32_t x = GetParam(0).AsInteger();
        // Negation wraps, so ABS(-2147483648) stays -2147483648.
        return x < 0 ? Wrap(0u - Bits(x)) : x;
    }
    default:
        return TExpression::AsInteger();
    }
}

TStringExpression::TStringExpression(std::unique_ptr<TParameterList> aParameterList, TSF aOperator)
    : TFunction(std::move(aParameterList))
    , Operator(aOperator)
{
}

void TStringExpression::CheckParameters() const
{
    // The numeric arguments of COPY must be Integer or Boolean. A Float position is refused rather
    // than truncated.
    const auto countable = [this](int i) {
        const TExprType type = GetParam(i).ExprType();
        return type == TExprType::ttInteger || type == TExprType::ttBoolean;
    };
    bool ok = true;
    switch (Operator) {
    case TSF::sfUpper:
    case TSF::sfLower:
    case TSF::sfLength:
        ok = ParameterCount() == 1;
        break;
    case TSF::sfCopy:
        // UPPER, LOWER, LENGTH and POS take arguments of any type, because each argument is read
        // as text.
        ok = ParameterCount() == 3 && countable(1) && countable(2);
        break;
    case TSF::sfPos:
        ok = ParameterCount() == 2;
        break;
    }
    if (!ok)
        Fail(QStringLiteral("Invalid parameter to %1").arg(StringFunctionKeyword(Operator)));
}

TExprType TStringExpression::ExprType() const
{
    // POS and LENGTH give Integer, while UPPER, LOWER and COPY give String.
    return Operator == TSF::sfPos || Operator == TSF::sfLength ? TExprType::ttInteger : TExprType::ttString;
}

QString TStringExpression::AsString() const
{
    CheckParameters();
    switch (Operator) {
    case TSF::sfUpper:
    case TSF::sfLower: {
        // Only the ASCII letters change; every other character stays as it is.
        QString text = GetParam(0).AsString();
        const bool upper = Operator == TSF::sfUpper;
        for (QChar& c : text) {
            const char16_t u = c.unicode();
            // ASCII upper and lower case letters lie 32 code units apart. Accented letters and
            // other characters keep their case.
            if (upper && u >= u'a' && u <= u'z')
                c = QChar(u - 32);
            else if (!upper && u >= u'A' && u <= u'Z')
                c = QChar(u + 32);
        }
        return text;
    }
    case TSF::sfCopy: {
        const QString text = GetParam(0).AsString();
        // Positions count from 1, and a start below 1 counts as 1: COPY("ABC", 0, 2) gives "AB".
        const qint64 index = std::max<qint64>(GetParam(1).AsInteger(), 1);
        const qint64 count = GetParam(2).AsInteger();
        // A count of zero or less, or a start past the last character, gives an empty text.
        if (count <= 0 || index > text.size())
            return {};
        // COPY("ABCDE", 2, 3) takes 3 characters from index 1, giving "BCD". mid stops at the end
        // of the text.
        return text.mid(index - 1, std::min<qint64>(count, text.size()));
    }
    default:
        return TExpression::AsString();
    }
}

std::int32_t TStringExpression::AsInteger() const
{
    CheckParameters();
    switch (Operator) {
    case TSF::sfPos: {
        const QString needle = GetParam(0).AsString();
        // An empty first argument gives 0 rather than a match at the start.
        if (needle.isEmpty())
            return 0;
        // indexOf gives -1 when absent, so the result is 0 for no match and the position from 1
        // otherwise: POS("C", "ABC") gives 3.
        return std::int32_t(GetParam(1).AsString().indexOf(needle) + 1);
    }
    case TSF::sfLength:
        // The length counts UTF-16 code units.
        return std::int32_t(GetParam(0).AsString().size());
    default:
        return TExpression::AsInteger();
    }
}

TConditional::TConditional(std::unique_ptr<TParameterList> aParameterList)
    : TFunction(std::move(aParameterList))
{
}

void TConditional::CheckParameters() const
{
    // Index 0 is the condition, 1 the value when TRUE and 2 the value when FALSE.
    if (ParameterCount() != 3 || GetParam(0).ExprType() != TExprType::ttBoolean)
        Fail(QStringLiteral("Invalid parameters to If"));
}

const TExpression& TConditional::Rez() const
{
    // The condition is evaluated on the first call only. If it raises, fChosen stays empty and the
    // next call tries again.
    if (!fChosen) {
        CheckParameters();
        // ExprType also goes through this, so IF(c, 1, "a") is Integer or String depending on c.
        // Asking for the type evaluates the condition.
        fChosen = GetParam(0).AsBoolean() ? 1 : 2;
    }
    return GetParam(*fChosen);
}
