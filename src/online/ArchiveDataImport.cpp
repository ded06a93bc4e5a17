/*
 * Reads the archive answer and rewrites the archive's Competitor table from it in one transaction.
 * ParseArchiveData checks the document and the error answer first, then counts the element
 * children of competitors so progress has a total. It deletes every row, prepares one insert, and
 * binds each record through BindRecord. The Columns table pairs each named parameter with its
 * element and with the rule for an empty text. FailImport logs structural failures and turns them
 * into QRVBasicException 4.
 */
#include "online/ArchiveDataImport.h"

#include "core/base/Exceptions.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/VeskoAnswers.h"

#include <array>
#include <pugixml.hpp>
#include <stdexcept>

namespace {

// The named parameters here must match Columns[i].Param one for one, because each parameter is
// looked up by that name.
const QString InsertSQL = QStringLiteral(
    "insert into competitor (FirstName, LastName, ClubLongName, ClubShortName, CountryLongName, "
    "CountryShortcut, SINumber, EMITNumber, IsIndividuals) values (:FirstName, :LastName, :ClubLongName, "
    ":ClubShortName, :CountryLongName, :CountryShortcut, :SINumber, :EMITNumber, :IsIndividuals)");

// The nine values of a record: parameter, element, and how an empty text is stored.
enum class TEmpty { Text, Null, Zero };
// One row of Columns; Param is the SQL parameter name and Element is the child element of a
// record.
struct TColumn
{
    const char* Param;
    const char* Element;
    TEmpty Empty;
};
// The order fixes the index i shared by Columns, the params array and BindRecord. For example, an
// empty siNumber binds NULL, an empty isClubIndividuals binds 0, and a siNumber of "12" binds the
// integer 12.
constexpr std::array<TColumn, 9> Columns { {
    { "FirstName", "firstName", TEmpty::Text },
    { "LastName", "lastName", TEmpty::Text },
    { "ClubLongName", "clubLongName", TEmpty::Text },
    { "ClubShortName", "clubShortName", TEmpty::Text },
    { "CountryLongName", "countryLongName", TEmpty::Text },
    { "CountryShortcut", "iocCode", TEmpty::Text },
    { "SINumber", "siNumber", TEmpty::Null },
    { "EMITNumber", "emitNumber", TEmpty::Null },
    { "IsIndividuals", "isClubIndividuals", TEmpty::Zero },
} };

// With 250 records, aProgress is called with 0, 100 and 200; the final 250 is only in the return
// value.
constexpr int ProgressStep = 100;

bool IsElement(const pugi::xml_node& aNode)
{
    return aNode.type() == pugi::node_element;
}

// Every parameter gets its value from this record, so nothing carries over from the one before.
void BindRecord(const pugi::xml_node& aRecord, const std::array<TFbParam*, Columns.size()>& aParams)
{
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        const TColumn& column = Columns[i];
        // The element is read for every column, including the NULL and zero ones, so only its text
        // may be empty.
        const QString text = RequiredText(aRecord, column.Element);
        if (column.Empty == TEmpty::Text)
            aParams[i]->SetValue(Variant(text));
        else if (text.isEmpty())
            aParams[i]->SetValue(column.Empty == TEmpty::Null ? Variant::Null() : Variant(0));
        else
            aParams[i]->SetValue(Variant(ToVeskoInteger(text, column.Element)));
    }
}

// Being noreturn lets callers use it in an if without an else. The cause goes only to the log; the
// thrown message is always the same.
[[noreturn]] void FailImport(const QString& aCause)
{
    if (ProgramLogger)
        ProgramLogger->FatalError(QStringLiteral("ParseArchiveData: Exception = ") + aCause);
    throw QRVBasicException(4, QStringLiteral("Error occured while importing archive data."));
}

} // namespace

int ParseArchiveData(const QByteArray& aAnswer, const TFirebirdManager& aArchive,
    const std::atomic<bool>* aCanceled, const TArchiveImportProgress& aProgress)
{
    // A null aCanceled means the import can never be cancelled.
    const auto canceled = [aCanceled] { return aCanceled && aCanceled->load(); };
    pugi::xml_document document;
    // Only a whole document replaces the archive: a cut-off or damaged answer does not parse.
    if (!LoadVeskoAnswer(aAnswer, document))
        FailImport(
            QStringLiteral("The answer is not a complete XML document (%1 bytes)").arg(aAnswer.size()));
    const pugi::xml_node root = document.document_element();
    RaiseOnVeskoError(root, QStringLiteral("ParseArchiveData"));
    const pugi::xml_node competitors = root.child("competitors");
    if (!competitors)
        FailImport(QStringLiteral("The answer has no \"competitors\" element (document element <%1>)")
                       .arg(QString::fromUtf8(root.name()).left(60)));

    // Only element nodes are counted, so that whitespace or comment children do not make total
    // larger than the number the insert loop writes.
    int total = 0;
    for (const pugi::xml_node record : competitors.children())
        total += IsElement(record) ? 1 : 0;

    // Freeing the query rolls back whatever was not committed.
    const auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aArchive.DBName(), aArchive);
    // The delete runs in the same transaction as the inserts, so an error thrown later leaves the
    // old rows in place.
    query->SetSQL(QStringLiteral("delete from Competitor"));
    query->ExecSQL();
    query->SetSQL(InsertSQL);
    // The parameters are looked up once, after the insert text is set, and the same pointers are
    // reused for every record.
    query->Prepare();
    std::array<TFbParam*, Columns.size()> params {};
    for (std::size_t i = 0; i < Columns.size(); ++i)
        params[i] = &query->ParamByName(QString::fromLatin1(Columns[i].Param));

    int imported = 0;
    if (aProgress)
        aProgress(imported, total);
    for (const pugi::xml_node record : competitors.children()) {
        if (!IsElement(record))
            continue;
        // Cancel is checked before each record is bound, so a cancel stops the import within one
        // record.
        if (canceled())
            throw std::runtime_error("User canceled operation.");
        BindRecord(record, params);
        query->ExecSQL();
        ++imported;
        if (aProgress && imported % ProgressStep == 0)
            aProgress(imported, total);
    }
    // A cancel that comes after the last record still leaves the archive as it was.
    if (canceled())
        throw std::runtime_error("User canceled operation.");
    // This is the only commit; the delete and all the inserts become visible together.
    query->OwnTransaction().Commit();
    return imported;
}
