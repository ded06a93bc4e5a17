#pragma once

#include "core/base/TextDecoding.h"
#include "entries/CourseImportData.h"

#include <QString>

enum class TCourseFileFormat { IofXml, Ocad8 };

// Reads a course file in its format (IofXmlCourseReader.h, OcadCourseReader.h). Besides the
// format's own reasons, nothing is read when the file cannot be opened ("File does not exist.")
// and when no course with controls comes out of it (a file of only error lines, an IOF XML file
// without Course elements): storing such a reading would only empty the stage.
TCourseReadResult ReadCourseFile(
    const QString& aFileName, TCourseFileFormat aFormat, TWindowsCodePage aCodePage);
