/*
 * Runs the CSV and HTML export commands. Each one shows its settings dialog and, on OK, passes the
 * dialog's file name and options to a writer wrapped by Save. Save turns an export error into an
 * error box and a false result.
 */
#include "output/lists/ui/ListExportCommands.h"

#include "core/base/Translations.h"
#include "output/lists/ui/CSVExportSettingsForm.h"
#include "output/lists/ui/HTMLExportForm.h"
#include "output/pages/WholeFileWriter.h"

#include <QDir>

namespace {

// Only EExportError is caught here; any other exception reaches the caller. The message shows the
// file name with the platform's separators.
template <class TWrite> bool Save(const QString& aFileName, TWrite aWrite)
{
    try {
        aWrite();
        return true;
    } catch (const EExportError& error) {
        ShowErrorMessage(
            Tr(QStringLiteral("STR_LIST_EXPORT_FAILED"), QStringLiteral("%1 could not be written: %2"))
                .arg(QDir::toNativeSeparators(aFileName), error.Message()));
        return false;
    }
}

} // namespace

bool SaveListCsv(const TListTable& aTable, const QString& aFileName, const TListCsvOptions& aOptions)
{
    return Save(aFileName, [&] { ExportListCsv(aTable, aFileName, aOptions); });
}

bool SaveListHtml(const TListTable& aTable, const QString& aFileName, const TListHtmlOptions& aOptions)
{
    return Save(aFileName, [&] { ExportAsHtml(aTable, aFileName, aOptions); });
}

bool RunListCsvExport(const TListTable& aTable, QWidget* aParent)
{
    TCSVExportSettingsForm dialog(aParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return SaveListCsv(aTable, dialog.FileName(), dialog.Options());
}

bool RunListHtmlExport(const TListTable& aTable, QWidget* aParent, std::function<QDateTime()> aNow)
{
    THTMLExportForm dialog(aParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    TListHtmlOptions options = dialog.Options();
    // An empty aNow leaves the clock that the dialog's options already carry.
    if (aNow)
        options.Now = std::move(aNow);
    return SaveListHtml(aTable, dialog.FileName(), options);
}
