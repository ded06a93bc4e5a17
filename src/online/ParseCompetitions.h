#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>

// One competition of the organiser's list at the online entry service.
struct TCompetitionParseHelper
{
    std::int32_t ID = 0; // the service's competition ID
    QString Name;
    std::int32_t NumStages = 0;
};
Q_DECLARE_METATYPE(TCompetitionParseHelper)

// Reads a competition-list answer: the children of `competitions`, in document order, each with
// `id`, `name` and `numberOfStages`. Without `competitions` the list is empty.
// Raises QRVBasicException 6 (the service's error number as parameter) for an `error` answer, after
// the INFO line "ParseCompetitions: Error returned from Vesko API...", and QRVBasicException 5 for an
// answer that is no XML document, a missing element or a value that does not convert, after the
// FATAL ERROR line "ParseCompetitions: Exception = " and the cause.
QList<TCompetitionParseHelper> ParseCompetitions(const QByteArray& aAnswer);
