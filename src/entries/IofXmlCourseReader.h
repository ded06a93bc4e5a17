#pragma once

#include "core/base/TextDecoding.h"
#include "entries/CourseImportData.h"

#include <QByteArray>

// Reads the courses of an IOF XML course data file (the 2.0.3 layout: every Course element under
// the document element). A file of the 3.0 layout (CourseData of iofVersion 3.0 or of the 3.0
// namespace, its courses under RaceCourseData) is not read; a message says so. A course takes its name from CourseName ("Course" and its position when it has none), its
// classes from ClassShortName, its only variation from the first CourseVariation, or else one
// variation per CourseBranch named by CourseBranchId. A variation's controls are the CourseControl
// children with a numeric ControlCode, in the order of their Sequence; length and climb come from
// CourseLength and CourseClimb when they are whole numbers.
//
// The bytes are decoded as their byte-order mark or XML declaration says (a Windows code page, also
// ISO-8859-1 for Windows-1252, through WindowsCodePages.h). A file with neither that is not valid
// UTF-8 is read in aCodePage; one that is or says it is UTF-8 (its mark or its
// declaration) must be valid UTF-8 throughout.
//
// Nothing is read (a message says why) from a file that is not well-formed XML or not the UTF-8 it
// says it is (the message gives the line), from one read in a code page that holds bytes the page
// leaves undefined (UndecodedCourseFileMessage names the line), when a control has no numeric
// Sequence, or when a variation has more than 70 controls.
TCourseReadResult ReadIofXmlCourses(const QByteArray& aBytes, TWindowsCodePage aCodePage);
