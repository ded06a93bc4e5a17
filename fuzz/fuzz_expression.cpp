// Expressions come from design and export files that users share: any text must parse into a tree
// or fail with the library's own exceptions, and any tree must evaluate or fail the same way.
#include "core/base/Exceptions.h"
#include "output/expr/prExpr.h"

#include <cstddef>
#include <cstdint>

namespace {

// A few names like those of the competitor vocabulary, one taking an argument.
TExpressionPtr Resolve(const QString& name, const TParameterList* params)
{
    if (name == QLatin1String("NAME"))
        return std::make_unique<TStringLiteral>(QStringLiteral("Novák"));
    if (name == QLatin1String("NUMBER"))
        return std::make_unique<TIntegerLiteral>(17);
    if (name == QLatin1String("PAID"))
        return std::make_unique<TFloatLiteral>(12.5);
    if (name == QLatin1String("RENTED"))
        return std::make_unique<TBooleanLiteral>(true);
    if (name == QLatin1String("TIME")) {
        if (!params)
            throw QRVBasicException(7, QStringLiteral("No parameters."));
        if (params->Count() != 1)
            throw QRVBasicException(8, QStringLiteral("Invalid number of parameters."));
        return std::make_unique<TIntegerLiteral>(params->GetAsInteger(0));
    }
    return nullptr;
}

template <class Getter> void Try(Getter getter)
{
    try {
        getter();
    } catch (const EExpression&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TExpressionPtr tree;
    try {
        tree = CreateExpression(text, Resolve);
    } catch (const EExpression&) {
        return 0;
    } catch (const EConvertError&) {
        return 0;
    } catch (const QRVBasicException&) {
        return 0;
    }
    if (!tree)
        __builtin_trap(); // never empty
    Try([&] { tree->ExprType(); });
    Try([&] { tree->AsString(); });
    Try([&] { tree->AsFloat(); });
    Try([&] { tree->AsInteger(); });
    Try([&] { tree->AsBoolean(); });
    Try([&] { tree->AsDateTime(); });
    Try([&] { tree->AsString(); }); // a failed evaluation leaves the tree usable
    return 0;
}
