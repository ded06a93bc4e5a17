#pragma once

// What the class results and scrolling pages read: the classified, non-vacant competitors of the
// chosen classes who have a finish type in the stage, in one statement that returns only the
// columns the pages show or rank by (names, class, club and country names, and the finish types,
// times and not-classified flags of stages 1 to the page's stage). Reading whole competitor, class
// and club rows for this cost a page most of its time.
//
// The result is a snapshot shaped as TCompetition::Load leaves it (competitors linked to their
// classes and clubs, look-ups by ID, the competition row's name and number of stages), so the
// pages rank with the snapshot's place tables and read the expression identifiers as before. The
// places count the loaded competitors only: the same set the pages have always ranked.

#include <QList>
#include <QString>
#include <memory>

class TCompetition;
class TFbQuery;

enum class TResultsPageOrder {
    Unordered, // the page orders the rows itself
    ClassNameThenResult, // class name, class ID, finish type 1 first, then by time
};

struct TResultsPageSelection
{
    int Stage = 1; // checked by the caller: 1..the competition's stages
    QList<int> ClassIDs; // not empty
    TResultsPageOrder Order = TResultsPageOrder::Unordered;
    QString CompetitionName;
    int NumberOfStages = 0;
};

// Reads on aQuery (its connection and transaction). Database errors pass on.
std::unique_ptr<TCompetition> LoadResultsPageCompetitors(
    TFbQuery& aQuery, const TResultsPageSelection& aSelection);
