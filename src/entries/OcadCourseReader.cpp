/*
 * Turns each ";"-separated line of an OCAD 8 export into a course variation. The bytes are decoded
 * once, and a file with undecodable bytes is refused as a whole before any line is looked at. Each
 * line then goes either to the variation adder or, when its codes are bad, to the error lines.
 */
#include "entries/OcadCourseReader.h"

#include "core/base/DelimitedText.h"
#include "core/db/DBSchema.h"

namespace {

constexpr int MinimumFields = 6;
constexpr int FirstControlField = 7;

// Reads a length or climb in metres. Blank gives nothing, and dots and commas are dropped, so
// "4.250" and "4,250" both give 4250, while "4 km" gives nothing.
std::optional<int> Metres(QString aText)
{
    aText = aText.trimmed();
    if (aText.isEmpty())
        return std::nullopt;
    aText.remove(QLatin1Char('.'));
    aText.remove(QLatin1Char(','));
    bool ok = false;
    const int value = aText.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

TCourseReadResult ReadOcad8Courses(const QByteArray& aBytes, TWindowsCodePage aCodePage)
{
    TCourseReadResult result;
    TImportVariationAdder adder(result.Data.Courses);
    const QStringList lines = SplitTextLines(DecodeTextFile(aBytes, aCodePage));
    result.Error = UndecodedCourseFileMessage(aBytes, lines, aCodePage);
    if (!result.Ok())
        return result;
    for (qsizetype lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const QString& line = lines[lineIndex];
        const QStringList fields = SplitStrictDelimitedText(QLatin1Char(';'), line);
        if (fields.size() < MinimumFields)
            continue;

        QStringList codes;
        bool valid = true;
        // With 10 fields (0 to 9), k takes only 7, since 9 + 1 is not below 10; field 9, the
        // finish, is left out.
        for (qsizetype k = FirstControlField; k + 1 < fields.size(); k += 2) {
            bool ok = false;
            const int code = fields[k].trimmed().toInt(&ok, 10);
            if (!ok) {
                valid = false;
                break;
            }
            codes.append(QString::number(code));
        }
        if (!valid || codes.size() > MaxCourseControls) {
            // Error lines are numbered from 1, not from 0.
            result.Data.ErrorLines.push_back(TImportErrorLine { int(lineIndex) + 1, line });
            continue;
        }
        adder.Add(fields[0], fields[1], codes, Metres(fields[3]), Metres(fields[4]));
    }
    return result;
}
