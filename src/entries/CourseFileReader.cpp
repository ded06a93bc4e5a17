/*
 * Opens a course file, passes its bytes to the IOF XML or the OCAD 8 reader, and turns a
 * successful reading that has no course to store into an error that lists the first error lines.
 */
#include "entries/CourseFileReader.h"

#include "core/base/Translations.h"
#include "entries/IofXmlCourseReader.h"
#include "entries/OcadCourseReader.h"

#include <QFile>

namespace {

constexpr int ErrorLinesInMessage = 10;

QString NoCoursesMessage(const TImportedCourses& aData)
{
    QString message = Tr(QStringLiteral("STR_NO_COURSES_IN_FILE"),
        QStringLiteral("No course with controls was found in the file, so nothing can be imported."));
    if (aData.ErrorLines.empty())
        return message;
    message += QLatin1Char('\n')
        + Tr(QStringLiteral("STR_LINES_WITH_ERRORS"), QStringLiteral("Lines with errors")) + QLatin1Char(':');
    int shown = 0;
    for (const TImportErrorLine& line : aData.ErrorLines) {
        // The count is tested before a line is added, so at most ten lines are listed. An eleventh
        // line gives "..." instead; with exactly ten lines there is no "...".
        if (shown++ == ErrorLinesInMessage) {
            message += QStringLiteral("\n...");
            break;
        }
        message += QLatin1Char('\n') + FormatErrorLine(line.LineNumber, line.Text);
    }
    return message;
}

} // namespace

TCourseReadResult ReadCourseFile(
    const QString& aFileName, TCourseFileFormat aFormat, TWindowsCodePage aCodePage)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TCourseReadResult result;
        result.Error = Tr(QStringLiteral("STR_FILE_DOES_NOT_EXIST"), QStringLiteral("File does not exist."));
        result.FileMissing = true;
        return result;
    }
    const QByteArray bytes = file.readAll();
    TCourseReadResult result = aFormat == TCourseFileFormat::IofXml ? ReadIofXmlCourses(bytes, aCodePage)
                                                                    : ReadOcad8Courses(bytes, aCodePage);
    // Only a successful reading is checked here. Its data is cleared so that nothing can be stored
    // alongside the error.
    if (result.Ok() && !result.Data.HasCourseToStore()) {
        result.Error = NoCoursesMessage(result.Data);
        result.Data = {};
    }
    return result;
}
