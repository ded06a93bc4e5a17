/*
 * Stores a generated list as columns and rows of cells, where each cell holds an index into one
 * shared pool of texts instead of a string of its own. AddRow appends a row sized to the current
 * Columns, so the columns must be set before any row is added. AddText interns a text, SetCell
 * stores its index with the cell's style, and Text turns an index back into its text. Dump renders
 * the whole table as plain text, and FormatListTitle fills the stage into a title pattern.
 */
#include "output/lists/ListTable.h"

#include <QStringList>

TListTable::TListTable()
    : fTexts { QString() }
{
}

std::optional<QString> TListTable::Text(const TListCell& aCell) const
{
    // An unset cell, or an index outside the pool, gives no text.
    if (!aCell.IsSet() || std::size_t(aCell.TextIndex) >= fTexts.size())
        return std::nullopt;
    return fTexts[std::size_t(aCell.TextIndex)];
}

std::optional<QString> TListTable::Text(std::size_t aRow, std::size_t aColumn) const
{
    // A row or column out of range gives no text instead of failing.
    if (aRow >= Rows.size() || aColumn >= Rows[aRow].Cells.size())
        return std::nullopt;
    return Text(Rows[aRow].Cells[aColumn]);
}

std::int32_t TListTable::AddText(const QString& aText)
{
    if (aText.isEmpty())
        return 0;
    const auto found = fTextIndexes.constFind(aText);
    if (found != fTextIndexes.constEnd())
        return *found;
    // A new text takes the next index: with the pool holding "" and "A", a new "B" gets 2.
    const auto index = std::int32_t(fTexts.size());
    fTexts.push_back(aText);
    fTextIndexes.insert(aText, index);
    return index;
}

void TListTable::SetCell(TListRow& aRow, std::size_t aColumn, const TListCellValue& aValue)
{
    // A column past the row's cells is ignored.
    if (aColumn >= aRow.Cells.size())
        return;
    aRow.Cells[aColumn] = TListCell { AddText(aValue.Text), aValue.Style };
}

TListRow& TListTable::AddRow(TListRowKind aKind, int aCompetitorID)
{
    TListRow& row = Rows.emplace_back();
    row.Kind = aKind;
    row.CompetitorID = aCompetitorID;
    row.Cells.resize(Columns.size());
    return row;
}

QString TListTable::Dump() const
{
    // The names follow the order of TListRowKind's values, because Kind indexes this array
    // directly.
    static const char* const kinds[]
        = { "data", "blank", "club", "class", "total", "line", "codes", "course" };
    QStringList lines;
    lines << QStringLiteral("title: ") + Title;
    QStringList titles;
    for (const TListColumn& column : Columns) {
        const char align = column.Alignment == TAlignment::taRightJustify
            ? '>'
            : (column.Alignment == TAlignment::taCenter ? '^' : '<');
        titles << column.Title + QLatin1Char(align);
    }
    lines << QStringLiteral("columns: ") + titles.join(QStringLiteral(" | "));
    for (const TListRow& row : Rows) {
        QString line = QString::fromLatin1(kinds[row.Kind]);
        if (row.CompetitorID != 0)
            line += QStringLiteral(" #") + QString::number(row.CompetitorID);
        if (row.Title)
            line += QStringLiteral(" \"") + *row.Title + QLatin1Char('"');
        bool anySet = false;
        QStringList cells;
        for (const TListCell& cell : row.Cells) {
            const std::optional<QString> value = Text(cell);
            // The cells are written only when at least one of them is set; a row whose cells are
            // all unset shows just its kind, number and title.
            anySet = anySet || value.has_value();
            QString text = value.value_or(QStringLiteral("~"));
            if (cell.IsMarked())
                text = QLatin1Char('*') + text + QLatin1Char('*');
            cells << text;
        }
        if (anySet)
            line += QStringLiteral(": ") + cells.join(QStringLiteral(" | "));
        while (line.endsWith(u' '))
            line.chop(1);
        lines << line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString FormatListTitle(const QString& aTitle, int aStage, const QString& aStageName)
{
    QString title = aTitle;
    // Only the first %d and the first %s are replaced. "stage %d%s" with stage 2 and the name
    // "Forest" gives "stage 2 - Forest"; with an empty name it gives "stage 2".
    const qsizetype number = title.indexOf(QStringLiteral("%d"));
    if (number >= 0)
        title.replace(number, 2, QString::number(aStage));
    const qsizetype name = title.indexOf(QStringLiteral("%s"));
    if (name >= 0)
        title.replace(name, 2, aStageName.isEmpty() ? QString() : QStringLiteral(" - ") + aStageName);
    return title;
}
