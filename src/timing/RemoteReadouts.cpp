/*
 * Builds the request address for remote readouts and reads the service's XML answer into cards,
 * which it hands one at a time to a callback. ParseRemoteSiCardReadout loads the bytes with
 * pugixml, rejects a DOCTYPE and walks the children of `readouts`. For each readout, ReadCard
 * fills a card through RequiredNumber, which throws when a value is missing or out of range. The
 * parser catches that exception in one place, so the result keeps both the count processed so far
 * and the message. RemoteReadoutTimerIntervalMs clamps a stored period to what the timer can
 * count.
 */
#include "timing/RemoteReadouts.h"

#include "core/base/Exceptions.h"
#include "core/evaluation/SICardData.h"
#include "timing/DecimalText.h"

#include <QUrlQuery>
#include <algorithm>
#include <limits>
#include <memory>
#include <pugixml.hpp>

namespace {

// The program's error for an answer it cannot read.
constexpr int RemoteReadoutError = 23;

// Joins only the direct text and CDATA children, so text inside a nested element is left out:
// <a>1<b>2</b>3</a> gives "13".
QString ElementText(const pugi::xml_node& aNode)
{
    QString text;
    for (const pugi::xml_node child : aNode.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += QString::fromUtf8(child.value());
    return text;
}

// Both bounds are inclusive. The error message quotes at most the first 20 characters of the text,
// so a long answer cannot fill the message.
int RequiredNumber(const pugi::xml_node& aParent, const char* aName, int aMinimum, int aMaximum)
{
    const pugi::xml_node node = aParent.child(aName);
    if (!node)
        throw QRVBasicException(RemoteReadoutError, QStringLiteral("%1 missing").arg(QLatin1String(aName)));
    const QString text = ElementText(node);
    const std::optional<int> value = ParseDecimalDigits(text);
    if (!value || *value < aMinimum || *value > aMaximum)
        throw QRVBasicException(RemoteReadoutError,
            QStringLiteral("%1 is not a number in %2..%3: \"%4\"")
                .arg(QLatin1String(aName))
                .arg(aMinimum)
                .arg(aMaximum)
                .arg(text.left(20)));
    return *value;
}

// XML allows a DOCTYPE only at the document level, so checking the top-level children is enough.
bool HasDoctype(const pugi::xml_document& aDocument)
{
    for (const pugi::xml_node node : aDocument.children())
        if (node.type() == pugi::node_doctype)
            return true;
    return false;
}

std::unique_ptr<TSICardData> ReadCard(const pugi::xml_node& aReadout)
{
    // The type is only checked for being non-negative: 1 selects card data kind 1, and every other
    // value (0, 5, 6, …) selects kind 2.
    const int cardType = RequiredNumber(aReadout, "cardType", 0, std::numeric_limits<int>::max());
    std::unique_ptr<TSICardData> card = CreateCardData(cardType == 1 ? 1 : 2);
    // Stored as the answer states it, whatever number of punch elements follows.
    card->NumberOfPunchedControls = RequiredNumber(aReadout, "numberOfControls", 0, RemoteReadoutMaxControls);
    card->CardNumber
        = QString::number(RequiredNumber(aReadout, "cardNumber", 1, std::numeric_limits<int>::max()));
    card->CheckTimeSeconds = RequiredNumber(aReadout, "checkTime", 0, RemoteReadoutMaxSeconds);
    card->StartTimeSeconds = RequiredNumber(aReadout, "startTime", 0, RemoteReadoutMaxSeconds);
    card->FinishTimeSeconds = RequiredNumber(aReadout, "finishTime", 0, RemoteReadoutMaxSeconds);
    // Slots the answer names no punch for keep code 0 and time 0.
    if (const pugi::xml_node controls = aReadout.child("controls")) {
        int slot = 0;
        for (const pugi::xml_node punch : controls.children()) {
            if (punch.type() != pugi::node_element)
                continue;
            // Slots are 1-based, so the first punch element fills index 1. The 201st element ends
            // the loop, and later punches are ignored without an error.
            if (++slot > RemoteReadoutMaxControls)
                break;
            card->PunchedSeconds[std::size_t(slot)]
                = RequiredNumber(punch, "punchedSeconds", 0, RemoteReadoutMaxSeconds);
            card->PunchedControl[std::size_t(slot)] = RequiredNumber(punch, "punchedControl", 0, 999999);
        }
    }
    return card;
}

} // namespace

QUrl RemoteReadoutRequestUrl(const QString& aBaseUrl, int aStage, int aCompetitionID)
{
    QUrl url(aBaseUrl.trimmed());
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("Stage"), QString::number(aStage));
    query.addQueryItem(QStringLiteral("CompetitionID"), QString::number(aCompetitionID));
    url.setQuery(query);
    return url;
}

TRemoteParseResult ParseRemoteSiCardReadout(
    const QByteArray& aXml, const std::function<void(const TSICardData& aCard)>& aProcess)
{
    TRemoteParseResult result;
    pugi::xml_document document;
    // Without parse_doctype, pugixml skips the declaration without a trace, and HasDoctype would
    // never see it.
    const pugi::xml_parse_result parsed = document.load_buffer(
        aXml.constData(), std::size_t(aXml.size()), pugi::parse_default | pugi::parse_doctype);
    if (!parsed) {
        result.Error = QStringLiteral("not an XML document: ") + QString::fromUtf8(parsed.description());
        return result;
    }
    if (HasDoctype(document)) {
        result.Error = QStringLiteral("a document with a DOCTYPE is refused");
        return result;
    }
    const pugi::xml_node root = document.document_element();
    if (!root) {
        result.Error = QStringLiteral("no document element");
        return result;
    }
    const pugi::xml_node readouts = root.child("readouts");
    if (!readouts) {
        result.Error = QStringLiteral("no readouts element");
        return result;
    }
    // An exception derived from std::exception ends the loop, whether ReadCard or aProcess throws
    // it; the readouts already handed over stay processed.
    try {
        for (const pugi::xml_node readout : readouts.children()) {
            if (readout.type() != pugi::node_element)
                continue;
            const std::unique_ptr<TSICardData> card = ReadCard(readout);
            aProcess(*card);
            // A readout is counted only after aProcess has returned.
            ++result.Processed;
        }
    } catch (const std::exception& e) {
        result.Error = QString::fromUtf8(e.what());
    }
    return result;
}

int RemoteReadoutTimerIntervalMs(int aSeconds)
{
    // A stored 0 or a negative value gives 1000 ms, and 30 gives 30000. The upper bound is int max
    // / 1000, so the product still fits in an int.
    return std::clamp(aSeconds, 1, RemoteReadoutMaxAutoReadSeconds) * 1000;
}
