#pragma once

#include "core/base/Variant.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TEditRecord;
struct TEditOutcome;

// The editors of an edit dialog bound to the columns of its TEditRecord: each editor shows its
// column's value when bound and takes at most the column's width; Store puts what they hold back
// into the record (an empty editor stores NULL).
class TRecordBinding
{
public:
    explicit TRecordBinding(TEditRecord& aRecord);

    void Text(QLineEdit* aEditor, const QString& aColumn);
    void Memo(QPlainTextEdit* aEditor, const QString& aColumn);
    // Whole numbers (a sign allowed, so that a check can name a wrong one).
    void Integer(QLineEdit* aEditor, const QString& aColumn);
    // Money in the system's number format.
    void Money(QLineEdit* aEditor, const QString& aColumn);
    // A drop-down whose items carry the IDs (item data) the column holds.
    void Lookup(QComboBox* aEditor, const QString& aColumn);

    void Store();
    // The editor bound to a column (case-insensitive), or null.
    QWidget* Editor(const QString& aColumn) const;

    // Shows a failed outcome as an error through aShow and focuses the editor it names (selecting
    // its text). Returns the outcome's Ok.
    bool Report(const TEditOutcome& aOutcome, const std::function<void(const QString&)>& aShow) const;

private:
    TEditRecord& fRecord;
    QHash<QString, QWidget*> fEditors;
    std::vector<std::function<void()>> fStores;
};

// Text of a money editor: empty gives Null, else the amount in the system's number format (Null
// when it is no number).
Variant ParseMoneyText(const QString& aText);
// An amount as a money editor shows it (two decimals, no currency); empty for Null.
QString MoneyEditText(const Variant& aValue);
