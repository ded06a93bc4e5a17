#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The controls of a course (Control1..Control70) as written: each entry names one control code or
// several codes accepted at that place, separated by ";" or ",". A punched code matches an entry
// when its decimal text equals one of the alternatives (blanks around an alternative are ignored);
// an empty entry is a position that no punch matches.
//
// Parsed once so that matching many cards against one course compares integers, not texts.
class TCourseEntries
{
public:
    TCourseEntries() = default;
    // Implicit on purpose: every routine that takes a course also takes its texts directly.
    TCourseEntries(const QStringList& aEntries);

    int size() const { return int(fTexts.size()); }
    bool isEmpty() const { return fTexts.isEmpty(); }
    const QString& Text(int aIndex) const { return fTexts[aIndex]; }
    const QStringList& Texts() const { return fTexts; }

    // Entry aIndex lists aCode among its alternatives.
    bool Lists(int aIndex, int aCode) const;

private:
    QStringList fTexts;
    std::vector<int> fCodes; // the alternatives of every entry, one after another
    std::vector<int> fStarts; // entry i's alternatives are fCodes[fStarts[i] .. fStarts[i + 1])
};
