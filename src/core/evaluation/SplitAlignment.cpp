/*
 * Compares a card's punches with a course's entries, in order. AlignPunchesWithCourse pairs them
 * into display lines, and GetMissingControlsText lists the texts of the entries that no punch
 * matches.
 */
#include "core/evaluation/SplitAlignment.h"

#include "core/base/Variant.h"
#include "core/evaluation/SICardData.h"

#include <algorithm>

bool CodeOccursInCourseFrom(const TCourseEntries& aCourseEntries, int aFromIndex, int aCode)
{
    for (int i = std::max(aFromIndex, 0); i < aCourseEntries.size(); ++i)
        if (aCourseEntries.Lists(i, aCode))
            return true;
    return false;
}

bool PunchMatchesEntryFrom(
    const TPunchRecordFixer& aFixer, int aFromIndex, const TCourseEntries& aCourseEntries, int aEntryIndex)
{
    const auto& punches = aFixer.ListOfPunches;
    for (std::size_t p = std::size_t(std::max(aFromIndex, 0)); p < punches.size(); ++p)
        if (aCourseEntries.Lists(aEntryIndex, punches[p].Code))
            return true;
    return false;
}

std::vector<TControlPreparedForDisplay> AlignPunchesWithCourse(
    const TPunchRecordFixer& aFixer, const TCourseEntries& aCourseEntries)
{
    const auto& punches = aFixer.ListOfPunches;
    const int punchCount = int(punches.size());
    std::vector<TControlPreparedForDisplay> lines;
    // Each entry gives one line and each punch at most one more, so entries plus punches bound the
    // size. The lines point into aFixer.ListOfPunches and stay valid only while that vector is
    // neither resized nor destroyed.
    lines.reserve(std::size_t(aCourseEntries.size() + punchCount));
    const auto addLine = [&lines](const TPunchRecord* punch, const QString& courseCode) {
        lines.push_back({ punch, courseCode });
    };

    int p = 0;
    for (int i = 0; i < aCourseEntries.size(); ++i) {
        const QString& entry = aCourseEntries.Text(i);
        for (;;) {
            if (p >= punchCount) {
                addLine(nullptr, entry); // missing control
                break;
            }
            const TPunchRecord& punch = punches[std::size_t(p)];
            if (aCourseEntries.Lists(i, punch.Code)) {
                addLine(&punch, entry);
                ++p;
                break;
            }
            // Example: entries 31, 32, 33 and punches 31, 45, 32, 33. At entry 32, punch 45 does
            // not match, but a later punch does, so 45 becomes an extra line and 32 then matches.
            if (PunchMatchesEntryFrom(aFixer, p + 1, aCourseEntries, i)) {
                addLine(&punch, QString()); // an extra punch before the one that matches this entry
                ++p;
                continue;
            }
            // The punch is not consumed here; the entry gets a missing line and the next entry
            // tries the same punch.
            if (CodeOccursInCourseFrom(aCourseEntries, i + 1, punch.Code)) {
                addLine(nullptr, entry); // missing; the punch waits for its own entry
                break;
            }
            addLine(nullptr, entry); // missing control and a wrong punch in its place
            addLine(&punch, QString());
            ++p;
            break;
        }
    }
    // Punches left after the last entry are added as extra lines.
    for (; p < punchCount; ++p)
        addLine(&punches[std::size_t(p)], QString());
    return lines;
}

QString GetMissingControlsText(std::span<const int> aPunchCodes, const TCourseEntries& aCourseEntries)
{
    QString text;
    std::size_t from = 0;
    for (int i = 0; i < aCourseEntries.size(); ++i) {
        bool found = false;
        // Searches only after the previous match, so punches are used in course order. Example:
        // with codes 32, 31 and entries 31, 32, entry 31 matches the second code and entry 32 is
        // reported missing.
        for (std::size_t p = from; p < aPunchCodes.size(); ++p) {
            if (aCourseEntries.Lists(i, aPunchCodes[p])) {
                from = p + 1;
                found = true;
                break;
            }
        }
        if (!found) {
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += aCourseEntries.Text(i);
        }
    }
    return text;
}

QString GetMissingControlsForCard(const TSICardData& aCardData, const TCourseEntries& aCourseEntries)
{
    // NumberOfPunchedControls may be -1, and clamping to 200 keeps the subspan inside the 201-slot
    // array. The subspan starts at 1 to skip the unused slot 0.
    const int count = std::clamp(aCardData.NumberOfPunchedControls, 0, SIMaxPunches);
    return GetMissingControlsText(
        std::span(aCardData.PunchedControl).subspan(1, std::size_t(count)), aCourseEntries);
}

int GetSportSoftwareCompatibleFinishType(const Variant& aFinishType)
{
    // A finish type that is not a number gives 0; of the numbers, 0 and 1 give 0, while 2, 4 and 5
    // are remapped and every other number gives 2.
    if (!aFinishType.isNumber())
        return 0; // no result yet
    switch (aFinishType.toInt()) {
    case 0:
    case 1:
        return 0;
    case 2:
        return 4;
    case 4:
        return 1;
    case 5:
        return 3;
    default:
        return 2;
    }
}
