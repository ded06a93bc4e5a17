/*
 * Builds a table of typed rows and turns it into a plain-text dump, and fills a stage number and
 * name into a list title. AddRow gives each new row one cell per column that exists at that
 * moment, so columns must be set up before rows are added. Dump writes a title line, a line of
 * column titles with alignment marks, and one line per row.
 */
#include "output/ListTable.h"

#include <QStringList>

// Later column changes do not resize rows that already exist.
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
    // Indexed by row.Kind, so this order must follow the TListRowKind enumerators.
    static const char* const kinds[]
        = { "data", "blank", "club", "class", "total", "line", "codes", "course" };
    QStringList lines;
    lines << QStringLiteral("title: ") + Title;
    QStringList titles;
    for (const TListColumn& column : Columns) {
        // Right-justified shows as '>', centred as '^' and anything else as '<'. For example, a
        // right-justified "Time" dumps as "Time>".
        const char align
            = column.Alignment == taRightJustify ? '>' : (column.Alignment == taCenter ? '^' : '<');
        titles << column.Title + QLatin1Char(align);
    }
    lines << QStringLiteral("columns: ") + titles.join(QStringLiteral(" | "));
    for (const TListRow& row : Rows) {
        QString line = QString::fromLatin1(kinds[row.Kind]);
        if (row.CompetitorID != 0)
            line += QStringLiteral(" #") + QString::number(row.CompetitorID);
        if (row.Title)
            line += QStringLiteral(" \"") + *row.Title + QLatin1Char('"');
        // A row whose cells all lack text prints without the cells part, so a blank row with no ID
        // or title dumps as just "blank".
        bool anySet = false;
        QStringList cells;
        for (const TListCell& cell : row.Cells) {
            anySet = anySet || cell.Text.has_value();
            QString text = cell.Text ? *cell.Text : QStringLiteral("~");
            if (cell.IsMarked())
                text = QLatin1Char('*') + text + QLatin1Char('*');
            cells << text;
        }
        if (anySet)
            line += QStringLiteral(": ") + cells.join(QStringLiteral(" | "));
        // Trims trailing spaces, such as a cell that ends in a space in the last column.
        while (line.endsWith(u' '))
            line.chop(1);
        lines << line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString FormatListTitle(const QString& aTitle, int aStage, const QString& aStageName)
{
    QString title = aTitle;
    // Only the first "%d" and the first "%s" are replaced. For example, "Stage %d%s" with 2 and
    // "Final" gives "Stage 2 - Final", and with an empty name gives "Stage 2".
    const qsizetype number = title.indexOf(QStringLiteral("%d"));
    if (number >= 0)
        title.replace(number, 2, QString::number(aStage));
    const qsizetype name = title.indexOf(QStringLiteral("%s"));
    if (name >= 0)
        title.replace(name, 2, aStageName.isEmpty() ? QString() : QStringLiteral(" - ") + aStageName);
    return title;
}
