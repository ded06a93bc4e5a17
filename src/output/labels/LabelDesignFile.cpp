/*
 * Turns a label design into a tagged value stream and back. WriteDesign writes the header, the
 * sheet fields, the print condition, the sorts, the border and a box count, then each box through
 * WriteBox. ReadDesign and ReadBox read the same fields in the same order, so any change to one
 * side must be made to the other. Enumeration bytes pass through ReadEnum, which rejects values
 * past the last one. Loading reads into a fresh design and copies into the caller's only after the
 * whole file was read, and saving goes through QSaveFile so a failed write leaves the old file in
 * place.
 */
#include "output/labels/LabelDesignFile.h"

#include "core/base/ProgramFolders.h"
#include "core/base/TaggedValueStream.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "output/labels/Labels.h"
#include "output/pages/SelectLabels.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <string>

// Writing always uses the first header. The second is only accepted on reading, where it switches
// ReadBox to the old box layout.
const QString LabelsFileHeader = QStringLiteral("Quorva labels v4.3.1");
const QString LabelsFileHeaderV400 = QStringLiteral("Quorva labels v4.0.0");

namespace {

// A file that this program does not understand: refused as damaged.
class EDamagedLabelsFile : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An enumeration stored as one byte; a value past aLast marks the file damaged.
template <class Enum> Enum ReadEnum(TTaggedValueReader& aReader, int aLast, const char* aName)
{
    // The byte is unsigned, so only the upper bound needs a check: with aLast 2, bytes 0 to 2 pass
    // and 3 throws "<name> 3 is out of range".
    const std::uint8_t value = aReader.ReadRawByte();
    if (value > aLast)
        throw EDamagedLabelsFile(std::string(aName) + " " + std::to_string(value) + " is out of range");
    return Enum(value);
}

// The field order here must match ReadBox exactly. Only image boxes carry picture data after the
// common fields.
void WriteBox(const TLabelBox& aBox, TTaggedValueWriter& aWriter)
{
    aWriter.WriteRawByte(aBox.BoxType);
    aWriter.WriteInteger(aBox.Left);
    aWriter.WriteInteger(aBox.Top);
    aWriter.WriteInteger(aBox.Width);
    aWriter.WriteInteger(aBox.Height);
    WriteFont(aBox.Font, aWriter);
    aWriter.WriteRawByte(aBox.BackgroundType);
    // Stored as a signed 32-bit value; ReadBox rebuilds the colour from the same 32 bits.
    aWriter.WriteRawInt32(std::int32_t(aBox.BackgroundColor));
    aWriter.WriteRawByte(aBox.SimpleExpressionBoxDataType);
    aWriter.WriteRawByte(aBox.Alignment);
    aWriter.WriteString(aBox.Text);
    aWriter.WriteString(aBox.AdvancedExpression);
    aWriter.WriteInteger(aBox.Stage);
    aWriter.WriteRawByte(aBox.StageType);
    if (aBox.BoxType == lbtImage) {
        // An image box without a picture: kind 0 and no bytes, read back as the empty picture.
        aWriter.WriteInteger(aBox.Picture.Kind());
        // The byte count goes before the bytes so the reader knows how many to take; ReadBox
        // rejects a negative count.
        aWriter.WriteRawInt64(aBox.Picture.Bytes().size());
        aWriter.WriteRawBytes(aBox.Picture.Bytes());
    }
}

void WriteDesign(const TLabelDesign& aDesign, TTaggedValueWriter& aWriter)
{
    aWriter.WriteString(LabelsFileHeader);
    aWriter.WriteInteger(aDesign.PaperType);
    aWriter.WriteRawByte(aDesign.Orientation);
    // These ten integers are read back by ReadDesign from a list in this same order.
    for (int value : { aDesign.PaperWidth, aDesign.PaperHeight, aDesign.LabelWidth, aDesign.LabelHeight,
             aDesign.FirstLabelTop, aDesign.FirstLabelLeft, aDesign.Rows, aDesign.Columns,
             aDesign.HorizontalDistance, aDesign.VerticalDistance })
        aWriter.WriteInteger(value);
    aWriter.WriteRawByte(aDesign.LabelsType);
    aWriter.WriteRawByte(aDesign.ConditionOperand1);
    aWriter.WriteString(aDesign.ConditionOperand2);
    aWriter.WriteRawByte(aDesign.ConditionOperator);
    aWriter.WriteBoolean(aDesign.PrintVacants);
    aWriter.WriteRawByte(std::uint8_t(aDesign.SortCompetitorsBy));
    aWriter.WriteRawByte(std::uint8_t(aDesign.SortClubsBy));
    aWriter.WriteRawByte(aDesign.LabelBorder);
    // The box count is written before the boxes, and ReadDesign rejects a negative one.
    aWriter.WriteInteger(std::int32_t(aDesign.ListOfBoxes.size()));
    for (const auto& box : aDesign.ListOfBoxes)
        WriteBox(*box, aWriter);
}

// An old-format box has no box type and no advanced expression in the file. Its type is derived
// from the data-type byte once the common fields are read.
void ReadBox(TLabelBox& aBox, TTaggedValueReader& aReader, bool aOldFormat)
{
    if (!aOldFormat)
        aBox.BoxType = ReadEnum<TLabelBoxType>(aReader, lbtConditionalImage, "Box type");
    aBox.Left = aReader.ReadInteger();
    aBox.Top = aReader.ReadInteger();
    aBox.Width = aReader.ReadInteger();
    aBox.Height = aReader.ReadInteger();
    ReadFont(aBox.Font, aReader);
    aBox.BackgroundType = ReadEnum<TBoxBackgroundType>(aReader, btColoured, "Background type");
    aBox.BackgroundColor = TDesignColor(aReader.ReadRawInt32());
    // Stored as read, with no range check, so any byte value can reach the design.
    aBox.SimpleExpressionBoxDataType = TBoxDataType(aReader.ReadRawByte());
    aBox.Alignment = ReadEnum<TLabelBoxAlignment>(aReader, taCenter, "Alignment");
    aBox.Text = aReader.ReadString();
    if (!aOldFormat)
        aBox.AdvancedExpression = aReader.ReadString();
    aBox.Stage = aReader.ReadInteger();
    aBox.StageType = ReadEnum<TStageType>(aReader, stFixed, "Stage type");
    // Old files mark text and image boxes with dummy data types: dtOldText_NowDummy becomes
    // lbtText, dtOldImage_NowDummy becomes lbtImage, and every other value becomes a simple
    // expression box.
    if (aOldFormat) {
        if (aBox.SimpleExpressionBoxDataType == dtOldText_NowDummy)
            aBox.BoxType = lbtText;
        else if (aBox.SimpleExpressionBoxDataType == dtOldImage_NowDummy)
            aBox.BoxType = lbtImage;
        else
            aBox.BoxType = lbtSimpleExpression;
    }
    // Only lbtImage boxes read picture data, matching WriteBox, so old-format image boxes read it
    // too.
    if (aBox.BoxType == lbtImage) {
        const std::int32_t kind = aReader.ReadInteger();
        const std::int64_t size = aReader.ReadRawInt64();
        if (size < 0)
            throw EDamagedLabelsFile("Image size " + std::to_string(size) + " is negative");
        // A kind this program does not know is skipped and leaves the picture empty.
        aBox.Picture = TLabelPicture(kind, aReader.ReadRawBytes(size));
    }
}

void ReadDesign(TLabelDesign& aDesign, TTaggedValueReader& aReader, bool aOldFormat)
{
    aDesign.PaperType = aReader.ReadInteger();
    aDesign.Orientation = ReadEnum<TLabelPaperOrientation>(aReader, lpoLandscape, "Orientation");
    for (int* value : { &aDesign.PaperWidth, &aDesign.PaperHeight, &aDesign.LabelWidth, &aDesign.LabelHeight,
             &aDesign.FirstLabelTop, &aDesign.FirstLabelLeft, &aDesign.Rows, &aDesign.Columns,
             &aDesign.HorizontalDistance, &aDesign.VerticalDistance })
        *value = aReader.ReadInteger();
    aDesign.LabelsType = ReadEnum<TLabelsType>(aReader, ltCompetitors, "Labels type");
    aDesign.ConditionOperand1 = TBoxDataType(aReader.ReadRawByte());
    aDesign.ConditionOperand2 = aReader.ReadString();
    aDesign.ConditionOperator = ReadEnum<TLabelExpressionOperator>(aReader, opDoesNotContain, "Operator");
    aDesign.PrintVacants = aReader.ReadBoolean();
    aDesign.SortCompetitorsBy
        = ReadEnum<TCompetitorsSortType>(aReader, cstStartTimeFirstStage, "Competitor sort");
    aDesign.SortClubsBy = ReadEnum<TClubsSortType>(aReader, clstCountryShortName, "Club sort");
    aDesign.LabelBorder = ReadEnum<TNewPenStyles>(aReader, npsClear, "Border");
    // Each box is added to the design and then filled. If a read throws partway, the partly filled
    // design is dropped by LoadLabelDesign.
    const std::int32_t count = aReader.ReadInteger();
    if (count < 0)
        throw EDamagedLabelsFile("Number of boxes " + std::to_string(count) + " is negative");
    for (std::int32_t i = 0; i < count; ++i)
        ReadBox(aDesign.AddBox(), aReader, aOldFormat);
}

// Logs only when a program logger exists; the error box shown to the user is separate.
void LogLoadError(const QString& aFileName, const QString& aCause)
{
    if (ProgramLogger)
        ProgramLogger->Error(QStringLiteral("LoadLabelDesign: %1: %2").arg(aFileName, aCause));
}

QString LoadingErrorText()
{
    return Tr(QStringLiteral("STR_ERROR_LOADING_LABELS_FILE"),
        QStringLiteral("Error occured while loading labels file."));
}

} // namespace

// Creates the folder, if needed, on every call before returning its path.
QString LabelsFolder()
{
    CreateDesignFolder(sdtLabels);
    return DesignFolderPath(sdtLabels);
}

// Runs the same WriteDesign as SaveLabelDesign into an in-memory buffer, so equal bytes mean an
// equal saved file.
QByteArray LabelDesignBytes(const TLabelDesign& aDesign)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TTaggedValueWriter writer(buffer);
    WriteDesign(aDesign, writer);
    return bytes;
}

// The name is checked before any file is opened, and the refusal text is appended to the general
// save error.
bool SaveLabelDesign(TLabelDesign& aDesign, const QString& aName, const QString& aFolder)
{
    const QString errorText = Tr(
        QStringLiteral("STR_ERROR_SAVING_LABELS"), QStringLiteral("Error occured while saving labels file."));
    const QString refused = CheckDesignFileName(aName);
    if (!refused.isEmpty()) {
        ShowErrorMessage(errorText + refused);
        return false;
    }
    QSaveFile file(QDir(aFolder).filePath(aName));
    // Open and write failures become exceptions so that a single handler cancels the temporary
    // file and reports the cause.
    try {
        if (!file.open(QIODevice::WriteOnly))
            throw ETaggedValueError(file.errorString().toStdString());
        TTaggedValueWriter writer(file);
        WriteDesign(aDesign, writer);
        // QSaveFile::commit() does not notice a failing last flush (a full disk, a size limit) and
        // would put a cut-off file in place: flush first and check.
        if (!file.flush() || file.error() != QFileDevice::NoError || !file.commit())
            throw ETaggedValueError(file.errorString().toStdString());
    } catch (const std::exception& e) {
        // Drops the temporary file; the previous file and aDesign.FileName stay as they were.
        file.cancelWriting();
        ShowErrorMessage(errorText + QString::fromUtf8(e.what()));
        return false;
    }
    aDesign.FileName = aName;
    return true;
}

bool SaveLabelDesign(TLabelDesign& aDesign, const QString& aName)
{
    return SaveLabelDesign(aDesign, aName, LabelsFolder());
}

// Runs its checks in order: the name, the file's existence, that it is a regular file that opens,
// the header, then the contents.
bool LoadLabelDesign(TLabelDesign& aDesign, const QString& aName, const QString& aFolder)
{
    const QString refused = CheckDesignFileName(aName);
    if (!refused.isEmpty()) {
        ShowErrorMessage(refused);
        return false;
    }
    const QString fileName = QDir(aFolder).filePath(aName);
    if (!QFileInfo::exists(fileName)) {
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_LABELS_FILE_DOES_NOT_EXIST"),
            QStringLiteral("Labels file does not exist.")));
        return false;
    }
    QFile file(fileName);
    // A folder of the design's name exists but is not a file; the log records "not a file" instead
    // of an open error.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        LogLoadError(
            fileName, QFileInfo(fileName).isFile() ? file.errorString() : QStringLiteral("not a file"));
        ShowErrorMessage(LoadingErrorText());
        return false;
    }
    // Reading into a fresh design leaves aDesign untouched if any step fails.
    TLabelDesign read;
    try {
        TTaggedValueReader reader(file);
        const QString header = reader.ReadString();
        // A foreign header is reported with its own message and is not logged.
        if (header != LabelsFileHeader && header != LabelsFileHeaderV400) {
            ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_NOT_LABELS_FILE"),
                QStringLiteral("This file is not Quorva labels file.")));
            return false;
        }
        // The old header selects the old box layout for every box in the file.
        ReadDesign(read, reader, header == LabelsFileHeaderV400);
    } catch (const std::exception& e) {
        LogLoadError(fileName, QString::fromUtf8(e.what()));
        ShowErrorMessage(LoadingErrorText());
        return false;
    }

    // The whole file was read: hand the stored fields and boxes over.
    aDesign.AssignExceptBoxes(read);
    aDesign.SortCompetitorsBy = read.SortCompetitorsBy;
    aDesign.SortClubsBy = read.SortClubsBy;
    aDesign.LabelBorder = read.LabelBorder;
    // Each read box is moved into aDesign with AddBox, in file order.
    for (auto& box : read.ListOfBoxes)
        aDesign.AddBox(std::move(box));
    aDesign.FileName = aName;
    return true;
}

bool LoadLabelDesign(TLabelDesign& aDesign, const QString& aName)
{
    return LoadLabelDesign(aDesign, aName, LabelsFolder());
}
