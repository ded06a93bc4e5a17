/*
 * Turns a list table into delimited UTF-8 text. WriteListCsv walks the table's rows once and
 * collects the text in a buffer, which it hands to the device in chunks. ExportListCsv runs the
 * same writer inside WriteExportFile, so the target file is written whole. ListCsvField decides
 * for each field whether it needs quotes. Any short write ends the export with EExportError, which
 * carries the device's error text.
 */
#include "output/lists/ListCsvExport.h"

#include "output/pages/WholeFileWriter.h"

#include <QIODevice>
#include <QStringList>

namespace {

void WriteBytes(QIODevice& aDevice, const QByteArray& aBytes)
{
    // A write that stores fewer bytes than it was given, or that fails with -1, counts as an
    // error; nothing retries the remaining bytes.
    if (aDevice.write(aBytes) != aBytes.size())
        throw EExportError(aDevice.errorString());
}

} // namespace

QString ListCsvField(const QString& aText, const QString& aDelimiter)
{
    // An empty delimiter is not searched for, so it can never force quoting on its own; a double
    // quote, CR or LF always forces it.
    const bool quoted = (!aDelimiter.isEmpty() && aText.contains(aDelimiter)) || aText.contains(u'"')
        || aText.contains(u'\r') || aText.contains(u'\n');
    if (!quoted)
        return aText;
    QString field = aText;
    // Each quote is doubled before the outer quotes are added, so the text Ski "Run" becomes "Ski
    // ""Run""".
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

void WriteListCsv(const TListTable& aTable, QIODevice& aDevice, const TListCsvOptions& aOptions)
{
    static const QString lineEnd = QStringLiteral("\r\n");
    QString text;
    // The buffer is converted and written once it reaches 32 * 1024 UTF-16 units, and always at
    // the end, so each UTF-8 conversion covers one chunk instead of the whole table.
    const auto flush = [&](bool aAlways) {
        if (aAlways || text.size() >= 32 * 1024) {
            WriteBytes(aDevice, text.toUtf8());
            text.clear();
        }
    };
    const auto field = [&](const QString& aText) { return ListCsvField(aText, aOptions.Delimiter); };

    if (aOptions.ColumnHeaders) {
        QStringList titles;
        for (const TListColumn& column : aTable.Columns)
            titles << field(column.Title);
        text += titles.join(aOptions.Delimiter);
        // When no row follows, no line end is written after the titles, so a table without rows is
        // just the title line.
        if (!aTable.Rows.empty())
            text += lineEnd;
    }
    const std::size_t count = aTable.Rows.size();
    for (std::size_t index = 0; index < count; ++index) {
        const TListRow& row = aTable.Rows[index];
        switch (row.Kind) {
        case lrkData:
        case lrkTotal:
        case lrkControlCodes: {
            for (std::size_t column = 0; column < row.Cells.size(); ++column) {
                if (column > 0)
                    text += aOptions.Delimiter;
                text += field(aTable.Text(row.Cells[column]).value_or(QString()));
            }
            // Only a data, total or control-code row that is not the table's last row gets a line
            // end. A non-data row that comes after it still ends with its own line end.
            if (index + 1 < count)
                text += lineEnd;
            break;
        }
        default:
            // Without NonDataLines the other rows are skipped completely, not even written as
            // empty lines.
            if (!aOptions.NonDataLines)
                break;
            if (row.Kind == lrkClubTitle || row.Kind == lrkClassTitle || row.Kind == lrkCourseTitle)
                text += field(row.Title.value_or(QString()));
            text += lineEnd;
            break;
        }
        flush(false);
    }
    flush(true);
}

void ExportListCsv(const TListTable& aTable, const QString& aFileName, const TListCsvOptions& aOptions)
{
    WriteExportFile(aFileName, [&](QIODevice& aDevice) { WriteListCsv(aTable, aDevice, aOptions); });
}
