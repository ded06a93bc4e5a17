#pragma once

// The parts the results pages are put together from, each read from the database once for every
// page that shows it: a class's rows serve its phones' class page and every scrolling screen that
// shows the class. Parts are immutable once built; their texts are finished markup, HTML-escaped.

#include "online/LocalHttpServerUnit.h"

#include <QString>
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

using TLocalHttpPagePart = std::variant<TCompetitionPart, TClassPart, TScriptPart>;
enum class TLocalHttpPartKind { Competition, Class, Script };

// The builds. They read through a pooled query of their own and raise on a database failure.
TCompetitionPart ReadCompetitionPart(TFirebirdManager& aDatabase);
// aCompetition: the competition row the class's overall figures are read with.
TClassPart ReadClassPart(TFirebirdManager& aDatabase, const TSettings& aSettings,
    const TCompetitionPart& aCompetition, int aStage, int aClassID);
// aProgramFolder: the folder whose "javascript/scroll.js" is read.
TScriptPart ReadScriptPart(const QString& aProgramFolder);
