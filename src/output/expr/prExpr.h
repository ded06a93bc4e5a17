#pragma once

// The expression language of labels, user-defined reports, export columns and the class-results
// page: a small typed language over literals, operators, built-in functions and names that an
// identifier callback resolves to literal values of the current record. A caller parses the text
// anew for every record (identifier values are bound while parsing), asks the root node for its
// value, and drops the tree.
//
// Errors: every lexical, grammatical, type and arithmetic error raises EExpression; an integer
// or float literal out of range raises EConvertError; whatever the identifier callback raises
// passes through unchanged. A failed parse leaves nothing behind; a failed evaluation changes
// nothing in the tree, which can be evaluated again.
//
// Threads: the parser has no shared state; a tree is read by one thread at a time (an IF node
// remembers its chosen branch).

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class EExpression : public std::runtime_error
{
public:
    explicit EExpression(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A number literal whose digits do not fit its type (2147483648, 1e400).
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Value types in their order: several rules take the lower of two types.
enum class TExprType { ttString, ttFloat, ttDateTime, ttInteger, ttBoolean };

enum class TOperator {
    opNot,
    opExp,
    opMult,
    opDivide,
    opDiv,
    opMod,
    opAnd,
    opShl,
    opShr,
    opPlus,
    opMinus,
    opOr,
    opXor,
    opEq,
    opNEQ,
    opLT,
    opGT,
    opLTE,
    opGTE
};

// Math functions: TRUNC ROUND ABS ARCTAN COS EXP FRAC INT LN PI SIN SQR SQRT POWER.
enum class TMF {
    mfTrunc,
    mfRound,
    mfAbs,
    mfArcTan,
    mfCos,
    mfExp,
    mfFrac,
    mfInt,
    mfLn,
    mfPi,
    mfSin,
    mfSqr,
    mfSqrt,
    mfPower
};

// String functions: UPPER LOWER COPY POS LENGTH.
enum class TSF { sfUpper, sfLower, sfCopy, sfPos, sfLength };

// Names shown in messages: "String", "Float", ...; "opMult", ...; "SQRT", ...
QString ExprTypeName(TExprType type);
QString OperatorName(TOperator op);
QString MathFunctionKeyword(TMF function);
QString StringFunctionKeyword(TSF function);
QString TypeCastKeyword(TExprType target);

bool IsRelationalOperator(TOperator op);
// Type of op applied to operands of type operandType; raises "Operator %s incompatible with %s".
TExprType ResultTypeOf(TOperator op, TExprType operandType);

// Deeper input (parentheses, unary chains, operator chains) fails with this limit instead of
// exhausting the stack; hand-written expressions stay far below it.
inline constexpr int MaxExpressionDepth = 256;

// A floating value as the program shows it: general format, 15 significant digits, the locale's
// decimal separator ("1.5", "0.0001", "1E-5", "1E20"). With a precision (1..17) that many
// significant digits, scientific once the digits before the point would exceed it.
QString FloatToText(double value, int precision = 15);

class TExpression
{
public:
    virtual ~TExpression() = default;
    TExpression(const TExpression&) = delete;
    TExpression& operator=(const TExpression&) = delete;

    virtual QString AsString() const;
    virtual double AsFloat() const;
    virtual std::int32_t AsInteger() const;
    virtual bool AsBoolean() const;
    // Day number with the time as fraction (day 0 is 30 December 1899).
    virtual double AsDateTime() const;
    virtual TExprType ExprType() const = 0;

    bool CanReadAs(TExprType type) const { return ExprType() >= type; }

protected:
    TExpression() = default;
};

using TExpressionPtr = std::unique_ptr<TExpression>;

class TParameterList
{
public:
    void Add(TExpressionPtr parameter) { fParams.push_back(std::move(parameter)); }
    int Count() const { return int(fParams.size()); }

    // Index from 0; raises "List index out of bounds (%d)" outside the list.
    const TExpression& GetParam(int i) const;
    QString GetAsString(int i) const { return GetParam(i).AsString(); }
    double GetAsFloat(int i) const { return GetParam(i).AsFloat(); }
    std::int32_t GetAsInteger(int i) const { return GetParam(i).AsInteger(); }
    bool GetAsBoolean(int i) const { return GetParam(i).AsBoolean(); }
    double GetAsDateTime(int i) const { return GetParam(i).AsDateTime(); }
    TExprType GetExprType(int i) const { return GetParam(i).ExprType(); }

private:
    std::vector<TExpressionPtr> fParams;
};

class TStringLiteral : public TExpression
{
public:
    explicit TStringLiteral(QString aAsString)
        : FAsString(std::move(aAsString))
    {
    }
    QString AsString() const override { return FAsString; }
    TExprType ExprType() const override { return TExprType::ttString; }

private:
    QString FAsString;
};

class TFloatLiteral : public TExpression
{
public:
    explicit TFloatLiteral(double aAsFloat)
        : FAsFloat(aAsFloat)
    {
    }
    QString AsString() const override;
    double AsFloat() const override { return FAsFloat; }
    TExprType ExprType() const override { return TExprType::ttFloat; }

private:
    double FAsFloat;
};

class TIntegerLiteral : public TExpression
{
public:
    explicit TIntegerLiteral(std::int32_t aAsInteger)
        : FAsInteger(aAsInteger)
    {
    }
    QString AsString() const override { return QString::number(FAsInteger); }
    double AsFloat() const override { return FAsInteger; }
    std::int32_t AsInteger() const override { return FAsInteger; }
    TExprType ExprType() const override { return TExprType::ttInteger; }

private:
    std::int32_t FAsInteger;
};

class TBooleanLiteral : public TExpression
{
public:
    explicit TBooleanLiteral(bool aAsBoolean)
        : FAsBoolean(aAsBoolean)
    {
    }
    QString AsString() const override;
    double AsFloat() const override { return FAsBoolean ? 1.0 : 0.0; }
    std::int32_t AsInteger() const override { return FAsBoolean ? 1 : 0; }
    bool AsBoolean() const override { return FAsBoolean; }
    TExprType ExprType() const override { return TExprType::ttBoolean; }

private:
    bool FAsBoolean;
};

// NOT, unary plus and unary minus.
class TUnaryOp : public TExpression
{
public:
    TUnaryOp(TOperator aOperator, TExpressionPtr aOperand);
    double AsFloat() const override;
    std::int32_t AsInteger() const override;
    bool AsBoolean() const override;
    TExprType ExprType() const override;

private:
    TExpressionPtr Operand;
    TExprType OperandType;
    TOperator Operator;
};

// Arithmetic, bitwise, logical and text operators; computes in the lower of the operand types.
class TBinaryOp : public TExpression
{
public:
    TBinaryOp(TOperator aOperator, TExpressionPtr aOperand1, TExpressionPtr aOperand2);
    QString AsString() const override;
    double AsFloat() const override;
    std::int32_t AsInteger() const override;
    bool AsBoolean() const override;
    TExprType ExprType() const override;

private:
    TExpressionPtr Operand1;
    TExpressionPtr Operand2;
    TOperator Operator;
    TExprType OperandType;
};

class TRelationalOp : public TExpression
{
public:
    TRelationalOp(TOperator aOperator, TExpressionPtr aOperand1, TExpressionPtr aOperand2);
    QString AsString() const override;
    double AsFloat() const override { return AsBoolean() ? 1.0 : 0.0; }
    std::int32_t AsInteger() const override { return AsBoolean() ? 1 : 0; }
    bool AsBoolean() const override;
    TExprType ExprType() const override { return TExprType::ttBoolean; }

private:
    TExpressionPtr Operand1;
    TExpressionPtr Operand2;
    TOperator Operator;
};

// Base of the built-in functions; owns its argument list (which may be absent).
class TFunction : public TExpression
{
public:
    explicit TFunction(std::unique_ptr<TParameterList> aParameterList);
    int ParameterCount() const { return FParameterList ? FParameterList->Count() : 0; }
    const TExpression& GetParam(int n) const { return FParameterList->GetParam(n); }

protected:
    std::unique_ptr<TParameterList> FParameterList;
};

// STRING(x), FLOAT(x), DATETIME(x), prInteger(x), BOOLEAN(x): the type changes, the value is read
// through the same getter of the argument.
class TTypeCast : public TFunction
{
public:
    TTypeCast(std::unique_ptr<TParameterList> aParameterList, TExprType aOperator);
    QString AsString() const override;
    double AsFloat() const override;
    std::int32_t AsInteger() const override;
    bool AsBoolean() const override;
    double AsDateTime() const override;
    TExprType ExprType() const override { return Operator; }

private:
    const TExpression& Argument() const;
    TExprType Operator;
};

class TMathExpression : public TFunction
{
public:
    TMathExpression(std::unique_ptr<TParameterList> aParameterList, TMF aOperator);
    double AsFloat() const override;
    std::int32_t AsInteger() const override;
    TExprType ExprType() const override;

private:
    void CheckParameters() const;
    TMF Operator;
};

class TStringExpression : public TFunction
{
public:
    TStringExpression(std::unique_ptr<TParameterList> aParameterList, TSF aOperator);
    QString AsString() const override;
    std::int32_t AsInteger() const override;
    TExprType ExprType() const override;

private:
    void CheckParameters() const;
    TSF Operator;
};

// IF(condition, then, else): every getter, the type included, is the chosen branch's.
class TConditional : public TFunction
{
public:
    explicit TConditional(std::unique_ptr<TParameterList> aParameterList);
    // Three arguments, the first of type Boolean, else "Invalid parameters to If"; the parser
    // checks this at once, every getter again.
    void CheckParameters() const;
    QString AsString() const override { return Rez().AsString(); }
    double AsFloat() const override { return Rez().AsFloat(); }
    std::int32_t AsInteger() const override { return Rez().AsInteger(); }
    bool AsBoolean() const override { return Rez().AsBoolean(); }
    double AsDateTime() const override { return Rez().AsDateTime(); }
    TExprType ExprType() const override { return Rez().ExprType(); }

private:
    const TExpression& Rez() const;
    // The branch once chosen: a tree's values never change, and without this nested IFs whose
    // conditions are IFs would be evaluated exponentially often.
    mutable std::optional<int> fChosen;
};

// Resolves a name (upper case) that is no built-in function, with its parsed arguments or none
// when no parenthesised list followed it; returns a node (normally a literal) or none for a name
// it does not know. The arguments stay owned by the parser. It may raise.
using TIdentifierFunction
    = std::function<TExpressionPtr(const QString& identifier, const TParameterList* parameterList)>;

// Parses a whole text; never returns null. Without a callback every name that is no built-in
// function fails with "Unknown Identifier %s".
TExpressionPtr CreateExpression(const QString& text, const TIdentifierFunction& callback = {});

// The same with a method of a context object as the callback.
template <class TContext>
TExpressionPtr CreateExpression(const QString& text,
    TExpressionPtr (TContext::*callback)(const QString&, const TParameterList*), TContext* context)
{
    return CreateExpression(text, [callback, context](const QString& name, const TParameterList* params) {
        return (context->*callback)(name, params);
    });
}

// The built-in function node (IF, casts, math and string functions) for an upper-case name, or
// none; a node takes the list over.
TExpressionPtr CreateFunction(QStringView name, std::unique_ptr<TParameterList>& parameterList);
