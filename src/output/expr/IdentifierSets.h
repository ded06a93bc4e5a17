#pragma once

// Which identifier names an expression may use in each context: labels, export columns and the
// bands of user-defined reports. The identifier callbacks (ExpressionIdentifiers.h) refuse any
// other name with "Unknown identifier " + name; the catalogues that offer names to the user (label
// box types, report box types, export columns) offer exactly these.
//
// The sets are constant, built on first use (safe from any thread) and live until the program
// ends. Names compare without regard to letter case.

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

class TIdentifierSet
{
public:
    TIdentifierSet(std::initializer_list<const char*> aNames);
    // Own names first, then the shared ones, in that order.
    TIdentifierSet(std::initializer_list<const char*> aNames, const TIdentifierSet& aCommon);

    bool Contains(const QString& aName) const;
    // In catalogue order, upper case.
    const QStringList& Names() const { return fNames; }
    int Count() const { return int(fNames.size()); }

private:
    void Add(const QString& aName);

    QStringList fNames;
    QSet<QString> fLookup;
};

// Competitor labels and the label print condition: 26 names.
const TIdentifierSet& CompetitorLabelIdentifiers();
// Club labels: 10 names.
const TIdentifierSet& ClubLabelIdentifiers();
// Advanced expressions of export columns: the 28 names the export catalogue uses.
const TIdentifierSet& ExportIdentifiers();
// The data band of a competitor report.
const TIdentifierSet& ReportCompetitorDataIdentifiers();
// The data band of a club report.
const TIdentifierSet& ReportClubDataIdentifiers();
// Group bands of a competitor report grouped by clubs.
const TIdentifierSet& ReportClubGroupIdentifiers();
// Group bands of a competitor report grouped by classes.
const TIdentifierSet& ReportClassGroupIdentifiers();
// Group bands of a club report grouped by countries.
const TIdentifierSet& ReportCountryGroupIdentifiers();
// First-page header, every-page header and footer, last-page footer.
const TIdentifierSet& ReportPageIdentifiers();

// The two vocabularies: one row per competitor (competitor labels and reports, exports, the
// class-results page) or one per club (club labels and reports).
enum class TExpressionVocabulary { Competitor, Club };

// Bands and grouping of a user-defined report, as its design file stores them (one byte each).
enum TUserDefinedReportBand : std::uint8_t {
    udrbFirstPageHeader = 0,
    udrbLastPageFooter = 1,
    udrbEveryPageHeader = 2,
    udrbEveryPageFooter = 3,
    udrbGroupHeader = 4,
    udrbGroupFooter = 5,
    udrbData = 6,
};
enum TUserDefinedReportGroupBy : std::uint8_t {
    udgbNone = 0,
    udgbClubs = 1,
    udgbCategories = 2,
    udgbCountries = 3,
};

// The set of a report band: the data band takes the data set of the vocabulary, the four page bands
// the page set, a group band the club-group or class-group set of a competitor report or the
// country-group set of a club report grouped by countries. A group band of any other grouping gets
// an empty set, so every name is refused there.
const TIdentifierSet& ReportIdentifierSet(
    TExpressionVocabulary aVocabulary, TUserDefinedReportBand aBand, TUserDefinedReportGroupBy aGroupBy);
