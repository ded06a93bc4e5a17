#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <limits>

class TSICardData;

// Remote readouts: cards read away from the finish desk (a remote finish) and collected by a web
// service of the online entry service's family. The desk fetches them over HTTP and processes each
// like a station readout (itRemote). The answer is untrusted input: it is read strictly and an
// answer with anything wrong in it is not taken further than the readout before the fault.

// The request: aBaseUrl + "?Stage=" + stage + "&CompetitionID=" + competition (added to a query the
// address may already carry).
QUrl RemoteReadoutRequestUrl(const QString& aBaseUrl, int aStage, int aCompetitionID);

// The automatic reading's period in seconds (the setting RemoteReadoutAutoReadSeconds): the
// settings dialog offers 10 up to the longest period the timer can count, whose interval is a
// number of milliseconds held in an int (about 24 days).
constexpr int RemoteReadoutMinAutoReadSeconds = 10;
constexpr int RemoteReadoutMaxAutoReadSeconds = std::numeric_limits<int>::max() / 1000;
// The timer's interval for a stored period; a value no dialog offers (a settings file from
// elsewhere) is brought to the nearest that the timer can count, at least one second.
int RemoteReadoutTimerIntervalMs(int aSeconds);

// The most punch elements taken from one readout, and the range of its numbers.
constexpr int RemoteReadoutMaxControls = 200;
constexpr int RemoteReadoutMaxSeconds = 86399;

struct TRemoteParseResult
{
    int Processed = 0; // readouts handed to aProcess
    // Why the answer was left before its end (a malformed document, a missing element, a value out
    // of its range, a failure of the processing); empty when it was read to its end.
    QString Error;
};

// Reads the answer: under the document element (any name) the element `readouts`, each child of it
// (any name) one readout with cardType (1 SI-Card 5, any other SI-Card 6), numberOfControls (0-200),
// cardNumber (positive), checkTime, startTime and finishTime (0-86399, 61166 none) and optionally
// `controls` with one child per punch holding punchedSeconds (0-86399) and punchedControl (0-999999).
// Numbers are decimal digits only, read in the C locale. Each readout goes to aProcess in order;
// the first fault (or an exception of aProcess) ends the reading, and the readouts before it stay
// processed. A document with a DOCTYPE is refused whole: no entity of an answer is ever expanded.
TRemoteParseResult ParseRemoteSiCardReadout(
    const QByteArray& aXml, const std::function<void(const TSICardData& aCard)>& aProcess);
