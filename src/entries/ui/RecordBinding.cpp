/*
 * Binds dialog editors to the columns of a TEditRecord. Each binding method fills its editor from
 * the record, records the editor under the upper-cased column name for Editor and Report, and
 * queues a closure that Store later runs to write the editor back. Store runs the closures in
 * binding order, so a column bound twice is written last by its later editor, and Editor finds
 * only that later editor. The money helpers at the top turn text into amounts and back for every
 * money editor, both here and in the dialogs.
 */
#include "entries/ui/RecordBinding.h"

#include "core/base/Variant.h"
#include "entries/EditOutcome.h"
#include "entries/EditRecord.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

// Blank text gives Null. Text is read in the system locale first; text that locale rejects is read
// again in the C locale's format. Text neither accepts gives Null.
Variant ParseMoneyText(const QString& aText)
{
    const QString text = aText.trimmed();
    if (text.isEmpty())
        return Variant::Null();
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? Variant(value) : Variant::Null();
}

// Null gives empty text. Otherwise the amount is shown with exactly two decimals in the system
// locale, for example 12.5 as "12.50" or "12,50".
QString MoneyEditText(const Variant& aValue)
{
    if (aValue.isEmpty())
        return {};
    return QLocale().toString(aValue.toDouble(), 'f', 2);
}

TRecordBinding::TRecordBinding(TEditRecord& aRecord)
    : fRecord(aRecord)
{
}

void TRecordBinding::Text(QLineEdit* aEditor, const QString& aColumn)
{
    // A column width of zero or less leaves the editor's own limit.
    if (const int length = fRecord.MaxLength(aColumn); length > 0)
        aEditor->setMaxLength(length);
    aEditor->setText(fRecord.Text(aColumn));
    fEditors.insert(aColumn.toUpper(), aEditor);
    fStores.push_back([this, aEditor, aColumn] { fRecord.SetText(aColumn, aEditor->text()); });
}

void TRecordBinding::Memo(QPlainTextEdit* aEditor, const QString& aColumn)
{
    const int length = fRecord.MaxLength(aColumn);
    aEditor->setPlainText(fRecord.Text(aColumn));
    if (length > 0) {
        // A memo has no maximum of its own: typing beyond the width is undone at once.
        QObject::connect(aEditor, &QPlainTextEdit::textChanged, aEditor, [aEditor, length] {
            const QString text = aEditor->toPlainText();
            if (text.size() > length) {
                const QSignalBlocker block(aEditor);
                aEditor->setPlainText(text.left(length));
                aEditor->moveCursor(QTextCursor::End);
            }
        });
    }
    fEditors.insert(aColumn.toUpper(), aEditor);
    fStores.push_back([this, aEditor, aColumn] { fRecord.SetText(aColumn, aEditor->toPlainText()); });
}

void TRecordBinding::Integer(QLineEdit* aEditor, const QString& aColumn)
{
    // Allows at most nine digits after an optional minus sign, so any complete value fits in an
    // int.
    aEditor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), aEditor));
    const Variant value = fRecord.Value(aColumn);
    aEditor->setText(value.isEmpty() ? QString() : QString::number(value.toInt64()));
    fEditors.insert(aColumn.toUpper(), aEditor);
    fStores.push_back([this, aEditor, aColumn] {
        bool ok = false;
        // Empty text or a lone "-" fails toInt and is stored as NULL.
        const int value = aEditor->text().toInt(&ok);
        fRecord.SetValue(aColumn, ok ? Variant(value) : Variant::Null());
    });
}

void TRecordBinding::Money(QLineEdit* aEditor, const QString& aColumn)
{
    auto* validator = new QDoubleValidator(aEditor);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setDecimals(2);
    aEditor->setValidator(validator);
    aEditor->setText(MoneyEditText(fRecord.Value(aColumn)));
    fEditors.insert(aColumn.toUpper(), aEditor);
    fStores.push_back([this, aEditor, aColumn] {
        const Variant stored = fRecord.Value(aColumn);
        // An amount shown unchanged keeps its stored value (the editor rounds to cents).
        if (aEditor->text() == MoneyEditText(stored))
            return;
        fRecord.SetValue(aColumn, ParseMoneyText(aEditor->text()));
    });
}

void TRecordBinding::Lookup(QComboBox* aEditor, const QString& aColumn)
{
    const Variant value = fRecord.Value(aColumn);
    // Selects the item whose data equals the stored ID; a NULL or unknown ID selects none.
    aEditor->setCurrentIndex(value.isEmpty() ? -1 : aEditor->findData(QVariant::fromValue(value.toInt64())));
    fEditors.insert(aColumn.toUpper(), aEditor);
    fStores.push_back([this, aEditor, aColumn] {
        int index = aEditor->currentIndex();
        // A typed name chooses its item; a text matching no item chooses none.
        if (aEditor->isEditable()) {
            const QString typed = aEditor->currentText().trimmed();
            // Matching is case-insensitive on the whole trimmed text, so an editable box stores
            // the item its text names even if the current index points elsewhere.
            index = typed.isEmpty() ? -1 : aEditor->findText(typed, Qt::MatchFixedString);
        }
        fRecord.SetValue(aColumn,
            index < 0 ? Variant::Null() : Variant(std::int64_t(aEditor->itemData(index).toLongLong())));
    });
}

void TRecordBinding::Store()
{
    for (const auto& store : fStores)
        store();
}

QWidget* TRecordBinding::Editor(const QString& aColumn) const
{
    return fEditors.value(aColumn.toUpper());
}

bool TRecordBinding::Report(
    const TEditOutcome& aOutcome, const std::function<void(const QString&)>& aShow) const
{
    // Report shows and focuses only when the outcome failed.
    if (aOutcome.Ok)
        return true;
    // An empty message skips aShow, but the named editor is still focused.
    if (!aOutcome.Message.isEmpty())
        aShow(aOutcome.Message);
    // A field name bound to no editor focuses nothing; only a line edit gets its text selected.
    if (QWidget* editor = Editor(aOutcome.Field)) {
        editor->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
    }
    return false;
}
