#pragma once

// Report design files: one report per file, a tagged value stream (TaggedValueStream.h) with the
// header "Quorva reports v4.3.1", the report's fields, then for each of the seven bands in
// TUserDefinedReport::BandOrder a present flag and, when set, the band: its Height, its number of
// boxes and the boxes. Files of three older versions are read too ("Quorva reports v4.1.5" without
// box types and advanced expressions, "v4.0.1" also without the report type and club sorts,
// "v4.0.0" also without the competitor sorts); files are always written in the current layout.
//
// Designs live in the folder Reports of the per-user data folder under a plain file name
// (SelectLabels.h); the five receipt designs come with the program (GetReceiptReportFileName).

#include <QString>
#include <QStringList>

class QIODevice;
class TReportBand;
class TTaggedValueReader;
class TTaggedValueWriter;
class TUserDefinedReport;

// Oldest first: "Quorva reports v4.0.0", "v4.0.1", "v4.1.5", "v4.3.1" (written).
extern const QStringList ReportsFileHeaders;

// The receipt design that comes with the program for aNumber custom fields with a fee: the program
// folder's Reports/Receipt/Receipt0 to Receipt3 for 0 to 3, Receipt4 for any other number. The
// file is not looked for.
QString GetReceiptReportFileName(int aNumber);

// The band block: Height, the number of boxes, the boxes in list order. Raise ETaggedValueError.
// aHeader is the file's header, an index into ReportsFileHeaders. Reading appends each box with
// its band's defaults and overwrites it field by field; in files before v4.3.1 a box whose data type
// is 0 is a text box and any other a simple box. Data-type bytes are kept as read; any other
// enumeration byte out of range, or a negative number of boxes, is damage.
void WriteReportBand(const TReportBand& aBand, TTaggedValueWriter& aWriter);
void ReadReportBand(
    TReportBand& aBand, const TUserDefinedReport& aReport, TTaggedValueReader& aReader, int aHeader);

// The whole design in the current layout. Raises ETaggedValueError.
void WriteUserDefinedReport(const TUserDefinedReport& aReport, QIODevice& aDevice);

enum class TReportFileReadResult { Read, NotReportsFile, Damaged };

// Reads a design from aDevice into a new report seeded with aReport's fields. Only when all of it
// was read are the fields copied into aReport and the bands the file holds put in place of
// aReport's bands of those kinds (bands the file does not hold stay). Otherwise aReport is
// unchanged and aCause, when given, says what was wrong. Reads nothing beyond the design.
TReportFileReadResult ReadUserDefinedReport(
    TUserDefinedReport& aReport, QIODevice& aDevice, QString* aCause = nullptr);

// Writes aReport to aFileName in place of an existing file, which is replaced only when everything
// was written (a temporary file, flushed and checked, then renamed). False with aError set
// otherwise; shows nothing.
bool WriteUserDefinedReportFile(const TUserDefinedReport& aReport, const QString& aFileName, QString& aError);

// Writes aReport to the design aName in the folder Reports, made when missing. On success FileName
// becomes aName. A refused name or any failure (a folder or file that cannot be created, a write
// error) shows "Error occured while saving reports file." with its cause, keeps the previous file and
// FileName, and returns false.
bool SaveUserDefinedReport(TUserDefinedReport& aReport, const QString& aName);

// Reads a design into aReport (ReadUserDefinedReport): with aFromReportsFolder aName is a design name
// in the folder Reports, otherwise a full path given by the program (receipts). On success FileName
// becomes aName as given. On failure aReport is unchanged, false is returned and one error box
// says why: "Reports file does not exist.", "This is not Quorva reports file." (another first
// value), or "Error occured while loading reports file." (a file that cannot be read, or a damaged
// one; the cause goes to the program log). A refused design name shows why it is refused.
bool LoadUserDefinedReport(TUserDefinedReport& aReport, const QString& aName, bool aFromReportsFolder);
