// Labels, report rows and export lines parse their expressions anew for every record, because
// identifier values are bound while parsing: this measures parse + evaluate + free per record.
#include "output/expr/prExpr.h"

#include <QHash>
#include <array>
#include <benchmark/benchmark.h>

namespace {

// A competitor record and a name table like the competitor vocabulary's.
class TBenchContext
{
public:
    // These are the values stored in fNames. Resolve switches on them to decide which literal to
    // return.
    enum Name {
        LastName,
        FirstName,
        StartNumber,
        ClubName,
        CategoryName,
        YearOfBirth,
        PaidAmount,
        ChipRented,
        Stage,
        CompetitionTime,
        FinishType,
        Position
    };

    // Fills the lookup table once per context, so Resolve does no string comparisons beyond the
    // hash lookup.
    TBenchContext()
    {
        const std::pair<const char*, Name> names[] { { "COMPETITOR_LAST_NAME", LastName },
            { "COMPETITOR_FIRST_NAME", FirstName }, { "COMPETITOR_START_NUMBER", StartNumber },
            { "COMPETITOR_CLUB_NAME", ClubName }, { "COMPETITOR_CATEGORY_NAME", CategoryName },
            { "COMPETITOR_YEAR_OF_BIRTH", YearOfBirth }, { "COMPETITOR_PAID_AMOUNT", PaidAmount },
            { "COMPETITOR_CHIP_RENTED", ChipRented }, { "STAGE", Stage },
            { "COMPETITOR_COMPETITION_TIME", CompetitionTime }, { "COMPETITOR_FINISH_TYPE", FinishType },
            { "COMPETITOR_POSITION", Position } };
        for (const auto& [text, name] : names)
            fNames.insert(QString::fromLatin1(text), name);
    }

    // Called by the parser for each identifier. It returns a new literal node whose value comes
    // from fRecord, so the values change from one record to the next. An unknown name gives
    // nullptr. For example, at record 45, COMPETITOR_START_NUMBER is 145 and
    // COMPETITOR_YEAR_OF_BIRTH is 1970 + 45 % 40 = 1975.
    TExpressionPtr Resolve(const QString& identifier, const TParameterList* params)
    {
        const auto it = fNames.constFind(identifier);
        if (it == fNames.cend())
            return nullptr;
        switch (*it) {
        case LastName:
            return std::make_unique<TStringLiteral>(fLastName);
        case FirstName:
            return std::make_unique<TStringLiteral>(fFirstName);
        case StartNumber:
            return std::make_unique<TIntegerLiteral>(fRecord + 100);
        case ClubName:
            return std::make_unique<TStringLiteral>(fClub);
        case CategoryName:
            return std::make_unique<TStringLiteral>(fCategory);
        case YearOfBirth:
            return std::make_unique<TIntegerLiteral>(1970 + fRecord % 40);
        case PaidAmount:
            // For example, at record 10 the amount is 12.5 + 3 = 15.5.
            return std::make_unique<TFloatLiteral>(12.5 + fRecord % 7);
        case ChipRented:
            return std::make_unique<TBooleanLiteral>(fRecord % 3 == 0);
        case Stage:
            return std::make_unique<TIntegerLiteral>(1);
        case CompetitionTime:
        case FinishType:
        case Position: {
            // The stage is taken only when exactly one parameter is given; otherwise it is 0.
            // Because STAGE itself resolves to 1, the shapes that pass STAGE get stage 1.
            const int stage = params && params->Count() == 1 ? params->GetAsInteger(0) : 0;
            if (*it == CompetitionTime)
                return std::make_unique<TStringLiteral>(
                    QStringLiteral("%1:%2").arg(35 + stage).arg(fRecord % 60, 2, 10, QLatin1Char('0')));
            // The finish type alternates between 1 and 2, and the position runs from 1 to 50. At
            // record 49, for example, the finish type is 2 and the position is 50.
            return std::make_unique<TIntegerLiteral>(*it == FinishType ? 1 + fRecord % 2 : fRecord % 50 + 1);
        }
        }
        return nullptr;
    }

    // Moves to the next record, so the next parse binds new values, as for the next row of an
    // export.
    void NextRecord() { ++fRecord; }

private:
    QHash<QString, Name> fNames;
    // The record number, starting at 0. All the derived values of the record come from it.
    int fRecord = 0;
    QString fLastName = QStringLiteral("Novák");
    QString fFirstName = QStringLiteral("Jan");
    QString fClub = QStringLiteral("OK Lokomotiva Pardubice");
    QString fCategory = QStringLiteral("H21A");
};

// Thirteen expressions. Their indexes 0 to 12 are the range arguments of BM_ParseAndEvaluateShape.
const std::array Shapes {
    QStringLiteral("COMPETITOR_LAST_NAME"),
    QStringLiteral("COMPETITOR_FIRST_NAME + ' ' + COMPETITOR_LAST_NAME"),
    QStringLiteral("if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')"),
    QStringLiteral("UPPER(COMPETITOR_LAST_NAME) + ' ' + COPY(COMPETITOR_FIRST_NAME, 1, 1) + '.'"),
    QStringLiteral("COMPETITOR_COMPETITION_TIME(STAGE)"),
    QStringLiteral("COMPETITOR_CLUB_NAME"),
    QStringLiteral("IF(COMPETITOR_CHIP_RENTED, 'rented', '')"),
    QStringLiteral("COMPETITOR_PAID_AMOUNT * 1.21"),
    QStringLiteral("COMPETITOR_YEAR_OF_BIRTH MOD 100"),
    QStringLiteral("IF(COMPETITOR_FINISH_TYPE(STAGE) = 1, COMPETITOR_POSITION(STAGE), '')"),
    QStringLiteral("(COMPETITOR_START_NUMBER > 0) AND (COMPETITOR_CATEGORY_NAME <> '')"),
    QStringLiteral("ROUND(COMPETITOR_PAID_AMOUNT) + 1"),
    QStringLiteral("LENGTH(COMPETITOR_LAST_NAME) > 10"),
};

// All shapes, one record after another, as an export of many columns does.
void BM_ParseAndEvaluateMixed(benchmark::State& state)
{
    // The context lives across iterations, so the record number keeps rising for the whole run.
    TBenchContext context;
    for (auto _ : state) {
        for (const QString& text : Shapes) {
            // The tree is freed when it goes out of scope at the end of each loop pass. Calling
            // AsString forces the evaluation, and DoNotOptimize keeps it from being dropped.
            const TExpressionPtr tree = CreateExpression(text, &TBenchContext::Resolve, &context);
            benchmark::DoNotOptimize(tree->AsString());
        }
        // The context advances only after all shapes, so every shape in one iteration sees the
        // same record.
        context.NextRecord();
    }
    // Each iteration parses all thirteen shapes, so one item is one expression.
    state.SetItemsProcessed(state.iterations() * qint64(Shapes.size()));
}
BENCHMARK(BM_ParseAndEvaluateMixed);

// Each shape alone, to see which costs most.
void BM_ParseAndEvaluateShape(benchmark::State& state)
{
    TBenchContext context;
    // The benchmark argument selects the shape. It must stay within the size of Shapes, which
    // DenseRange guarantees.
    const QString& text = Shapes[size_t(state.range(0))];
    // Only the first 40 characters of the shape are used as the label, to keep the output
    // readable.
    state.SetLabel(text.left(40).toStdString());
    for (auto _ : state) {
        const TExpressionPtr tree = CreateExpression(text, &TBenchContext::Resolve, &context);
        benchmark::DoNotOptimize(tree->AsString());
        context.NextRecord();
    }
    state.SetItemsProcessed(state.iterations());
}
// Registers one benchmark instance per shape, from 0 to Shapes.size() - 1.
BENCHMARK(BM_ParseAndEvaluateShape)->DenseRange(0, int(Shapes.size()) - 1);

} // namespace

// This file needs no database or application object, so the library's plain main is enough.
BENCHMARK_MAIN();
