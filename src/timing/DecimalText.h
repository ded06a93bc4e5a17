#pragma once

#include <QStringView>
#include <optional>

// A whole number written as decimal digits 0-9 only (no sign, blank, separator or other character),
// read in the C locale whatever the user's language; nothing when the text is empty, holds anything
// else or does not fit an int. Card numbers, start numbers, typed times and the numbers of remote
// readouts are read this way, so "1 2", " 12", "12a" and an overflow are never taken for a number.
std::optional<int> ParseDecimalDigits(QStringView aText);
