#pragma once

#include "core/base/TextDecoding.h"
#include "entries/CourseImportData.h"

#include <QByteArray>

// Reads the courses of an OCAD 8 text export: one line per class and course, fields separated by
// ";" (a field that begins with a double quote runs to its closing quote). Field 0 is the class,
// 1 the course, 3 the length and 4 the climb (every "." and "," left out, so "4.250" reads 4250;
// empty when not a number); the control codes are the fields 7, 9, 11, ... as long as another
// field follows, so the finish, last on the line, is never taken for a control. Lines of fewer
// than 6 fields are skipped. A line with a code that is not a whole number, or with more than 70
// codes, is kept as an error line and not imported. Each good line is added by the rule for adding
// a variation (TImportVariationAdder).
//
// The text is UTF-8 (with or without a byte-order mark) when the bytes are valid UTF-8, otherwise
// aCodePage (the system's ANSI code page). A file with bytes that are not text, so that a name would
// come out garbled, is not read; the message names its first such line. Such bytes are those after
// a UTF-8 byte-order mark that are not UTF-8, and, in a file that is not UTF-8, those aCodePage
// leaves undefined (0x81 in Windows-1252, a lead byte of Windows-932 without its second byte). A file
// that is UTF-8 but for a few bytes cannot be told from text in aCodePage: it is read in aCodePage.
TCourseReadResult ReadOcad8Courses(const QByteArray& aBytes, TWindowsCodePage aCodePage);
