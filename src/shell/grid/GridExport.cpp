/*
 * Turns the rows a group proxy shows into a flat table and writes that table as CSV, HTML or an
 * xlsx workbook. BuildGridExportTable walks the proxy depth-first, so each group row is followed
 * by its children, and it appends the grand footer last. The three writers read only the table.
 * CSV and HTML build the whole text in memory and hand it to QSaveFile. The workbook goes to a
 * temporary file beside the target, which is renamed over it only after libxlsxwriter has closed
 * it without error. On failure a writer shows one error message and returns false.
 */
#include "shell/grid/GridExport.h"

#include "core/base/Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

// Carries a failure cause out of the try block in ExportGridToXlsx to its catch, which removes the
// temporary file and shows the cause.
class EExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void ShowExportError(const QString& aCause)
{
    ShowErrorMessage(
        Tr(QStringLiteral("STR_ERROR_EXPORTING_GRID"), QStringLiteral("Error occured while exporting data: "))
        + aCause);
}

// A summary cell is a number whenever its value is one, so Count or Sum reaches a spreadsheet as a
// number while CSV and HTML take the shown text.
TGridExportCell SummaryCell(const TGridGroupProxy& aModel, int aColumn, const Variant& aValue)
{
    TGridExportCell cell;
    cell.Text = aModel.SummaryText(aColumn, aValue);
    cell.Value = aValue;
    cell.IsNumber = aValue.isNumber();
    cell.IsMoney = aModel.RowModel()->Column(aColumn).Kind == TGridCellKind::Money;
    return cell;
}

// Each group row is appended before recursing into it, so its children land between it and the
// rows after it. A group footer appears wherever the proxy lists it.
void AddRows(const TGridGroupProxy& aModel, const QModelIndex& aParent, const std::vector<int>& aColumns,
    TGridExportTable& aTable)
{
    const TGridRowModel& rows = *aModel.RowModel();
    const int count = aModel.rowCount(aParent);
    for (int i = 0; i < count; ++i) {
        const QModelIndex index = aModel.index(i, 0, aParent);
        TGridExportRow row;
        switch (aModel.RowKind(index)) {
        case TGridGroupProxy::TRowKind::Group:
            row.Kind = TGridExportRow::TKind::Group;
            row.Level = aModel.Group(index)->Level;
            row.GroupText = aModel.data(index).toString();
            aTable.Rows.push_back(std::move(row));
            AddRows(aModel, index, aColumns, aTable);
            // Skips the push at the end of the loop, because the group row was already pushed
            // before its children.
            continue;
        case TGridGroupProxy::TRowKind::GroupFooter:
            row.Kind = TGridExportRow::TKind::GroupFooter;
            row.Level = aModel.Group(index)->Level;
            for (int column : aColumns)
                row.Cells.push_back(SummaryCell(aModel, column, aModel.GroupSummary(index, column)));
            break;
        case TGridGroupProxy::TRowKind::Data: {
            const int source = aModel.SourceRow(index);
            for (int column : aColumns) {
                const TGridColumn& definition = rows.Column(column);
                TGridExportCell cell;
                cell.Value = rows.Value(source, column);
                // A check box without a display callback shows no text, so its raw value (1 or 0)
                // is exported instead.
                if (definition.Kind == TGridCellKind::CheckBox && !definition.DisplayText)
                    cell.Text = cell.Value.toString();
                else
                    cell.Text = rows.ShownText(source, column);
                cell.IsMoney = definition.Kind == TGridCellKind::Money;
                // A number the cell shows as it is (not a looked-up name or a formatted time).
                cell.IsNumber = cell.Value.isNumber() && !definition.DisplayText
                    && definition.Kind != TGridCellKind::Lookup;
                row.Cells.push_back(std::move(cell));
            }
            break;
        }
        }
        aTable.Rows.push_back(std::move(row));
    }
}

// Quotes only when needed. For example a"b,c has a comma, so its quote is doubled and the whole is
// wrapped: "a""b,c".
QString CsvField(const QString& aText)
{
    if (!aText.contains(QLatin1Char(',')) && !aText.contains(QLatin1Char('"'))
        && !aText.contains(QLatin1Char('\n')) && !aText.contains(QLatin1Char('\r')))
        return aText;
    QString quoted = aText;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The cells of a row as texts, a group row's text in the first column.
QStringList RowTexts(const TGridExportTable& aTable, const TGridExportRow& aRow)
{
    QStringList texts;
    if (aRow.Kind == TGridExportRow::TKind::Group) {
        texts.append(aRow.GroupText);
        // Pads a group row with empty fields up to the caption count, so every CSV line has the
        // same number of fields.
        while (texts.size() < aTable.Captions.size())
            texts.append(QString());
        return texts;
    }
    for (const TGridExportCell& cell : aRow.Cells)
        texts.append(cell.Text);
    return texts;
}

// QSaveFile writes to a temporary file and puts it in place only on commit, so any failure keeps
// the old file. cancelWriting discards the partial one.
bool WriteAtomically(const QString& aFileName, const QByteArray& aBytes)
{
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowExportError(file.errorString());
        return false;
    }
    // QSaveFile::commit() does not notice a failing last flush: flush first and check.
    if (file.write(aBytes) != aBytes.size() || !file.flush() || file.error() != QFileDevice::NoError
        || !file.commit()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        ShowExportError(cause);
        return false;
    }
    return true;
}

// Only the horizontal bits count. Right wins when both right and centre are set, and left gives no
// style because a table cell starts left-aligned.
QString AlignmentStyle(int aAlignment)
{
    if (aAlignment & Qt::AlignRight)
        return QStringLiteral(" style=\"text-align:right\"");
    if (aAlignment & Qt::AlignHCenter)
        return QStringLiteral(" style=\"text-align:center\"");
    return {};
}

} // namespace

// aColumns are row-model column indexes. Captions and alignments follow their order, and every
// data and summary row gets one cell per entry.
TGridExportTable BuildGridExportTable(
    const TGridGroupProxy& aModel, const std::vector<int>& aColumns, bool aWithFooter)
{
    TGridExportTable table;
    const TGridRowModel* rows = aModel.RowModel();
    // Without a row model the table stays empty: no captions and no rows.
    if (!rows)
        return table;
    for (int column : aColumns) {
        table.Captions.append(rows->Column(column).Caption);
        table.Alignments.push_back(rows->Column(column).Alignment);
    }
    AddRows(aModel, {}, aColumns, table);
    // The grand footer comes only when asked for and when the proxy reports summaries, after all
    // groups.
    if (aWithFooter && aModel.HasSummaries()) {
        TGridExportRow footer;
        footer.Kind = TGridExportRow::TKind::Footer;
        for (int column : aColumns)
            footer.Cells.push_back(SummaryCell(aModel, column, aModel.FooterSummary(column)));
        table.Rows.push_back(std::move(footer));
    }
    return table;
}

bool ExportGridToCsv(const TGridExportTable& aTable, const QString& aFileName)
{
    QString text;
    // Every field of a line is quoted as needed and the fields are joined with commas. The whole
    // text is converted to UTF-8 once, at the end.
    const auto addLine = [&](const QStringList& aFields) {
        QStringList fields;
        for (const QString& field : aFields)
            fields.append(CsvField(field));
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    addLine(aTable.Captions);
    for (const TGridExportRow& row : aTable.Rows)
        addLine(RowTexts(aTable, row));
    // The text is prefixed with the UTF-8 byte-order mark.
    return WriteAtomically(aFileName, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

bool ExportGridToHtml(const TGridExportTable& aTable, const QString& aFileName, const QString& aTitle)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + aTitle.toHtmlEscaped()
        + QStringLiteral("</title>\n<style>table{border-collapse:collapse}td,th{border:1px solid #999;"
                         "padding:2px 4px}tr.group td,tr.summary td{font-weight:bold}</style>\n</head>\n"
                         "<body>\n<table>\n<tr>");
    for (const QString& caption : aTable.Captions)
        html += QStringLiteral("<th>") + caption.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const TGridExportRow& row : aTable.Rows) {
        if (row.Kind == TGridExportRow::TKind::Group) {
            // A group row spans every column and is indented by four non-breaking spaces per
            // level; level 2 gives eight &nbsp; before the escaped text. Plain spaces would
            // collapse in HTML.
            html += QStringLiteral("<tr class=\"group\"><td colspan=\"%1\">").arg(aTable.Captions.size())
                + QString(row.Level * 4, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("&nbsp;"))
                + row.GroupText.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
            continue;
        }
        // Group footers and the grand footer share the summary class, which the style sheet makes
        // bold.
        html += row.Kind == TGridExportRow::TKind::Data ? QStringLiteral("<tr>")
                                                        : QStringLiteral("<tr class=\"summary\">");
        // Cells are matched to Alignments by position, one alignment per exported column.
        for (std::size_t i = 0; i < row.Cells.size(); ++i)
            html += QStringLiteral("<td") + AlignmentStyle(aTable.Alignments[i]) + QLatin1Char('>')
                + row.Cells[i].Text.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return WriteAtomically(aFileName, html.toUtf8());
}

bool ExportGridToXlsx(const TGridExportTable& aTable, const QString& aFileName, const QString& aSheetName)
{
    // The library writes to a file name only: write beside the target under a temporary name and
    // put it in place when the workbook is complete, so a failed export keeps the old file.
    QString temporaryName;
    {
        // The template names the file with a leading dot, the target's name and six X's that
        // QTemporaryFile replaces. It sits in the target's directory, so the final rename stays on
        // one file system.
        QTemporaryFile temporary(QFileInfo(aFileName).absoluteDir().filePath(
            QStringLiteral(".") + QFileInfo(aFileName).fileName() + QStringLiteral(".XXXXXX")));
        // With auto-remove off, the empty file outlives the QTemporaryFile, which closes at the
        // end of the block; libxlsxwriter then opens it again by name.
        temporary.setAutoRemove(false);
        if (!temporary.open()) {
            ShowExportError(temporary.errorString());
            return false;
        }
        temporaryName = temporary.fileName();
    }
    // The name in the local 8-bit encoding, which both libxlsxwriter and std::rename take.
    const QByteArray nativeName = QFile::encodeName(temporaryName);
    try {
        lxw_workbook* workbook = workbook_new(nativeName.constData());
        if (!workbook)
            throw EExportError("the workbook cannot be created");
        // The sheet name may not hold []:*?/\ and is at most 31 characters.
        QString sheetName = aSheetName;
        // For example "Results: 1/2" becomes "Results  1 2". Trimming comes after the cut to 31,
        // so trailing spaces left by the cut go too.
        sheetName.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")), QStringLiteral(" "));
        sheetName = sheetName.left(31).trimmed();
        // A name that is empty after cleaning passes null, and the library picks its default sheet
        // name.
        lxw_worksheet* sheet = workbook_add_worksheet(
            workbook, sheetName.isEmpty() ? nullptr : sheetName.toUtf8().constData());
        lxw_format* bold = workbook_add_format(workbook);
        format_set_bold(bold);
        lxw_format* money = workbook_add_format(workbook);
        format_set_num_format(money, "#,##0.00");
        lxw_format* boldMoney = workbook_add_format(workbook);
        format_set_bold(boldMoney);
        format_set_num_format(boldMoney, "#,##0.00");

        lxw_error status = LXW_NO_ERROR;
        // Keeps the first error of all the writes and ignores the later ones, so writing carries
        // on and the workbook is still closed.
        const auto keep = [&](lxw_error aResult) {
            if (status == LXW_NO_ERROR && aResult != LXW_NO_ERROR)
                status = aResult;
        };
        const auto writeText
            = [&](lxw_row_t aRow, lxw_col_t aColumn, const QString& aText, lxw_format* aFormat) {
                  // An empty text leaves the cell blank instead of writing an empty string.
                  if (!aText.isEmpty())
                      keep(worksheet_write_string(sheet, aRow, aColumn, aText.toUtf8().constData(), aFormat));
              };
        // Sheet row 0 holds the captions. Each table row, group rows included, takes the next
        // sheet row.
        lxw_row_t rowNumber = 0;
        for (int c = 0; c < aTable.Captions.size(); ++c)
            writeText(rowNumber, lxw_col_t(c), aTable.Captions[c], bold);
        for (const TGridExportRow& row : aTable.Rows) {
            ++rowNumber;
            if (row.Kind == TGridExportRow::TKind::Group) {
                // Group rows are indented with four plain spaces per level, in the first column
                // only.
                writeText(rowNumber, 0, QString(row.Level * 4, QLatin1Char(' ')) + row.GroupText, bold);
                continue;
            }
            const bool summary = row.Kind != TGridExportRow::TKind::Data;
            for (std::size_t c = 0; c < row.Cells.size(); ++c) {
                const TGridExportCell& cell = row.Cells[c];
                if (cell.IsNumber) {
                    // Money gets the two-decimal format, bold in summary rows. Other numbers are
                    // bold in summaries and otherwise keep the default format.
                    lxw_format* format
                        = cell.IsMoney ? (summary ? boldMoney : money) : (summary ? bold : nullptr);
                    // The number comes from the cell's value, not its text, so a grouped or
                    // formatted text does not reach the sheet.
                    keep(worksheet_write_number(
                        sheet, rowNumber, lxw_col_t(c), cell.Value.toDouble(), format));
                } else {
                    writeText(rowNumber, lxw_col_t(c), cell.Text, summary ? bold : nullptr);
                }
            }
        }
        // The workbook is closed before either error is checked, so it is finished and freed even
        // when a write failed.
        const lxw_error closed = workbook_close(workbook);
        // A write error is reported ahead of a close error, being the earlier cause.
        if (status != LXW_NO_ERROR)
            throw EExportError(lxw_strerror(status));
        if (closed != LXW_NO_ERROR)
            throw EExportError(lxw_strerror(closed));
        // Only now does the finished workbook take the target's name; until this point the old
        // file is untouched.
        if (std::rename(nativeName.constData(), QFile::encodeName(aFileName).constData()) != 0)
            throw EExportError(std::strerror(errno));
    } catch (const std::exception& e) {
        // Any failure after the temporary file was created removes it, so no partial file is left
        // beside the target.
        QFile::remove(temporaryName);
        ShowExportError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
