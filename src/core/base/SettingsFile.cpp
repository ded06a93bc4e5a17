#include "core/base/SettingsFile.h"

#include "core/base/ProgramFolders.h"
#include "core/base/SecretStore.h"
#include "core/base/TaggedValueStream.h"
#include "core/base/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <variant>
#include <vector>

const QStringList SettingsFileHeaders = {
    QStringLiteral("Quorva settings v4.0.0"),
    QStringLiteral("Quorva settings v4.0.1"),
    QStringLiteral("Quorva settings v4.3.3.8"),
    QStringLiteral("Quorva settings v4.3.4.2"),
    QStringLiteral("Quorva settings v4.3.4.5"),
    QStringLiteral("Quorva settings v4.3.5.3"),
    QStringLiteral("Quorva settings 2015.1"),
};

const QString TSettingsFile::VeskoPasswordKey = QStringLiteral("VeskoPassword");
const QString TSettingsFile::DatabaseAdminPasswordKey = QStringLiteral("DatabaseAdminPassword");

namespace {

// A stored value: which field and how it is encoded (raw bytes for the enumerations).
using TField = std::variant<QString TSettings::*, std::int32_t TSettings::*, bool TSettings::*,
    TStartTimeDisplayFormat TSettings::*, THtmlExportType TSettings::*>;

struct TStoredValue
{
    TField Field;
    // 0: in every format; n: only from the header SettingsFileHeaders[n] on.
    int Since;
};

// Values 2 to 52 in file order (1 is the header).
const std::vector<TStoredValue>& StoredValues()
{
    static const std::vector<TStoredValue> values = {
        { &TSettings::LastCompetitionFileName, 0 },
        { &TSettings::VeskoEmail, 0 },
        { &TSettings::VeskoPassword, 0 },
        { &TSettings::ResultSheetsType, 0 },
        { &TSettings::ResultSheetsLabelName, 0 },
        { &TSettings::ResultSheetsPrinterName, 0 },
        { &TSettings::SIPort, 0 },
        { &TSettings::ResultsTimeFormat, 0 },
        { &TSettings::InputTimeFormat, 0 },
        { &TSettings::OtherTimeFormat, 0 },
        { &TSettings::FinishTypeNormal, 0 },
        { &TSettings::FinishTypeDISQ, 0 },
        { &TSettings::FinishTypeDNS, 0 },
        { &TSettings::FinishTypeDNF, 0 },
        { &TSettings::FinishTypeWRC, 0 },
        { &TSettings::EditFinishTimesAutoScroll, 0 },
        { &TSettings::EditFinishTimesShowManualInputPanel, 0 },
        { &TSettings::EditFinishTimesShowErrorsBuffer, 0 },
        { &TSettings::EditFinishTimesPrintResultSheetsFromChipReadout, 0 },
        { &TSettings::EditFinishTimesPrintResultSheetsFromManualnput, 0 },
        { &TSettings::EditFinishTimesPrintResultSheetsFromErrorsBuffer, 0 },
        { &TSettings::EditFinishTimesAutoSetFinishType, 0 },
        { &TSettings::EditFinishTimesSilentRead, 0 },
        { &TSettings::MainFormSelectedStage, 0 },
        { &TSettings::TabbedInterface, 0 },
        { &TSettings::IsNativeStyle, 0 },
        { &TSettings::SkinName, 0 },
        { &TSettings::InterfaceLanguage, 0 },
        { &TSettings::IsLastCompetitionLocal, 0 },
        { &TSettings::Currency, 1 },
        { &TSettings::HTMLExportHeader, 2 },
        { &TSettings::HTMLExportFooter, 2 },
        { &TSettings::HtmlExportFileName, 3 },
        { &TSettings::HtmlExportFontName, 3 },
        { &TSettings::HTMLExportTableFontSize, 3 },
        { &TSettings::HTMLExportPREFontSize, 3 },
        { &TSettings::HTMLExportType, 3 },
        { &TSettings::ScrollingResultsNormalTextFontSize, 4 },
        { &TSettings::ScrollingResultsClassNameFontSize, 4 },
        { &TSettings::ScrollingResultsScrollDelay, 4 },
        { &TSettings::ScrollingResultsDelayOnEnd, 4 },
        { &TSettings::ScrollingResultsDelayOnStart, 4 },
        { &TSettings::ScrollingResultsInverseColors, 4 },
        { &TSettings::MobileResultsShowOverallResultsInSecondRow, 4 },
        { &TSettings::MobileResultsTopHTMLCode, 5 },
        { &TSettings::MobileResultsBottomHTMLCode, 5 },
        { &TSettings::RemoteReadoutURL, 6 },
        { &TSettings::RemoteReadoutCompetitionId, 6 },
        { &TSettings::RemoteReadoutAutoReadSeconds, 6 },
        { &TSettings::EditFinishTimesPrintResultSheetsFromRemote, 6 },
        { &TSettings::EditFinishTimesAutoReadReadoutsFromServer, 6 },
    };
    return values;
}

// The passwords kept in the secret store instead of the file: their key, their field, the flag set
// when the store did not answer as they were read, and the value that means "none kept".
struct TSecretSetting
{
    QString Key;
    QString TSettings::*Value;
    bool TSettings::*Unknown;
    QString Default;
    // The file has a slot for it, always written empty: a value found there is an older version's.
    bool HasFileSlot;
};

const std::vector<TSecretSetting>& SecretSettings()
{
    static const std::vector<TSecretSetting> secrets = {
        { TSettingsFile::VeskoPasswordKey, &TSettings::VeskoPassword, &TSettings::VeskoPasswordUnknown,
            QString(), true },
        { TSettingsFile::DatabaseAdminPasswordKey, &TSettings::DatabaseAdminPassword,
            &TSettings::DatabaseAdminPasswordUnknown, DefaultDatabaseAdminPassword, false },
    };
    return secrets;
}

struct TWriteValue
{
    const TSettings& Settings;
    TTaggedValueWriter& Writer;

    void operator()(QString TSettings::*aField) const
    {
        // The password's slot stays in the file for older versions but never holds the password.
        Writer.WriteString(aField == &TSettings::VeskoPassword ? QString() : Settings.*aField);
    }
    void operator()(std::int32_t TSettings::*aField) const { Writer.WriteInteger(Settings.*aField); }
    void operator()(bool TSettings::*aField) const { Writer.WriteBoolean(Settings.*aField); }
    void operator()(TStartTimeDisplayFormat TSettings::*aField) const
    {
        Writer.WriteRawByte(Settings.*aField);
    }
    void operator()(THtmlExportType TSettings::*aField) const { Writer.WriteRawByte(Settings.*aField); }
};

struct TReadValue
{
    TSettings& Settings;
    TTaggedValueReader& Reader;

    void operator()(QString TSettings::*aField) const { Settings.*aField = Reader.ReadString(); }
    void operator()(std::int32_t TSettings::*aField) const { Settings.*aField = Reader.ReadInteger(); }
    void operator()(bool TSettings::*aField) const { Settings.*aField = Reader.ReadBoolean(); }
    void operator()(TStartTimeDisplayFormat TSettings::*aField) const
    {
        Settings.*aField = TStartTimeDisplayFormat(Reader.ReadRawByte());
    }
    void operator()(THtmlExportType TSettings::*aField) const
    {
        Settings.*aField = THtmlExportType(Reader.ReadRawByte());
    }
};

QString ExecutableBaseName()
{
    const QString path = QCoreApplication::instance()
        ? QCoreApplication::applicationFilePath()
        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(path).completeBaseName();
}

} // namespace

QString SettingsFileName()
{
    return GetUserDataFolder() + QLatin1Char('/') + ExecutableBaseName() + QStringLiteral(".opt");
}

TSettingsFile::TSettingsFile(QString aFileName, TSecretStore* aSecretStore)
    : fFileName(std::move(aFileName))
    , fSecretStore(aSecretStore)
{
}

bool TSettingsFile::Save(const TSettings& aSettings) const
{
    bool saved = false;
    QSaveFile file(fFileName);
    if (file.open(QIODevice::WriteOnly)) {
        try {
            // It holds the online-service account: private to the user, whatever an older file had.
            if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw ETaggedValueError(file.errorString().toStdString());
            TTaggedValueWriter writer(file);
            writer.WriteString(SettingsFileHeaders.last());
            for (const TStoredValue& value : StoredValues())
                std::visit(TWriteValue { aSettings, writer }, value.Field);
            // QSaveFile::commit() does not notice a failing last flush (a full disk, a size limit)
            // and would put a cut-off file in place: flush first and check.
            if (!file.flush() || file.error() != QFileDevice::NoError || !file.commit())
                throw ETaggedValueError(file.errorString().toStdString());
            saved = true;
        } catch (const std::exception& e) {
            file.cancelWriting();
            ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_SAVING_SETTINGS"),
                                 QStringLiteral("Error occured while saving settings: "))
                + QString::fromUtf8(e.what()));
        }
    }
    // Where no store is available a password is not kept and is asked for again. After a failed
    // save the store keeps what goes with the previous file. A password at its default is not
    // kept, unless the store's was never read: that one is left as it is.
    if (saved && fSecretStore) {
        for (const TSecretSetting& secret : SecretSettings()) {
            const QString& value = aSettings.*secret.Value;
            if (value != secret.Default)
                fSecretStore->WriteSecret(secret.Key, value);
            else if (!(aSettings.*secret.Unknown))
                fSecretStore->DeleteSecret(secret.Key);
        }
    }
    return saved;
}

bool TSettingsFile::Load(TSettings& aSettings) const
{
    QFile file(fFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TSettings read = aSettings;
    try {
        TTaggedValueReader reader(file);
        const qsizetype format = SettingsFileHeaders.indexOf(reader.ReadString());
        if (format < 0) {
            ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_NOT_SETTINGS_FILE"),
                QStringLiteral("This file is not Quorva settings file")));
            return false;
        }
        for (const TStoredValue& value : StoredValues())
            if (value.Since <= format)
                std::visit(TReadValue { read, reader }, value.Field);
    } catch (const std::exception&) {
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_LOADING_SETTINGS_FILE"),
            QStringLiteral("Error occured while loading settings file.")));
        aSettings = TSettings();
        return false;
    }
    // A store that did not answer is not asked again: each question may wait for its time-out.
    bool storeAnswers = fSecretStore != nullptr;
    for (const TSecretSetting& secret : SecretSettings()) {
        // An older version kept the password in the file; take it over so the next save moves it.
        if (secret.HasFileSlot && !(read.*secret.Value).isEmpty()) {
            read.*secret.Unknown = false;
            continue;
        }
        const std::optional<QString> kept
            = storeAnswers ? fSecretStore->ReadSecret(secret.Key) : std::nullopt;
        storeAnswers = kept.has_value();
        read.*secret.Value = kept && !kept->isEmpty() ? *kept : secret.Default;
        read.*secret.Unknown = !kept.has_value();
    }
    aSettings = read;
    return true;
}

void SaveSettingsFile()
{
    if (!HasProgramSettings())
        return;
    TKeychainSecretStore store;
    TSettingsFile(SettingsFileName(), &store).Save(*CurrentSettings());
}

bool LoadSettingsFile()
{
    if (!HasProgramSettings())
        return false;
    TKeychainSecretStore store;
    auto settings = std::make_shared<TSettings>(*CurrentSettings());
    const bool read = TSettingsFile(SettingsFileName(), &store).Load(*settings);
    SetProgramSettings(std::move(settings));
    return read;
}
