#pragma once

#include <QChar>
#include <QStringList>
#include <QStringView>

// Splits one line of a delimited text file into its fields. Only aDelimiter separates: blanks
// belong to the field they stand in. A field that begins with a double quote runs to its closing
// quote ("" inside stands for one quote), so it may hold the delimiter; what follows the closing
// quote up to the next delimiter is kept with it. A delimiter at the very end adds one empty
// field; an empty line has no fields.
QStringList SplitStrictDelimitedText(QChar aDelimiter, QStringView aLine);
