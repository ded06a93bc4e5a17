/*
 * Turns the service's competition-list answer into a list of TCompetitionParseHelper values
 * through the shared answer readers. Exceptions of the program's own type pass through unchanged,
 * and any other failure is logged and replaced by exception 5.
 */
#include "online/ParseCompetitions.h"

#include "core/base/Exceptions.h"
#include "core/base/biLogger.h"
#include "online/VeskoAnswers.h"

QList<TCompetitionParseHelper> ParseCompetitions(const QByteArray& aAnswer)
{
    QList<TCompetitionParseHelper> list;
    try {
        pugi::xml_document document;
        if (!LoadVeskoAnswer(aAnswer, document))
            throw EVeskoFormat(QStringLiteral("The answer is not an XML document"));
        const pugi::xml_node root = document.document_element();
        RaiseOnVeskoError(root, QStringLiteral("ParseCompetitions"));
        for (const pugi::xml_node competition : root.child("competitions").children()) {
            // Only element children count, so whitespace, comments or other text between the
            // competitions is skipped.
            if (competition.type() != pugi::node_element)
                continue;
            TCompetitionParseHelper helper;
            helper.ID = RequiredInteger(competition, "id");
            helper.Name = RequiredText(competition, "name");
            helper.NumStages = RequiredInteger(competition, "numberOfStages");
            list.append(helper);
        }
    } catch (const QRVBasicException&) {
        throw;
    } catch (const std::exception& e) {
        if (ProgramLogger)
            ProgramLogger->FatalError(
                QStringLiteral("ParseCompetitions: Exception = ") + QString::fromUtf8(e.what()));
        throw QRVBasicException(5, QStringLiteral("Error occured while parsing competitions."));
    }
    return list;
}
