/*
 * Builds the split-times cells of a competitor's label and places them in the box. ReadCells works
 * out the competitor's absolute start for the stage. It then gets processed punches from
 * ReadReadout, which serves readouts from the fReadouts cache and calls Preload for one not yet
 * read. Last, BuildSplitTimesCells matches those punches against the course controls from
 * GetListOfControlsForCompetitor. The reader's constructor loads the unsynchronised controls and
 * voided legs once, and every ReadReadout processes its punches with them. PlaceSplitTimesCells is
 * separate and works only from counts and measures.
 */
#include "output/labels/SplitTimesBox.h"

#include "core/base/TimeFormatting.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/SICardData.h"
#include "core/model/Competition.h"

#include <QSet>

const QString SplitTimesNoTime = QStringLiteral("--:--");

namespace {

QString FormatSeconds(std::int64_t aSeconds, TStartTimeDisplayFormat aFormat, int aOffset, QChar aSeparator)
{
    // Seconds are multiplied by 100 because the formatter takes hundredths of a second.
    return FormatTimeHundredths(Variant(aSeconds * 100), aFormat, aOffset, aSeparator);
}

// The codes a control text lists: "31;41" and "31,41" give 31 and 41.
QStringList Alternatives(const QString& aControl)
{
    // The text is copied before replace, which changes its string. An empty text, or a doubled
    // separator as in "31;;41", gives an empty code. Such a code never matches, because a
    // formatted punch code is never empty.
    QStringList codes = QString(aControl).replace(QLatin1Char(';'), QLatin1Char(',')).split(QLatin1Char(','));
    for (QString& code : codes)
        code = code.trimmed();
    return codes;
}

// A punch whose own time is not known: an unsynchronised control takes the previous punch's time,
// an untimed punch has none.
bool HasOwnTime(const TPunchRecord& aPunch)
{
    return aPunch.IsTimeValid && !aPunch.IsControlUnsynched;
}

} // namespace

QStringList GetListOfControlsForCompetitor(
    const TCompetition& aSnapshot, const TCompetitorForLoad& aCompetitor, int aStage)
{
    QStringList controls;
    // Without a course in the snapshot, the list stays empty.
    const qrvCourse* course = aSnapshot.GetCompetitorsCourse(&aCompetitor, aStage);
    if (!course)
        return controls;
    // The scan stops at the first empty or blank control, so controls after a gap are ignored. The
    // texts are kept untrimmed; Alternatives trims them later.
    for (int i = 1; i <= MaxCourseControls; ++i) {
        const Variant control = course->GetControl(i);
        if (control.isEmpty() || control.toString().trimmed().isEmpty())
            break;
        controls.append(control.toString());
    }
    return controls;
}

std::vector<TSplitTimesCell> BuildSplitTimesCells(const QStringList& aCourseControls,
    const TPunchRecordFixer& aFixer, TStartTimeDisplayFormat aFormat, QChar aSeparator)
{
    const std::vector<TPunchRecord>& punches = aFixer.ListOfPunches;
    const int start = aFixer.AbsoluteStartTime;
    const auto sinceStart
        = [&](std::int64_t aRelative) { return FormatSeconds(aRelative, aFormat, start, aSeparator); };
    const auto duration
        = [&](std::int64_t aSeconds) { return FormatSeconds(aSeconds, aFormat, 0, aSeparator); };

    std::vector<TSplitTimesCell> cells;
    std::vector<const TPunchRecord*> extras;
    std::size_t next = 0; // the first punch after the last matched one
    for (int i = 0; i < aCourseControls.size(); ++i) {
        const QString number = QString::number(i + 1);
        const QStringList codes = Alternatives(aCourseControls[i]);
        // The leg adds up the LegTime of every punch scanned, the match included. For example,
        // take punches 31 (leg 60), 99 (leg 30) and 32 (leg 40) on a course of 31 and 32. Control
        // 1 matches 31 with a leg of 60. Control 2 passes 99 and matches 32 with a leg of 70, and
        // 99 becomes an extra punch.
        std::int64_t leg = 0;
        std::size_t match = next;
        for (; match < punches.size(); ++match) {
            leg += punches[match].LegTime;
            if (codes.contains(QString::number(punches[match].Code)))
                break;
        }
        TSplitTimesCell& cell = cells.emplace_back();
        // With no match, the header shows the first listed code, plus "..." when there are
        // alternatives. The summed leg is dropped and next is left unchanged, so the following
        // control scans the same punches again.
        if (match == punches.size()) {
            cell.Header = number + u'(' + codes.value(0)
                + (codes.size() > 1 ? QStringLiteral("...)") : QStringLiteral(")"));
            cell.Lines = { SplitTimesNoTime, SplitTimesNoTime };
            continue;
        }
        const TPunchRecord& punch = punches[match];
        // Because next only grows, the extra punches are gathered in punch order.
        for (std::size_t k = next; k < match; ++k)
            extras.push_back(&punches[k]);
        next = match + 1;
        // "*" marks a voided leg. The header shows the punched code, not the control text, so
        // "31,41" punched at 41 shows "(41)".
        cell.Header = (punch.IsLegVoided ? QStringLiteral("*") : QString()) + number + u'('
            + QString::number(punch.Code) + u')';
        // Without an own time, both lines show "--:--", even though the summed leg is known.
        if (HasOwnTime(punch))
            cell.Lines = { sinceStart(punch.FixedRelativeTime), duration(leg) };
        else
            cell.Lines = { SplitTimesNoTime, SplitTimesNoTime };
    }
    for (std::size_t k = next; k < punches.size(); ++k)
        extras.push_back(&punches[k]);

    // The finish cell is always present, even for an empty course or a readout without punches.
    TSplitTimesCell& finish = cells.emplace_back();
    finish.Header = QStringLiteral("F");
    if (aFixer.HasFinish())
        finish.Lines
            = { sinceStart(aFixer.FixedFinishControlTimeRelative), duration(aFixer.FinishControlLegTime) };
    else
        finish.Lines = { SplitTimesNoTime, SplitTimesNoTime };

    // An extra punch gets a single line, the time since the start, and its code followed by "*" as
    // header.
    for (const TPunchRecord* punch : extras)
        cells.push_back({ QString::number(punch->Code) + u'*',
            { HasOwnTime(*punch) ? sinceStart(punch->FixedRelativeTime) : SplitTimesNoTime } });
    return cells;
}

std::vector<TSplitTimesCellPosition> PlaceSplitTimesCells(
    int aCellCount, int aBoxLeft, int aBoxTop, int aBoxWidth, int aColumnWidth, int aLineHeight)
{
    // The right edge of column aColumn, counted from 1. With aBoxLeft 0 and W 1000, the columns
    // end at 1000, 2200 and 3400.
    const auto right = [&](int aColumn) {
        return aBoxLeft + aColumn * aColumnWidth + (aColumn - 1) * SplitTimesColumnGap;
    };
    std::vector<TSplitTimesCellPosition> positions;
    positions.reserve(std::size_t(std::max(aCellCount, 0)));
    int column = 1;
    int group = 0;
    for (int i = 0; i < aCellCount; ++i) {
        // A row group is four lines high: the header, the two time lines and one line of space.
        positions.push_back({ right(column), aBoxTop + group * 4 * aLineHeight });
        // After a cell is placed, the check is whether the next column would still fit. With a box
        // width of 3000 and W 1000, column 2 ends at 2200 and fits, but column 3 would end at
        // 3400, so every group holds two cells. A cell count of 0 or less gives no positions.
        if (right(column + 1) > aBoxLeft + aBoxWidth) {
            column = 1;
            ++group;
        } else {
            ++column;
        }
    }
    return positions;
}

TSplitTimesReader::TSplitTimesReader(const TFirebirdManager& aDatabase)
    : fQuery(aDatabase.GetFirebirdQueryObject(nullptr, true, true))
{
    // Both lists are loaded once for the reader's lifetime, so changes made to them later are not
    // seen by this reader.
    fUnsyncControls = LoadUnsyncControls(*fQuery);
    fVoidedLegs = LoadVoidedLegs(*fQuery);
}

TSplitTimesReader::~TSplitTimesReader() = default;

void TSplitTimesReader::Preload(const QList<int>& aReadoutIDs)
{
    QList<int> missing;
    QSet<int> seen;
    // IDs already cached and repeated IDs are dropped, so each readout is queried at most once per
    // call.
    for (const int id : aReadoutIDs)
        if (!fReadouts.contains(id) && !seen.contains(id)) {
            seen.insert(id);
            missing.append(id);
        }
    // Firebird takes at most 1,500 values in a list, and the time a list takes grows with the
    // square of its length (measured: 1,000 readouts with their punches in one statement 600 ms,
    // in statements of 50 readouts 45 ms together).
    constexpr qsizetype Batch = 50;
    for (qsizetype from = 0; from < missing.size(); from += Batch) {
        const QList<int> batch = missing.mid(from, Batch);
        // The finish is read also from a readout without punches.
        fQuery->SetSQL(QStringLiteral(
            "select qrvSICardReadout.ID as ReadoutID, qrvSICardReadout.CardType, "
            "qrvSICardReadout.FinishTime, "
            "qrvSIPunches.Code, qrvSIPunches.PunchTime, qrvSIPunches.ID as PunchID from qrvSIPunches right "
            "outer join qrvSICardReadout on qrvSIPunches.ReadoutID=qrvSICardReadout.ID where "
            "qrvSICardReadout.ID in (%1) order by qrvSICardReadout.ID, qrvSIPunches.ID")
                           .arg(FormatIDList(batch)));
        fQuery->Open();
        // The unquoted aliases come back from Firebird in upper case, so the fields are looked up
        // by upper-case names.
        const int readoutID = fQuery->FieldIndex(QStringLiteral("READOUTID"));
        const int cardType = fQuery->FieldIndex(QStringLiteral("CARDTYPE"));
        const int finishTime = fQuery->FieldIndex(QStringLiteral("FINISHTIME"));
        const int code = fQuery->FieldIndex(QStringLiteral("CODE"));
        const int time = fQuery->FieldIndex(QStringLiteral("PUNCHTIME"));
        const int punchID = fQuery->FieldIndex(QStringLiteral("PUNCHID"));
        // Kept only once the whole batch was read: a failed read leaves nothing half known.
        QHash<int, TStoredReadout> read;
        for (; !fQuery->Eof(); fQuery->Next()) {
            // Rows are ordered by readout ID. The readout's card type and finish are taken from
            // its first row; later rows only add punches.
            TStoredReadout& readout = read[fQuery->Field(readoutID).AsInteger()];
            if (!readout.Found) {
                readout.Found = true;
                const TFbField type = fQuery->Field(cardType);
                // A Null card type falls back to 1, the same type used when there is no readout at
                // all.
                readout.CardType = type.IsNull() ? 1 : type.AsInteger();
                const TFbField finish = fQuery->Field(finishTime);
                if (!finish.IsNull())
                    readout.FinishTime = finish.AsInteger();
            }
            if (fQuery->Field(code).IsNull())
                continue; // the readout's own row when it has no punches
            const TFbField punchTime = fQuery->Field(time);
            readout.Punches.push_back({ fQuery->Field(code).AsInteger(),
                punchTime.IsNull() ? SINoTime : punchTime.AsInteger(), fQuery->Field(punchID).AsInteger() });
        }
        fQuery->Close();
        // Every ID of the batch is cached, including those without rows, which get a default entry
        // with Found false, so a missing readout is not queried again. If a read throws, the
        // earlier batches stay cached and nothing of this batch is kept.
        for (const int id : batch)
            fReadouts.insert(id, read.value(id));
    }
}

std::unique_ptr<TPunchRecordFixer> TSplitTimesReader::ReadReadout(
    const Variant& aReadoutID, int aAbsoluteStart, int aStage)
{
    std::unique_ptr<TPunchRecordFixer> fixer;
    // Readout IDs are integers; anything else reads as no readout.
    if (aReadoutID.type() == Variant::Type::Integer) {
        const int id = int(aReadoutID.toInt64());
        // An ID not cached yet is read alone with its own statement.
        if (!fReadouts.contains(id))
            Preload({ id });
        // After the Preload above, the ID is surely in the cache, so the lookup never adds an
        // entry.
        const TStoredReadout& readout = fReadouts[id];
        if (readout.Found) {
            fixer = std::make_unique<TPunchRecordFixer>(readout.CardType);
            // A finish is set only when one was stored; otherwise the fixer keeps its own value.
            if (readout.FinishTime)
                fixer->FinishControlTimeAbsolute = *readout.FinishTime;
            for (const TStoredReadout::TPunch& punch : readout.Punches)
                fixer->AddPunch(punch.Code, punch.Time, punch.ID);
        }
    }
    // With no readout, an empty evaluator of card type 1 is still processed, so callers always get
    // a fixer that carries the start.
    if (!fixer)
        fixer = std::make_unique<TPunchRecordFixer>(1);
    fixer->ProcessPunches(aAbsoluteStart, fUnsyncControls, fVoidedLegs, aStage);
    return fixer;
}

std::vector<TSplitTimesCell> TSplitTimesReader::ReadCells(
    const TCompetition& aSnapshot, const TCompetitorForLoad& aCompetitor, int aStage)
{
    const Variant startTime = aCompetitor.GetStartTime(aStage);
    // Without a start time, the database is not read at all.
    if (startTime.isEmpty())
        return {};
    int zeroTime = 0;
    if (aSnapshot.CompetitionRecord) {
        const Variant firstStart = aSnapshot.CompetitionRecord->GetFirstStart(aStage);
        if (!firstStart.isEmpty())
            zeroTime = int(firstStart.toInt64());
    }
    // The competitor's start time and the stage's zero time give the absolute start. Punches are
    // processed from it, and the times since the start are offset by it.
    const int absoluteStart = *GetAbsoluteStartSeconds(startTime, zeroTime);
    const std::unique_ptr<TPunchRecordFixer> fixer
        = ReadReadout(aCompetitor.GetPunchID(aStage), absoluteStart, aStage);
    // The settings are read on every call, so a changed time format shows from the next label on.
    const auto settings = CurrentSettings();
    return BuildSplitTimesCells(GetListOfControlsForCompetitor(aSnapshot, aCompetitor, aStage), *fixer,
        settings->OtherTimeFormat, settings->TimeSeparator);
}
