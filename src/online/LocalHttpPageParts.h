#pragma once

// The parts the results pages are put together from, each read from the database once for every
// page that shows it: a class's rows serve its phones' class page and every scrolling screen that
// shows the class. Parts are immutable once built; their texts are finished markup, HTML-escaped.

#include "online/LocalHttpServerUnit.h"

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <variant>
#include <vector>

class TFirebirdManager;
class TSettings;

// The competition row and its classes, in the order of their names: what the default page and the
// class selection list, and the order of the scrolling page's classes.
struct TCompetitionPart
{
    struct TClass
    {
        int ID = 0;
        QString Name; // as in the database
    };
    QString CompetitionName;
    int NumberOfStages = 0;
    std::vector<TClass> Classes;
    TPagePiece DefaultLinks; // the default page's link per class
    TPagePiece SelectionBoxes; // the class selection's check box per class
};

// One class in one stage: the phones' class page whole, and the class's title row and rows on the
// scrolling page (empty when it has no competitor to show).
struct TClassPart
{
    int ClassID = 0;
    QString ClassName; // as in the database; empty when the class has no competitor to show
    TPagePiece ClassPage;
    TPagePiece ScrollingRows;
};

// The scroll script beside the program, each line followed by LF and CR; empty without the file.
struct TScriptPart
{
    TPagePiece Script;
};

// What the class parts are read from, as the database itself stamps its rows: each row carries the
// number of the transaction that wrote it (its record version). Per class, the class's competitors'
// count and versions; once, the same of the classes, clubs, countries and the competition row that
// every class part also shows. Any row written, added or removed changes its stamp, whichever
// program or station wrote it; a class part read under the stamp the database has now shows what
// it would show if read now, so it need not be read again.
struct TChangesPart
{
    // A set of rows: how many, the newest version, and two sums of the versions (the second
    // weighted by the row), so that two changes at once cannot cancel out in both.
    struct TStamp
    {
        std::int64_t Rows = 0;
        std::int64_t Newest = 0;
        std::int64_t Sum = 0;
        std::int64_t Weighted = 0;
    };
    using TVersion = std::array<std::int64_t, 8>;

    // False when the stamps could not be read: the parts are then kept by time alone.
    bool Known = false;
    // When its reading began: what it says holds at least from then on.
    std::chrono::steady_clock::time_point ReadFrom;
    TStamp Shared;
    std::map<int, TStamp> Classes; // a class without competitors has none

    // The stamps a part of aClassID depends on.
    TVersion VersionOf(int aClassID) const;
};

using TLocalHttpPagePart = std::variant<TCompetitionPart, TClassPart, TScriptPart, TChangesPart>;
enum class TLocalHttpPartKind { Competition, Class, Script, Changes };

// The builds. They read through a pooled query of their own and raise on a database failure.
TCompetitionPart ReadCompetitionPart(TFirebirdManager& aDatabase);
// aCompetition: the competition row the class's overall figures are read with.
TClassPart ReadClassPart(TFirebirdManager& aDatabase, const TSettings& aSettings,
    const TCompetitionPart& aCompetition, int aStage, int aClassID);
TChangesPart ReadChangesPart(TFirebirdManager& aDatabase);
// aProgramFolder: the folder whose "javascript/scroll.js" is read.
TScriptPart ReadScriptPart(const QString& aProgramFolder);
