/*
 * Builds the import's messages about lines that are not text, and merges file lines into a course
 * list. UndecodedCourseFileMessage picks one of three translated texts by why decoding failed;
 * TImportVariationAdder keeps a name-to-position hash beside the caller's vector, so every line
 * naming a course meets the same entry.
 */
#include "entries/CourseImportData.h"

#include "core/base/TextDecoding.h"
#include "core/base/Translations.h"

QString FormatErrorLine(int aLineNumber, const QString& aText)
{
    return Tr(QStringLiteral("STR_LINE_AND_TEXT"), QStringLiteral("Line %1: %2")).arg(aLineNumber).arg(aText);
}

QString UndecodedCourseFileMessage(
    QByteArrayView aBytes, const QStringList& aLines, TWindowsCodePage aCodePage)
{
    // No undecoded line gives an empty message, which the caller reads as success.
    const std::optional<TUndecodedLine> undecoded = FirstUndecodedLine(aBytes, aLines);
    if (!undecoded)
        return {};
    // A UTF-8 mark rules out the code page, so this case comes before the code page's
    // availability.
    if (undecoded->AfterUtf8Mark)
        return Tr(QStringLiteral("STR_COURSE_FILE_NOT_UTF8"),
            QStringLiteral("Line %1 of the file is not UTF-8, as the file's byte-order mark says. "
                           "Nothing was read."))
            .arg(undecoded->Line);
    // A missing code page explains every undecoded line, so this message names the code page, not
    // a line.
    if (!WindowsCodePageAvailable(aCodePage))
        return Tr(QStringLiteral("STR_COURSE_FILE_CODE_PAGE_MISSING"),
            QStringLiteral("The file is not UTF-8, and the code page %1 is not available on this "
                           "computer. Nothing was read."))
            .arg(WindowsCodePageName(aCodePage));
    return Tr(QStringLiteral("STR_COURSE_FILE_NOT_TEXT"),
        QStringLiteral("Line %1 of the file is neither UTF-8 nor %2 text. Nothing was read."))
        .arg(undecoded->Line)
        .arg(WindowsCodePageName(aCodePage));
}

bool TImportedCourses::HasCourseToStore() const
{
    for (const TImportCourse& course : Courses) {
        if (!course.ListOfVariations.empty())
            return true;
    }
    return false;
}

TImportVariationAdder::TImportVariationAdder(std::vector<TImportCourse>& aCourses)
    : fCourses(aCourses)
{
    // Only the first position of a repeated name is indexed, so later courses of that name in the
    // given list never receive variations.
    for (std::size_t i = 0; i < fCourses.size(); ++i) {
        if (!fIndex.contains(fCourses[i].CourseName))
            fIndex.insert(fCourses[i].CourseName, i);
    }
}

void TImportVariationAdder::Add(const QString& aClassName, const QString& aCourseName,
    const QStringList& aCodes, std::optional<int> aLength, std::optional<int> aClimb)
{
    auto found = fIndex.constFind(aCourseName);
    if (found == fIndex.constEnd()) {
        fCourses.push_back(TImportCourse { aCourseName, {}, {}, 0 });
        // Positions are stored, not references, because push_back may move the vector's elements.
        found = fIndex.insert(aCourseName, fCourses.size() - 1);
    }
    TImportCourse& course = fCourses[*found];

    bool known = false;
    for (const TImportVariation& variation : course.ListOfVariations) {
        if (variation.Controls == aCodes) {
            known = true;
            break;
        }
    }
    // The name is the count plus one: a course holding "1" and "2" gets "3" for a third distinct
    // code list.
    if (!known) {
        course.ListOfVariations.push_back(TImportVariation {
            QString::number(course.ListOfVariations.size() + 1), aCodes, aLength, aClimb });
    }

    if (!aClassName.isEmpty() && !course.ListOfCategories.contains(aClassName, Qt::CaseInsensitive))
        course.ListOfCategories.append(aClassName);
}
