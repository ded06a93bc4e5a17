/*
 * Saves and loads user-defined report designs as tagged value streams. WriteUserDefinedReport
 * emits the newest header, the report fields, then, for each band in BandOrder, a presence flag
 * and the band's boxes. ReadUserDefinedReport looks up the first string in ReportsFileHeaders and
 * uses its index to skip the fields that older layouts lack. Reading fills a scratch report and
 * moves its fields and bands into the target only after the whole stream parsed, so a damaged file
 * leaves the target untouched. Save and Load wrap this with design-folder paths, name checks, log
 * entries and error boxes.
 */
#include "output/reports/ReportDesignFile.h"

#include "core/base/ProgramFolders.h"
#include "core/base/TaggedValueStream.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "output/pages/SelectLabels.h"
#include "output/reports/UserDefinedReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The position of a header is its layout version: indices are compared with the ...Since constants
// below. A new layout must therefore be appended at the end, and the last entry is the one
// written.
const QStringList ReportsFileHeaders = {
    QStringLiteral("Quorva reports v4.0.0"),
    QStringLiteral("Quorva reports v4.0.1"),
    QStringLiteral("Quorva reports v4.1.5"),
    QStringLiteral("Quorva reports v4.3.1"),
};

namespace {

// What each version of the file holds beyond the oldest.
constexpr int CompetitorSortsSince = 1; // v4.0.1
// These are indices into ReportsFileHeaders, tested with >=: a file at index 2 or 3 holds the
// report type and club sorts, while one at 0 or 1 does not.
constexpr int ReportTypeSince = 2; // v4.1.5, with the club sorts
constexpr int BoxTypeSince = 3; // v4.3.1, with the advanced expression

// An enumeration stored as one byte, of the values 0..aLast.
template <class E> E ReadEnumeration(TTaggedValueReader& aReader, int aLast, const char* aWhat)
{
    // Only an upper bound is checked. With aLast 2, bytes 0, 1 and 2 pass, and 3 throws, which
    // ReadUserDefinedReport turns into Damaged.
    const int value = aReader.ReadRawByte();
    if (value > aLast)
        throw ETaggedValueError(std::string(aWhat) + " " + std::to_string(value) + " is out of range");
    return E(value);
}

template <class E> void WriteEnumeration(TTaggedValueWriter& aWriter, E aValue)
{
    // One byte per enumeration, the width ReadEnumeration and ReadRawByte expect on the way back.
    aWriter.WriteRawByte(std::uint8_t(aValue));
}

// The order of writes here is the file layout and must match ReadReportBox step for step, from the
// box type first down to the format kind last.
void WriteReportBox(const TReportBox& aBox, TTaggedValueWriter& aWriter)
{
    WriteEnumeration(aWriter, aBox.BoxType);
    aWriter.WriteInteger(aBox.Left);
    aWriter.WriteInteger(aBox.Top);
    aWriter.WriteInteger(aBox.Width);
    aWriter.WriteInteger(aBox.Height);
    aWriter.WriteString(aBox.Text);
    WriteFont(aBox.Font, aWriter);
    aWriter.WriteRawInt32(std::int32_t(aBox.BackgroundColor));
    WriteEnumeration(aWriter, aBox.BackgroundType);
    WriteEnumeration(aWriter, aBox.SimpleExpressionBoxDataType);
    aWriter.WriteString(aBox.AdvancedExpression);
    WriteEnumeration(aWriter, aBox.StageType);
    aWriter.WriteInteger(aBox.Stage);
    WriteEnumeration(aWriter, aBox.Alignment);
    WriteEnumeration(aWriter, aBox.VerticalAlignment);
    WriteEnumeration(aWriter, aBox.CustomFieldType);
    aWriter.WriteInteger(aBox.NthCustomField);
    aWriter.WriteString(aBox.CustomFieldIDs);
    aWriter.WriteBoolean(aBox.AddChipRentFee);
    aWriter.WriteBoolean(aBox.AddStartFee);
    WriteEnumeration(aWriter, aBox.ShiftMode);
    aWriter.WriteBoolean(aBox.Stretch);
    aWriter.WriteString(aBox.FormatString);
    WriteEnumeration(aWriter, aBox.FormatDataType);
}

// Fields are overwritten in stream order. For aHeader below BoxTypeSince there is no box type and
// no advanced expression, so the box type is derived after the simple data type has been read.
void ReadReportBox(TReportBox& aBox, TTaggedValueReader& aReader, int aHeader)
{
    if (aHeader >= BoxTypeSince)
        aBox.BoxType
            = ReadEnumeration<TUserDefinedReportBoxType>(aReader, udrbtAdvancedExpression, "box type");
    aBox.Left = aReader.ReadInteger();
    aBox.Top = aReader.ReadInteger();
    aBox.Width = aReader.ReadInteger();
    aBox.Height = aReader.ReadInteger();
    aBox.Text = aReader.ReadString();
    ReadFont(aBox.Font, aReader);
    aBox.BackgroundColor = TDesignColor(aReader.ReadRawInt32());
    aBox.BackgroundType
        = ReadEnumeration<TUserDefinedReportBoxBackgroundType>(aReader, rbtColoured, "background type");
    // Stored without a range check, so a byte unknown to the catalogue survives;
    // ReportDataTypes().Find returns null for it.
    aBox.SimpleExpressionBoxDataType = TUserDefinedReportBoxDataType(aReader.ReadRawByte());
    // In older files nothing follows the data type here, so the else branch reads nothing and only
    // infers the box type; AdvancedExpression keeps the box's default.
    if (aHeader >= BoxTypeSince)
        aBox.AdvancedExpression = aReader.ReadString();
    else
        aBox.BoxType
            = aBox.SimpleExpressionBoxDataType == rdtOldText_NowDummy ? udrbtText : udrbtSimpleExpression;
    aBox.StageType = ReadEnumeration<TUserDefinedReportStageType>(aReader, rstFixed, "stage type");
    aBox.Stage = aReader.ReadInteger();
    // Both alignments accept 0..2, the three cases that HorizontalAlignment and VerticalAlignment
    // in the layout code map.
    aBox.Alignment = ReadEnumeration<TReportBoxAlignment>(aReader, 2, "alignment");
    aBox.VerticalAlignment = ReadEnumeration<TReportBoxVerticalAlignment>(aReader, 2, "vertical alignment");
    aBox.CustomFieldType = ReadEnumeration<TCustomFieldSumType>(aReader, cfstSumByID, "custom field sum");
    aBox.NthCustomField = aReader.ReadInteger();
    aBox.CustomFieldIDs = aReader.ReadString();
    aBox.AddChipRentFee = aReader.ReadBoolean();
    aBox.AddStartFee = aReader.ReadBoolean();
    aBox.ShiftMode = ReadEnumeration<TShiftMode>(aReader, smWhenOverlapped, "shift mode");
    aBox.Stretch = aReader.ReadBoolean();
    aBox.FormatString = aReader.ReadString();
    aBox.FormatDataType
        = ReadEnumeration<TFormatDataType>(aReader, int(TFormatDataType::ftDate), "format kind");
}

void LogLoadError(const QString& aFileName, const QString& aCause)
{
    // Without a logger the cause is dropped, and only the caller's error box remains.
    if (ProgramLogger)
        ProgramLogger->Error(QStringLiteral("Reports file %1: %2").arg(aFileName, aCause));
}

} // namespace

QString GetReceiptReportFileName(int aNumber)
{
    // QDir::filePath joins the relative part to the program folder; the result carries no
    // extension.
    const int layout = aNumber >= 0 && aNumber <= 3 ? aNumber : 4;
    return QDir(GetProgramFolder()).filePath(QStringLiteral("Reports/Receipt/Receipt%1").arg(layout));
}

void WriteReportBand(const TReportBand& aBand, TTaggedValueWriter& aWriter)
{
    aWriter.WriteInteger(aBand.Height);
    // Written as a signed 32-bit count, which ReadReportBand checks for negatives.
    aWriter.WriteInteger(std::int32_t(aBand.ListOfBoxes.size()));
    for (const auto& box : aBand.ListOfBoxes)
        WriteReportBox(*box, aWriter);
}

void ReadReportBand(TReportBand& aBand, const TUserDefinedReport&, TTaggedValueReader& aReader, int aHeader)
{
    aBand.Height = aReader.ReadInteger();
    const std::int32_t count = aReader.ReadInteger();
    if (count < 0)
        throw ETaggedValueError("negative number of boxes " + std::to_string(count));
    // The count is not trusted for a reservation: a damaged count runs into the end of the data.
    for (std::int32_t i = 0; i < count; ++i) {
        auto box = std::make_unique<TReportBox>(aBand);
        ReadReportBox(*box, aReader, aHeader);
        // AddBox appends, so boxes keep their file order; the layout pairs box i with text i, so
        // that order matters.
        aBand.AddBox(std::move(box));
    }
}

void WriteUserDefinedReport(const TUserDefinedReport& aReport, QIODevice& aDevice)
{
    TTaggedValueWriter writer(aDevice);
    // Always the newest header, so a design read from an older layout is upgraded on its next
    // save.
    writer.WriteString(ReportsFileHeaders.last());
    WriteEnumeration(writer, aReport.ReportType);
    writer.WriteInteger(aReport.PaperWidth);
    writer.WriteInteger(aReport.PaperHeight);
    WriteEnumeration(writer, aReport.GroupBy);
    writer.WriteBoolean(aReport.EveryGroupOnSepareatePage);
    writer.WriteBoolean(aReport.ShowVacants);
    WriteEnumeration(writer, aReport.SortCompetitorsGroupBy);
    WriteEnumeration(writer, aReport.SortCompetitorsBy);
    WriteEnumeration(writer, aReport.SortClubsGroupBy);
    WriteEnumeration(writer, aReport.SortClubsBy);
    // The presence flag is written for every band kind, even absent ones; reading walks the same
    // BandOrder and expects one flag per kind.
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder) {
        const TReportBand* band = aReport.Band(type);
        writer.WriteBoolean(band != nullptr);
        if (band)
            WriteReportBand(*band, writer);
    }
}

TReportFileReadResult ReadUserDefinedReport(TUserDefinedReport& aReport, QIODevice& aDevice, QString* aCause)
{
    // Seeding with aReport's fields means that fields absent from older layouts keep the target's
    // values. For example, a file at index 0 leaves SortCompetitorsBy and ReportType as aReport
    // had them.
    TUserDefinedReport read;
    read.AssignFields(aReport);
    try {
        TTaggedValueReader reader(aDevice);
        // indexOf yields -1 for any string not in the list, so an unknown first value returns
        // NotReportsFile before anything else is read.
        const int header = int(ReportsFileHeaders.indexOf(reader.ReadString()));
        if (header < 0)
            return TReportFileReadResult::NotReportsFile;
        if (header >= ReportTypeSince)
            read.ReportType = ReadEnumeration<TUserDefinedReportType>(reader, udrtClubs, "report type");
        read.PaperWidth = reader.ReadInteger();
        read.PaperHeight = reader.ReadInteger();
        read.GroupBy = ReadEnumeration<TUserDefinedReportGroupBy>(reader, udgbCountries, "grouping");
        read.EveryGroupOnSepareatePage = reader.ReadBoolean();
        read.ShowVacants = reader.ReadBoolean();
        if (header >= CompetitorSortsSince) {
            read.SortCompetitorsGroupBy
                = ReadEnumeration<TCompetitorsSortType>(reader, cstStartTimeFirstStage, "competitor sort");
            read.SortCompetitorsBy
                = ReadEnumeration<TCompetitorsSortType>(reader, cstStartTimeFirstStage, "competitor sort");
        }
        if (header >= ReportTypeSince) {
            read.SortClubsGroupBy
                = ReadEnumeration<TClubsSortType>(reader, clstCountryShortName, "club sort");
            read.SortClubsBy = ReadEnumeration<TClubsSortType>(reader, clstCountryShortName, "club sort");
        }
        for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder) {
            if (!reader.ReadBoolean())
                continue;
            // Only flagged kinds get a band in the scratch report; unflagged kinds stay absent
            // there and are left alone in aReport.
            TReportBand& band = read.AddBand(type);
            ReadReportBand(band, read, reader, header);
        }
    } catch (const ETaggedValueError& e) {
        if (aCause)
            *aCause = QString::fromUtf8(e.what());
        return TReportFileReadResult::Damaged;
    }
    // Reached only without an exception. UnAssignBand takes each read band out of the scratch
    // report, and SetBand puts it in aReport in place of its band of that kind.
    aReport.AssignFields(read);
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder)
        if (TReportBand* band = read.Band(type))
            aReport.SetBand(read.UnAssignBand(band));
    return TReportFileReadResult::Read;
}

bool WriteUserDefinedReportFile(const TUserDefinedReport& aReport, const QString& aFileName, QString& aError)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit.
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        aError = file.errorString();
        return false;
    }
    // Catches std::exception, so writer errors and the flush failure thrown below end up in aError
    // alike.
    try {
        WriteUserDefinedReport(aReport, file);
        // QSaveFile::commit() does not notice a failing last flush (a full disk, a size limit) and
        // would put a cut-off file in place: flush first and check.
        if (!file.flush() || file.error() != QFileDevice::NoError || !file.commit())
            throw ETaggedValueError(file.errorString().toStdString());
    } catch (const std::exception& e) {
        aError = QString::fromUtf8(e.what());
        // Drops the temporary file, leaving any existing design file as it was.
        file.cancelWriting();
        return false;
    }
    return true;
}

bool SaveUserDefinedReport(TUserDefinedReport& aReport, const QString& aName)
{
    const QString errorText = Tr(QStringLiteral("STR_ERROR_SAVING_REPORTS"),
        QStringLiteral("Error occured while saving reports file."));
    // Each step runs only while cause is still empty, so the first failure's text becomes the
    // cause shown; WriteUserDefinedReportFile fills it through aError.
    QString cause = CheckDesignFileName(aName);
    if (cause.isEmpty())
        cause = CreateDesignFolder(sdtReports);
    if (cause.isEmpty() && WriteUserDefinedReportFile(aReport, DesignFilePath(sdtReports, aName), cause)) {
        // FileName changes only after a complete write.
        aReport.FileName = aName;
        return true;
    }
    ShowErrorMessage(errorText + QLatin1Char(' ') + cause);
    return false;
}

bool LoadUserDefinedReport(TUserDefinedReport& aReport, const QString& aName, bool aFromReportsFolder)
{
    QString fileName = aName;
    // Only design names are checked and resolved into the folder Reports; otherwise aName is used
    // as a path as given.
    if (aFromReportsFolder) {
        const QString refused = CheckDesignFileName(aName);
        if (!refused.isEmpty()) {
            ShowErrorMessage(refused);
            return false;
        }
        fileName = DesignFilePath(sdtReports, aName);
    }
    const QString loadingError = Tr(QStringLiteral("STR_ERROR_LOADING_REPORTS_FILE"),
        QStringLiteral("Error occured while loading reports file."));
    const QFileInfo info(fileName);
    // Tested separately so that a missing file gets its own message instead of the generic loading
    // error.
    if (!info.exists()) {
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_REPORTS_FILE_DOES_NOT_EXIST"),
            QStringLiteral("Reports file does not exist.")));
        return false;
    }
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        // The log gets the precise reason; the user sees only the generic loading message.
        LogLoadError(fileName, info.isFile() ? file.errorString() : QStringLiteral("not a file"));
        ShowErrorMessage(loadingError);
        return false;
    }
    QString cause;
    switch (ReadUserDefinedReport(aReport, file, &cause)) {
    case TReportFileReadResult::Read:
        aReport.FileName = aName;
        return true;
    case TReportFileReadResult::NotReportsFile:
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_NOT_REPORTS_FILE"),
            QStringLiteral("This is not Quorva reports file.")));
        return false;
    // Damaged breaks out to the shared log entry and message below the switch.
    case TReportFileReadResult::Damaged:
        break;
    }
    LogLoadError(fileName, cause);
    ShowErrorMessage(loadingError);
    return false;
}
