#pragma once

#include "core/base/RandomSource.h"
#include "core/base/Variant.h"

#include <QColor>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

class TFbQuery;
class TSettings;
class TSICardData;

// Small routines shared across the program.

// Names. A Null part counts as empty; the blank is written only between two non-empty parts.
// BuildFullName: "LastName FirstName".
QString BuildFullName(const Variant& aFirstName, const Variant& aLastName);
// BuildFullName of the current row's columns FIRSTNAME and LASTNAME.
QString GetFullNameFromQuery(const TFbQuery& aQuery);
// aFirst, then a blank and aSecond when aSecond is not empty.
QString FormatFirstNameLastName(const Variant& aFirst, const Variant& aSecond);
// The same join in the other order: aSecond, then a blank and aFirst.
QString FormatLastNameFirstName(const Variant& aFirst, const Variant& aSecond);

// The settings' word for finish types 1 to 5; empty for any other.
QString GetFinishTypeText(int aFinishType);
// The same from a given settings snapshot.
QString GetFinishTypeText(const TSettings& aSettings, int aFinishType);
// The translated word of start-time types 1 to 4; empty for any other.
QString GetStartTimeTypeText(int aStartTimeType);
// The translated text of an online-service error code.
QString GetApiErrorText(int aCode);

// The card type stored with a readout: 1 for an SI-Card 5, 2 for every other card.
int GetCardType(const TSICardData& aCardData);

// Shuffles in place, every order equally likely: from the last position down, each item is
// exchanged with a position at or before it drawn uniformly from aRandom. Lists of 0 or 1 items
// stay as they are and draw nothing.
template <class List> void ShuffleList(List& aList, TRandomSource& aRandom)
{
    for (auto i = std::int64_t(aList.size()) - 1; i > 0; --i) {
        const auto j = std::int64_t(aRandom.Below(std::uint64_t(i) + 1));
        using std::swap;
        swap(aList[i], aList[j]);
    }
}

// Splits aText into aList (cleared first) by the usual loose delimited-text rules, with the double
// quote as quote character: blanks and control characters before a part are skipped; a quoted
// part runs to its closing quote ("" inside stands for one quote); any other part ends at the
// delimiter or at a blank; a delimiter at the very end adds one empty part.
// With "," the text 31, 32 33 gives 31, 32 and 33.
void SplitDelimitedText(QChar aDelimiter, const QString& aText, QStringList& aList);

// Codes 30 and above, except those that read as another code upside down on a control flag.
bool IsValidControlCode(int aCode);

// Colour value as stored (red in the lowest byte, then green, blue) to RRGGBB, upper case.
QString ColorToHtmlHex(std::uint32_t aColor);
QString ColorToHtmlHex(const QColor& aColor);

// aText preceded by as many aChar as it lacks to reach aLength characters.
QString PadTextLeft(const QString& aText, QChar aChar, int aLength);

// The system's currency text (the one in force at start, before the settings' currency applies).
QString SystemCurrencyString();
// The settings' Currency when not empty, else SystemCurrencyString().
QString CurrencyText();
// ",0.00 C;-,0.00 C": the money display format with C the currency text.
QString GetCurrencyDisplayFormat();
// A money value shown in that format: grouped thousands, two decimals (or aDecimals), the currency
// text after a blank, a minus before a negative amount.
QString FormatMoney(double aValue, int aDecimals = 2);

// Starts aFile with the argument list aParameters (never through a shell, so nothing in them is
// interpreted) in aFolder (empty: the current folder). A file that is not an executable program
// is opened with the desktop's handler for it (aVerb "open"). aShowMode is kept for callers and
// has no effect here. Returns -1 when the program cannot be started; 0 at once without aWait;
// otherwise waits, keeping the windows drawn, and returns the exit code (-1 when it crashed).
// Secrets go in aEnvironment, never in the arguments.
int ShellExecuteAndWait(const QString& aVerb, const QString& aFile, const QStringList& aParameters,
    bool aWait, int aShowMode, const QString& aFolder,
    const QProcessEnvironment& aEnvironment = QProcessEnvironment::systemEnvironment());

// A code of the running Windows version: 8 Vista, 9 Windows 7, 10 later. Other systems count as
// current ones (10), which is what callers test for.
int GetWindowsVersion();
// The code table itself: aPlatformNT false for the 9x line; aServiceText is the service-pack text.
int WindowsVersionCode(bool aPlatformNT, int aMajor, int aMinor, const QString& aServiceText);
