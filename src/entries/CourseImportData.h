#pragma once

#include "core/base/WindowsCodePages.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The courses of one stage as the course-setting program's file gives them, held between reading
// the file and storing it.

// One way to run a course: its controls in running order (codes as decimal texts).
struct TImportVariation
{
    QString VariationName;
    QStringList Controls;
    std::optional<int> Length; // whole metres
    std::optional<int> Climb;
};

// A course of the file. Several variations become a course group with one course per variation.
struct TImportCourse
{
    QString CourseName;
    QStringList ListOfCategories; // class names the file gives for the course, in file order
    std::vector<TImportVariation> ListOfVariations;
    int InsertedID = 0; // the course row stored last for it; 0 until stored
};

// A control of an IOF XML variation while its controls are put in running order.
struct TImportControl
{
    int ControlCode = 0;
    int Sequence = 0;
};

// A line of an OCAD text file that could not be read: it is listed, not imported.
struct TImportErrorLine
{
    int LineNumber = 0; // from 1
    QString Text;
};

// "Line n: text", as a line of a file is named in messages and in the preview.
QString FormatErrorLine(int aLineNumber, const QString& aText);

// Of a course file's bytes and its lines as read in aCodePage: the message that names the first
// line whose bytes are not text (FirstUndecodedLine), or that says the C library lacks aCodePage
// when that is why; empty when every line is text. Such a file is not read: its names would be
// stored garbled.
QString UndecodedCourseFileMessage(
    QByteArrayView aBytes, const QStringList& aLines, TWindowsCodePage aCodePage);

struct TImportedCourses
{
    std::vector<TImportCourse> Courses; // in reading order
    std::vector<TImportErrorLine> ErrorLines;

    // Whether any course has a variation, and so something to store.
    bool HasCourseToStore() const;
};

// What reading a course file gave: the courses, or a translated message saying why nothing was read.
struct TCourseReadResult
{
    TImportedCourses Data;
    QString Error;
    bool FileMissing = false; // the file could not be opened: the file name needs the organiser's eye

    bool Ok() const { return Error.isEmpty(); }
};

// Adds the lines of one file to a list of courses by the rule for adding a variation: the course
// of exactly that name (case counts) is found, or appended; a variation with exactly the same codes
// is used unchanged (its length and climb stay), otherwise a new variation named by its number
// ("1", "2", ...) gets these codes, length and climb. The class name joins the course's classes
// unless it is there already (case ignored) or empty.
class TImportVariationAdder
{
public:
    // aCourses must outlive the adder and change only through it.
    explicit TImportVariationAdder(std::vector<TImportCourse>& aCourses);

    void Add(const QString& aClassName, const QString& aCourseName, const QStringList& aCodes,
        std::optional<int> aLength, std::optional<int> aClimb);

private:
    std::vector<TImportCourse>& fCourses;
    QHash<QString, std::size_t> fIndex; // course name -> position in fCourses
};
