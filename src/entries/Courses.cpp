/*
 * Checks and edits the control entries of a course as the course dialog handles them, and moves
 * them between that list and the record's Control columns. Typed text goes through
 * CheckControlInput, which splits it with SplitControlEntries. Accepted entries go into the
 * dialog's list through InsertControlEntries or ReplaceControlEntry, and DeleteControlEntry
 * removes them; each returns the row to focus. SaveCourse runs CheckCourse, writes the list into
 * Control1..MaxCourseControls and posts the record through SaveRecord.
 */
#include "entries/Courses.h"

#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/db/DBSchema.h"
#include "entries/EditRecord.h"

namespace {

// Only spaces and tabs are removed. Other whitespace, such as a newline, stays, and the character
// check in CheckControlInput then rejects it.
QString WithoutBlanks(const QString& aText)
{
    QString text;
    text.reserve(aText.size());
    for (const QChar c : aText) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            text += c;
    }
    return text;
}

QString ControlColumn(int aPosition)
{
    // Position 3 gives the column name "Control3".
    return QStringLiteral("Control") + QString::number(aPosition);
}

} // namespace

QString InvalidInputText()
{
    return Tr(QStringLiteral("STR_INVALID_INPUT"), QStringLiteral("Invalid input"));
}

QString InvalidCodeQuestion(const QString& aCodes)
{
    // Every "%s" in the translated text is replaced by the codes, for example "66, 67".
    return Tr(QStringLiteral("STR_INVALID_CODE"),
        QStringLiteral(
            "One or more codes (%s) are codes that should not be used in competition. Are you sure "
            "that you want to use those codes?"))
        .replace(QStringLiteral("%s"), aCodes);
}

QStringList SplitControlEntries(const QString& aText)
{
    QStringList entries;
    SplitDelimitedText(QLatin1Char(','), WithoutBlanks(aText), entries);
    // An empty text would end the course at its place for everything that reads it.
    entries.removeAll(QString());
    return entries;
}

TControlInputCheck CheckControlInput(const QString& aText, bool aAcceptMultipleControls)
{
    TControlInputCheck check;
    // In single-code mode the verdict stays Invalid unless the trimmed text parses as an integer,
    // and IsValidControlCode is never consulted.
    if (!aAcceptMultipleControls) {
        bool number = false;
        aText.trimmed().toInt(&number);
        if (number) {
            check.Verdict = TControlInputCheck::TVerdict::Accepted;
            // The trimmed text is kept, not the parsed number, so "031" is stored as "031".
            check.Entries = QStringList { aText.trimmed() };
        }
        return check;
    }
    const QString text = WithoutBlanks(aText);
    // Any other character leaves the verdict Invalid, for example "31a" or "-5", because '-' is
    // not allowed.
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char(';'))
            return check;
    }
    QStringList refused;
    const QStringList entries = SplitControlEntries(text);
    for (const QString& entry : entries) {
        QStringList codes;
        // An empty code, such as the one after a trailing ';', fails toInt below and makes the
        // whole text Invalid.
        SplitDelimitedText(QLatin1Char(';'), entry.trimmed(), codes);
        for (const QString& code : codes) {
            bool number = false;
            const int value = code.toInt(&number);
            if (!number)
                return check;
            // A refused code does not reject the text. It is collected, in order and with
            // duplicates, so the user can be asked about it.
            if (!IsValidControlCode(value))
                refused.append(QString::number(value));
        }
    }
    check.Entries = entries;
    check.CodesToAsk = refused.join(QStringLiteral(", "));
    check.Verdict = refused.isEmpty() ? TControlInputCheck::TVerdict::Accepted
                                      : TControlInputCheck::TVerdict::AskAboutCodes;
    return check;
}

int InsertControlEntries(QStringList& aList, int aSelected, const QStringList& aEntries)
{
    // With nothing to insert, the list is unchanged and the focus stays where it was.
    if (aEntries.isEmpty())
        return aSelected;
    // With 3 rows and row 1 selected, insertion starts at 2. With -1 or 5 selected, it starts at
    // 3, which appends. Two entries after row 1 land at 2 and 3, and the focus is 3.
    int position = aSelected >= 0 && aSelected < aList.size() ? aSelected + 1 : int(aList.size());
    for (const QString& entry : aEntries)
        aList.insert(position++, entry);
    return position - 1;
}

int ReplaceControlEntry(QStringList& aList, int aIndex, const QStringList& aEntries)
{
    // For an index outside the list, the list is left untouched and no row gets focus.
    if (aIndex < 0 || aIndex >= aList.size())
        return -1;
    aList.removeAt(aIndex);
    if (aEntries.isEmpty())
        return aList.isEmpty() ? -1 : std::min(aIndex, int(aList.size()) - 1);
    for (int i = 0; i < aEntries.size(); ++i)
        aList.insert(aIndex + i, aEntries[i]);
    // Replacing row 2 with three entries fills rows 2 to 4 and focuses row 4.
    return aIndex + int(aEntries.size()) - 1;
}

int DeleteControlEntry(QStringList& aList, int aIndex)
{
    if (aIndex < 0 || aIndex >= aList.size())
        return aIndex < aList.size() ? aIndex : int(aList.size()) - 1;
    aList.removeAt(aIndex);
    // Deleting row 4 of 5 leaves 4 rows, so the focus becomes min(4, 3) = 3.
    return aList.isEmpty() ? -1 : std::min(aIndex, int(aList.size()) - 1);
}

QStringList LoadCourseControls(const TEditRecord& aCourse)
{
    QStringList controls;
    for (int position = 1; position <= MaxCourseControls; ++position) {
        const Variant value = aCourse.Value(ControlColumn(position));
        // Unset columns are skipped, so a gap between set columns closes up in the list.
        if (!value.isEmpty())
            controls.append(value.toString());
    }
    return controls;
}

TEditOutcome CheckCourse(const TEditRecord& aCourse, const QStringList& aControls)
{
    if (aCourse.Text(QStringLiteral("CourseName")).isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("PLEASE_INPUT_COURSE_NAME"), QStringLiteral("Please input course name.")),
            QStringLiteral("CourseName"));
    if (aControls.size() > MaxCourseControls)
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_TOO_MANY_CONTROLS"),
                QStringLiteral("A course can hold at most %d controls. Please delete some of them."))
                .replace(QStringLiteral("%d"), QString::number(MaxCourseControls)),
            QStringLiteral("Control1"));
    for (const QString& control : aControls) {
        if (control.size() > MaxControlEntryLength)
            return TEditOutcome::Failed(
                Tr(QStringLiteral("STR_CONTROL_TOO_LONG"),
                    QStringLiteral("A control can hold at most %d characters: %s"))
                    .replace(QStringLiteral("%d"), QString::number(MaxControlEntryLength))
                    .replace(QStringLiteral("%s"), control.left(40)),
                QStringLiteral("Control1"));
    }
    return TEditOutcome::Done();
}

TEditOutcome SaveCourse(TEditRecord& aCourse, const QStringList& aControls, int aStage)
{
    // A failed check is returned before the record is touched.
    if (TEditOutcome check = CheckCourse(aCourse, aControls); !check)
        return check;
    for (int position = 1; position <= MaxCourseControls; ++position) {
        // Every position is written; those past the last entry are set to NULL, so entries left
        // from a longer earlier course are cleared.
        aCourse.SetValue(ControlColumn(position),
            position <= aControls.size() ? Variant(aControls[position - 1]) : Variant::Null());
    }
    // Only a new course gets the stage; an existing course keeps the one it has.
    if (aCourse.IsNew())
        aCourse.SetValue(QStringLiteral("Stage"), aStage);
    // A database exception becomes a failure carrying the exception's own what() text.
    return SaveRecord(
        aCourse, QStringLiteral("TNewCourseForm.OKButtonClick"), [&] { aCourse.Post(); },
        [](const std::exception& aError) { return QString::fromUtf8(aError.what()); });
}
