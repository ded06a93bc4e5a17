/*
 * Imports competitors from a delimited text file in one database transaction. The file is decoded
 * first and refused outright when any line is not text. TEntryImporter then runs the deletions the
 * options ask for, loads countries, clubs and classes on the same transaction, and inserts one
 * competitor per line, creating any missing country, club or class as it goes. A file fault raises
 * TImportFault with an error number, which EntryImportErrorMessage turns into a translated message
 * naming the line. Any other exception keeps its own text, with the line added. Cancelling or
 * failing rolls back everything, deletions included; only a complete run commits.
 */
#include "entries/EntryImport.h"

#include "core/base/DelimitedText.h"
#include "core/base/TextDecoding.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"

#include <algorithm>
#include <stdexcept>

namespace {

// This is the largest block number a line may give; a block outside 0 to MaxBlock raises fault 21.
constexpr int MaxBlock = 10000;

// A fault of the file: its error number (13..22).
struct TImportFault
{
    // The number is also the key that EntryImportErrorMessage looks up.
    int Number;
};

// Any other failure of a line, its message kept.
class TLineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

bool FlagIsSet(const QString& aField)
{
    // Empty, "0" and a single blank count as unset; any other text, "no" included, counts as set.
    return !(aField.isEmpty() || aField == QLatin1String("0") || aField == QLatin1String(" "));
}

// The first "%d" of aText becomes aValue.
void ReplaceFirst(QString& aText, const QString& aValue)
{
    // Only the first "%d" is replaced, so two calls fill two placeholders in order, as the success
    // message needs.
    const qsizetype at = aText.indexOf(QLatin1String("%d"));
    if (at >= 0)
        aText.replace(at, 2, aValue);
}

QString WithLine(const QString& aMessage, int aLine)
{
    // The translated template uses C-style %s and %d, which are replaced as text.
    return Tr(QStringLiteral("STR_ERROR_IN_LINE"), QStringLiteral("%s (line %d)"))
        .replace(QStringLiteral("%s"), aMessage)
        .replace(QStringLiteral("%d"), QString::number(aLine));
}

QString UndecodedLineMessage(const TUndecodedLine& aLine, TWindowsCodePage aCodePage)
{
    // There are three cases, checked in order: a file marked UTF-8 that does not decode, a
    // non-UTF-8 file whose code page is missing on this computer, and a file that is neither UTF-8
    // nor the code page.
    if (aLine.AfterUtf8Mark)
        return Tr(QStringLiteral("STR_ENTRY_FILE_NOT_UTF8"),
            QStringLiteral("Line %1 of the file is not UTF-8, as the file's byte-order mark says. "
                           "Nothing was imported."))
            .arg(aLine.Line);
    if (!WindowsCodePageAvailable(aCodePage))
        return Tr(QStringLiteral("STR_ENTRY_FILE_CODE_PAGE_MISSING"),
            QStringLiteral("The file is not UTF-8, and the code page %1 is not available on this "
                           "computer. Nothing was imported."))
            .arg(WindowsCodePageName(aCodePage));
    return Tr(QStringLiteral("STR_ENTRY_FILE_NOT_TEXT"),
        QStringLiteral("Line %1 of the file is neither UTF-8 nor %2 text. Nothing was imported."))
        .arg(aLine.Line)
        .arg(WindowsCodePageName(aCodePage));
}

class TEntryImporter
{
public:
    // fInsert is created on fQuery's transaction, so the deletions, the new countries, clubs and
    // classes, and the competitor inserts all commit or roll back together. Its initializer uses
    // fQuery, so fQuery must be declared first.
    TEntryImporter(TFirebirdManager& aDatabase, const TEntryImportOptions& aOptions)
        : fDatabase(aDatabase)
        , fOptions(aOptions)
        , fQuery(TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase))
        , fInsert(aDatabase.GetFirebirdQueryObject(fQuery->OwnTransaction()))
    {
    }

    // Deletions and the snapshot, before the first line.
    void Prepare()
    {
        // Competitors are deleted before clubs and payments.
        if (fOptions.DeleteExistingRunners)
            Exec(QStringLiteral("delete from qrvCompetitor"));
        if (fOptions.DeleteExistingClubs) {
            Exec(QStringLiteral("delete from qrvClub"));
            Exec(QStringLiteral("delete from qrvPayment"));
        }
        // Read on the import's own transaction, so that it sees the deletions above.
        fCompetition.Load(fDatabase, fQuery->OwnConnection(), false, true, true, true, false, false, false,
            false, false, false);
        // fStages sets how many flag, block and running fields each line carries. The clamp keeps
        // it between 1 and MaxStages, and a missing competition record counts as one stage.
        fStages = fCompetition.CompetitionRecord ? fCompetition.CompetitionRecord->NumberOfStages : 1;
        fStages = std::clamp(fStages, 1, MaxStages);
        // The insert is prepared once and reused for every line.
        fInsert->SetSQL(qrvCompetitor::GetInsertQuery());
        fInsert->Prepare();
    }

    void ImportLine(const QString& aLine)
    {
        // Fields by position: 0 first name, 1 last name, 2 and 3 country long and short name, 4
        // and 5 club long and short name, 6 class, 7 chip, 8 start number, 9 national ID, then
        // fStages classified flags, fStages blocks and fStages running flags.
        const QStringList fields = SplitStrictDelimitedText(fOptions.Delimiter, aLine);
        Check(fields);
        // The country is looked up first because a new club takes the country's ID.
        qrvCountry* country = Country(fields[2], fields[3]);
        TClubForLoad* club = Club(fields[4], fields[5], country->ID);
        TCategoryForLoad* category = Category(fields[6]);

        qrvCompetitor competitor(&fDatabase, fInsert.get());
        competitor.FirstName = fields[0];
        competitor.LastName = fields[1];
        competitor.CategoryID = category->ID;
        competitor.ClubID = club->ID;
        if (!fields[7].isEmpty()) {
            // Check has already made sure fields[7] parses, so the optional holds a value. The
            // chip is set for every stage up to MaxStages, not only up to fStages.
            const int chip = *ParseWholeNumber(fields[7]);
            for (int stage = 1; stage <= MaxStages; ++stage)
                competitor.SetChipNumber(stage, chip);
        }
        if (!fields[8].isEmpty())
            competitor.StartNumber = *ParseWholeNumber(fields[8]);
        competitor.NationalID = fields[9];
        // A set flag stores NotClassified 0, and an unset one stores 1. With 2 stages, the flags
        // are fields 10 and 11.
        for (int stage = 1; stage <= fStages; ++stage)
            competitor.SetNotClassified(stage, FlagIsSet(fields[10 + stage - 1]) ? 0 : 1);
        // With 2 stages, the blocks are fields 12 and 13 and the running flags are fields 14 and
        // 15.
        for (int stage = 1; stage <= fStages; ++stage)
            competitor.SetBlock(stage, Block(fields[10 + fStages + stage - 1]));
        for (int stage = 1; stage <= fStages; ++stage)
            competitor.SetIsRunning(stage, FlagIsSet(fields[10 + 2 * fStages + stage - 1]) ? 1 : 0);
        competitor.InsertFromQuery(*fInsert, true);
        ++fImported;
    }

    void Commit() { fQuery->OwnTransaction().Commit(); }
    void Rollback()
    {
        try {
            if (fQuery->OwnTransaction().Active())
                fQuery->OwnTransaction().Rollback();
        } catch (const std::exception&) {
            // Freeing the connection rolls back as well.
        }
    }

    int Imported() const { return fImported; }
    int NewClubs() const { return fNewClubs; }

private:
    void Exec(const QString& aSql)
    {
        fQuery->SetSQL(aSql);
        fQuery->ExecSQL();
    }

    void Check(const QStringList& aFields) const
    {
        // A line needs 10 fixed fields plus 3 per stage, so 16 with 2 stages; any further fields
        // are ignored.
        if (aFields.size() < 3 * fStages + 10)
            throw TImportFault { 20 };
        // The checks run in a fixed order, so a line with several faults reports the first one in
        // this order. The last name is never checked.
        if (aFields[0].isEmpty())
            throw TImportFault { 13 };
        if (aFields[4].isEmpty())
            throw TImportFault { 16 };
        if (aFields[5].isEmpty())
            throw TImportFault { 15 };
        if (aFields[2].isEmpty())
            throw TImportFault { 18 };
        if (aFields[3].isEmpty())
            throw TImportFault { 17 };
        if (aFields[6].isEmpty())
            throw TImportFault { 14 };
        if (!aFields[7].isEmpty() && !ParseWholeNumber(aFields[7]))
            throw TImportFault { 19 };
        if (!aFields[8].isEmpty() && !ParseWholeNumber(aFields[8]))
            throw TImportFault { 22 };
    }

    static Variant Block(const QString& aField)
    {
        // An unset block field, "0" included, stores NULL rather than 0.
        if (!FlagIsSet(aField))
            return Variant::Null();
        const std::optional<int> block = ParseWholeNumber(aField);
        // A block that is not a number raises TLineError with its own message instead of a
        // numbered fault; ImportEntries adds the line number to it.
        if (!block)
            throw TLineError(Tr(
                QStringLiteral("STR_NOT_A_WHOLE_NUMBER"), QStringLiteral("'%s' is not a valid integer value"))
                                 .replace(QStringLiteral("%s"), aField)
                                 .toStdString());
        // ParseWholeNumber accepts a sign, so a negative block gets here and raises fault 21.
        if (*block < 0 || *block > MaxBlock)
            throw TImportFault { 21 };
        return *block;
    }

    qrvCountry* Country(const QString& aLongName, const QString& aShortName)
    {
        // An existing country from the loaded competition is reused; only a missing one is
        // created.
        if (qrvCountry* country = fCompetition.GetCountryByName(aLongName, aShortName))
            return country;
        auto country = std::make_unique<qrvCountry>(&fDatabase, fQuery.get());
        country->LongName = aLongName;
        country->ShortName = aShortName;
        // The country is saved on fQuery, so it is part of the import transaction. It is also
        // added to the lists so that later lines find it.
        country->Save();
        qrvCountry* added = country.get();
        fCompetition.CountryIDsDictionary.insert(added->ID, added);
        fCompetition.ListOfCountries.push_back(std::move(country));
        return added;
    }

    TClubForLoad* Club(const QString& aLongName, const QString& aShortName, int aCountryID)
    {
        if (TClubForLoad* club = fCompetition.GetClubByName(aLongName, aShortName))
            return club;
        auto club = std::make_unique<TClubForLoad>();
        club->SetFirebirdManager(&fDatabase);
        club->SetQuery(fQuery.get());
        club->LongName = aLongName;
        club->ShortName = aShortName;
        club->CountryID = aCountryID;
        club->StartFeeType = 0;
        club->Save();
        TClubForLoad* added = club.get();
        fCompetition.ClubIDsDictionary.insert(added->ID, added);
        fCompetition.ListOfClubs.push_back(std::move(club));
        // Only new clubs are counted; new countries and classes are not reported.
        ++fNewClubs;
        return added;
    }

    TCategoryForLoad* Category(const QString& aName)
    {
        if (TCategoryForLoad* category = fCompetition.GetCategoryByName(aName))
            return category;
        auto category = std::make_unique<TCategoryForLoad>();
        category->InitializeFields();
        category->SetFirebirdManager(&fDatabase);
        category->SetQuery(fQuery.get());
        category->CategoryName = aName;
        category->Save();
        TCategoryForLoad* added = category.get();
        fCompetition.CategoryIDsDictionary.insert(added->ID, added);
        fCompetition.ListOfCategories.push_back(std::move(category));
        return added;
    }

    TFirebirdManager& fDatabase;
    const TEntryImportOptions& fOptions;
    std::unique_ptr<TIBCQueryWithTransaction> fQuery;
    std::unique_ptr<TFbQuery> fInsert;
    TCompetition fCompetition;
    int fStages = 1;
    int fImported = 0;
    int fNewClubs = 0;
};

} // namespace

std::optional<int> ParseWholeNumber(const QString& aText)
{
    // Only an optional sign followed by ASCII digits is accepted. Example: "-12" gives -12, while
    // "+", "1 2" and "1.5" give nothing.
    int i = 0;
    if (!aText.isEmpty() && (aText[0] == QLatin1Char('+') || aText[0] == QLatin1Char('-')))
        i = 1;
    if (i >= aText.size())
        return std::nullopt;
    for (int k = i; k < aText.size(); ++k)
        if (aText[k] < QLatin1Char('0') || aText[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // toInt still fails outside the int range, so "99999999999" gives nothing.
    const int value = aText.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString EntryImportErrorMessage(int aErrorNumber, int aLine)
{
    struct TText
    {
        int Number;
        const char* Key;
        const char* English;
    };
    // Each error number maps to a translation key and an English text with one %d for the line.
    static const TText texts[] = {
        { 13, "STR_FIRST_NAME_INVALID", "Empty first name in line %d" },
        { 14, "STR_CLASS_INVALID", "Class invaldi in line %d" },
        { 15, "STR_CLUB_SHORT_NAME_INVALID", "Club short name invalid in line %d" },
        { 16, "STR_CLUB_LONG_NAME_INVALID", "Club long name invalid in line %d" },
        { 17, "STR_COUNTRY_SHORT_NAME_INVALID", "Country short name invalid in line %d" },
        { 18, "STR_COUNTRY_LONG_NAME_INVALID", "Country long name invalid in line %d" },
        { 19, "STR_CHIP_NUMBER_INVALID", "Invalid chip number in line %d." },
        { 20, "STR_NOT_ENOUGH_ITEMS_FOR_IMPORT", "Not enough items for import in line %d" },
        { 21, "EXCEPTION_ERROR_INVALID_BLOCK", "Value for 'Block' is invalid in line %d" },
        { 22, "STR_START_NUMBER_INVALID", "Invalid start number in line %d." },
    };
    for (const TText& text : texts) {
        if (text.Number == aErrorNumber)
            return Tr(QString::fromLatin1(text.Key), QString::fromLatin1(text.English))
                .replace(QStringLiteral("%d"), QString::number(aLine));
    }
    // An unknown number gives an empty message.
    return {};
}

TEntryImportResult ImportEntries(TFirebirdManager& aDatabase, const QByteArray& aFileBytes,
    const TEntryImportOptions& aOptions, const TEntryImportProgress& aProgress)
{
    TEntryImportResult result;
    const TWindowsCodePage codePage = SystemAnsiCodePage();
    // The system's ANSI code page is the fallback for a file that is not UTF-8.
    const QStringList lines = SplitTextLines(DecodeTextFile(aFileBytes, codePage));
    // Nothing is stored of a file whose bytes are not all text: there is no preview in which the
    // organiser would see names come out garbled.
    if (const std::optional<TUndecodedLine> undecoded = FirstUndecodedLine(aFileBytes, lines)) {
        result.Line = undecoded->Line;
        result.Message = UndecodedLineMessage(*undecoded, codePage);
        return result;
    }
    // line counts 1-based file lines. It stays 0 during construction and Prepare, so a failure
    // there gives a message without a line.
    int line = 0;
    std::unique_ptr<TEntryImporter> importer;
    try {
        importer = std::make_unique<TEntryImporter>(aDatabase, aOptions);
        importer->Prepare();
        for (const QString& text : lines) {
            ++line;
            // A false return cancels before that line is imported and rolls back everything
            // written so far, deletions included.
            if (aProgress && !aProgress(line)) {
                importer->Rollback();
                result.Status = TEntryImportResult::TStatus::Canceled;
                result.Message = Tr(QStringLiteral("STR_IMPORT_CANCELED"),
                    QStringLiteral("Import has been canceled by user."));
                return result;
            }
            importer->ImportLine(text);
        }
        // The single commit makes the deletions, new rows and competitors visible together.
        importer->Commit();
        result.Status = TEntryImportResult::TStatus::Success;
        result.ImportedCompetitors = importer->Imported();
        result.NewClubs = importer->NewClubs();
        QString message = Tr(QStringLiteral("STR_IMPORT_SUCCESSFUL"),
            QStringLiteral("Import was successful. Imported %d competitors and %d clubs."));
        // Example: 120 competitors and 3 new clubs give "Imported 120 competitors and 3 clubs."
        ReplaceFirst(message, QString::number(result.ImportedCompetitors));
        ReplaceFirst(message, QString::number(result.NewClubs));
        result.Message = message;
        return result;
    } catch (const TImportFault& fault) {
        // A file fault is not logged; its message comes from the error table.
        result.ErrorNumber = fault.Number;
        result.Line = line;
        result.Message = EntryImportErrorMessage(fault.Number, line);
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        if (ProgramLogger)
            ProgramLogger->Error(QStringLiteral("TImportDataForm.ImportButtonClick: Error=") + message);
        result.Line = line;
        result.Message = line > 0 ? WithLine(message, line) : message;
    }
    // importer is null when its constructor threw, and then there is nothing to roll back.
    if (importer)
        importer->Rollback();
    result.Status = TEntryImportResult::TStatus::Failed;
    return result;
}
