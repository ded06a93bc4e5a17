// Statement texts and DDL scripts are split by hand (named parameters, terminators, SET TERM):
// any text must give a consistent result, never a crash or a runaway loop.
#include "core/fb/FbSql.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(aData), qsizetype(aSize));

    const TFbParsedSql parsed = ParseNamedParameters(text);
    // Every marker the rewrite put in stands for a known name; text without names is unchanged.
    for (int position : parsed.Positions)
        if (position < 0 || position >= parsed.ParamNames.size())
            std::abort();
    if (parsed.Positions.empty() && parsed.Sql != text)
        std::abort();
    if (parsed.Sql.size() > text.size())
        std::abort();

    for (const QString& statement : SplitSqlScript(text))
        if (statement.isEmpty() || statement != statement.trimmed())
            std::abort();
    return 0;
}
