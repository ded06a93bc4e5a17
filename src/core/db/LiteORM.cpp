/*
 * Maps C++ objects to table rows through TPersistentClass, a list of TPersistentField descriptors
 * that give each column's name, kind and how to reach the member in an object. Save picks Insert
 * or Update by IsLoaded. Both build SQL text from the field names with numbered :ParamN
 * placeholders, and Execute runs it on the object's own query or on a temporary query over its
 * connection or the shared competition connection. Loading goes through TPersistentObjectLoader,
 * which runs a select and then calls Fill on each row to read it into an object.
 * TPersistentRowReader looks up column indexes once, for reading many rows of one query.
 */
#include "core/db/LiteORM.h"

#include "core/db/FirebirdDBHelper.h"

#include <memory>

namespace {

bool IsWanted(const TPersistentField& aField, const QStringList& aFieldsToUpdate)
{
    // An empty list means every field; names match case-insensitively.
    return aFieldsToUpdate.isEmpty() || aFieldsToUpdate.contains(aField.Name, Qt::CaseInsensitive);
}

TFbConnection& ConnectionOrShared(TFbConnection* aConnection)
{
    // Falls back to the shared competition connection; the error is thrown only when neither
    // exists.
    TFbConnection* connection = aConnection ? aConnection : CompetitionConnection;
    if (!connection)
        throw EFirebirdError(QStringLiteral("No database connection is open."));
    return *connection;
}

void ReadRows(TFbQuery& aQuery, bool aFirstRowOnly, const std::function<void(TFbQuery&)>& aForEachRow)
{
    // With aFirstRowOnly the loop stops after the first row without calling Next; an empty result
    // calls aForEachRow not at all.
    aQuery.Open();
    while (!aQuery.Eof()) {
        aForEachRow(aQuery);
        if (aFirstRowOnly)
            break;
        aQuery.Next();
    }
    aQuery.Close();
}

// The integer value of the auto-generated field named ID, or aDefault when the class has none.
int RowID(const TLitePersistentObject& aObject, int aDefault)
{
    for (const TPersistentField& field : aObject.PersistentClass().Fields()) {
        if (field.IsAutoGenerate && field.Name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
            const Variant value = field.Get(aObject);
            return value.isEmpty() ? 0 : value.toInt();
        }
    }
    return aDefault;
}

} // namespace

// ---- fields ----

Variant TPersistentField::Get(const TLitePersistentObject& aObject) const
{
    // Address takes a non-const object, hence the const_cast; the cases below only read through
    // it.
    void* address = Address(const_cast<TLitePersistentObject&>(aObject));
    switch (Kind) {
    case TPersistentFieldKind::Text:
        return Variant(*static_cast<const QString*>(address));
    case TPersistentFieldKind::Integer:
        return Variant(*static_cast<const int*>(address));
    case TPersistentFieldKind::Float:
        return Variant(*static_cast<const double*>(address));
    case TPersistentFieldKind::DateTime: {
        const QDateTime& value = *static_cast<const QDateTime*>(address);
        // An invalid date-time becomes Null, so it is written as SQL null.
        return value.isValid() ? Variant(value) : Variant::Null();
    }
    case TPersistentFieldKind::Variant:
        break;
    }
    // The Variant kind leaves the switch and its stored value is returned as it is.
    return *static_cast<const Variant*>(address);
}

Variant TPersistentField::ValueToWrite(const TLitePersistentObject& aObject) const
{
    const auto cut = [this](const QString& aText) {
        // MaxChars below 1 means no limit. Example: with MaxChars 5 and a 6-unit text whose fifth
        // unit is a high surrogate, keep is 4, so the pair is dropped whole.
        if (MaxChars < 1 || aText.size() <= MaxChars)
            return aText;
        // Never half a character: a lone surrogate would be stored as a replacement character.
        const qsizetype keep = aText[MaxChars - 1].isHighSurrogate() ? MaxChars - 1 : MaxChars;
        return aText.left(keep);
    };
    if (Kind == TPersistentFieldKind::Text)
        return Variant(
            cut(*static_cast<const QString*>(Address(const_cast<TLitePersistentObject&>(aObject)))));
    // Insert still lists this column, but with a Null parameter.
    if (Kind == TPersistentFieldKind::Integer && IsAutoGenerate)
        return Variant::Null(); // the database generates it
    if (Kind != TPersistentFieldKind::Variant)
        return Get(aObject);

    const Variant& value = *static_cast<const Variant*>(Address(const_cast<TLitePersistentObject&>(aObject)));
    if (value.isEmpty())
        return Variant::Null();
    // A Variant member is converted to its declared DataType before writing; vdtNone always writes
    // Null.
    switch (DataType) {
    case vdtNone:
        return Variant::Null();
    case vdtInteger:
        return Variant(value.toInt64());
    case vdtString:
        return Variant(cut(value.toString()));
    case vdtFloat:
        return Variant(value.toDouble());
    case vdtDateTime:
        return Variant(value.toDateTime());
    }
    return Variant::Null();
}

void TPersistentField::Set(TLitePersistentObject& aObject, const Variant& aValue) const
{
    void* address = Address(aObject);
    switch (Kind) {
    case TPersistentFieldKind::Text:
        *static_cast<QString*>(address) = aValue.toString();
        return;
    case TPersistentFieldKind::Integer:
        *static_cast<int*>(address) = aValue.isEmpty() ? 0 : aValue.toInt();
        return;
    case TPersistentFieldKind::Float:
        *static_cast<double*>(address) = aValue.isEmpty() ? 0.0 : aValue.toDouble();
        return;
    case TPersistentFieldKind::DateTime:
        *static_cast<QDateTime*>(address) = aValue.isEmpty() ? QDateTime() : aValue.toDateTime();
        return;
    case TPersistentFieldKind::Variant:
        *static_cast<Variant*>(address) = aValue;
        return;
    }
}

TPersistentClass::TPersistentClass(QString aClassName, std::vector<TPersistentField> aFields)
    : fClassName(std::move(aClassName))
    , fFields(std::move(aFields))
{
}

const TPersistentField* TPersistentClass::FindField(const QString& aName) const
{
    for (const TPersistentField& field : fFields)
        if (field.Name.compare(aName, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

std::vector<TPersistentField> LiteORMDetail::JoinFields(
    const QString& aClassName, std::vector<TPersistentField> aOwn, const TPersistentClass& aParent)
{
    // Own fields come first, then the parent's. The pairwise check is quadratic and
    // case-insensitive, so an own "Name" beside an inherited "NAME" throws.
    aOwn.insert(aOwn.end(), aParent.Fields().begin(), aParent.Fields().end());
    for (std::size_t i = 0; i < aOwn.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (aOwn[i].Name.compare(aOwn[j].Name, Qt::CaseInsensitive) == 0)
                throw std::logic_error("Persistent field " + aOwn[i].Name.toStdString() + " of "
                    + aClassName.toStdString() + " is declared twice");
    return aOwn;
}

// ---- objects ----

TLitePersistentObject::TLitePersistentObject(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
    : FFirebirdManager(aFirebirdManager)
    , FQuery(aQuery)
{
}

const TPersistentClass& TLitePersistentObject::StaticClass()
{
    // Built once on first use, with no fields; derived classes join their own fields onto it.
    static const TPersistentClass cls(QStringLiteral("TLitePersistentObject"), {});
    return cls;
}

void TLitePersistentObject::AssignPersistentFields(const TLitePersistentObject& aSource)
{
    // Compares the class objects by address, so only objects of exactly the same persistent class
    // qualify; a subclass has its own TPersistentClass even when it inherits every field.
    if (&aSource.PersistentClass() != &PersistentClass())
        throw std::invalid_argument("Cannot assign a " + aSource.PersistentClass().ClassName().toStdString()
            + " to a " + PersistentClass().ClassName().toStdString());
    for (const TPersistentField& field : PersistentClass().Fields())
        field.Set(*this, field.Get(aSource));
}

Variant TLitePersistentObject::FieldValue(const QString& aName) const
{
    const TPersistentField* field = PersistentClass().FindField(aName);
    if (!field)
        throw std::invalid_argument("No persistent field " + aName.toStdString());
    return field->Get(*this);
}

void TLitePersistentObject::SetFieldValue(const QString& aName, const Variant& aValue)
{
    const TPersistentField* field = PersistentClass().FindField(aName);
    if (!field)
        throw std::invalid_argument("No persistent field " + aName.toStdString());
    field->Set(*this, aValue);
}

void TLitePersistentObject::Save(const QStringList& aFieldsToUpdate)
{
    // IsLoaded is set by Fill and by a successful insert in Execute, so a second Save of a new
    // object updates the row it inserted.
    if (IsLoaded)
        Update(aFieldsToUpdate);
    else
        Insert(aFieldsToUpdate);
}

void TLitePersistentObject::Insert(const QStringList& aFieldsToUpdate)
{
    QString columns;
    QString values;
    QString returning;
    std::vector<Variant> params;
    std::vector<const TPersistentField*> generated;
    for (const TPersistentField& field : PersistentClass().Fields()) {
        if (!IsWanted(field, aFieldsToUpdate))
            continue;
        if (!params.empty()) {
            columns += u',';
            values += u',';
        }
        columns += field.Name;
        values += QStringLiteral(":Param") + QString::number(params.size() + 1);
        params.push_back(field.ValueToWrite(*this));
        if (field.IsAutoGenerate) {
            returning += returning.isEmpty() ? QStringLiteral("returning ") : QStringLiteral(",");
            returning += field.Name;
            generated.push_back(&field);
        }
    }
    const QString sql = QStringLiteral("insert into ") + PersistentClass().ClassName() + QStringLiteral(" (")
        + columns + QStringLiteral(") values (") + values + QStringLiteral(") ") + returning;
    Execute(sql, params, true, generated);
}

void TLitePersistentObject::Update(const QStringList& aFieldsToUpdate)
{
    const int id = RowID(*this, 0);
    QString assignments;
    std::vector<Variant> params;
    for (const TPersistentField& field : PersistentClass().Fields()) {
        if (field.IsAutoGenerate || !IsWanted(field, aFieldsToUpdate))
            continue;
        if (!params.empty())
            assignments += u',';
        assignments += field.Name + QStringLiteral("=:Param") + QString::number(params.size() + 1);
        params.push_back(field.ValueToWrite(*this));
    }
    const QString sql = QStringLiteral("update ") + PersistentClass().ClassName() + QStringLiteral(" set ")
        + assignments + QStringLiteral(" where ID= ") + QString::number(id);
    Execute(sql, params, false, {});
}

void TLitePersistentObject::Delete()
{
    // Uses GetTableName when it is non-empty, otherwise the class name that Insert and Update use.
    const QString tableName = GetTableName().isEmpty() ? PersistentClass().ClassName() : GetTableName();
    Execute(QStringLiteral("delete from ") + tableName + QStringLiteral(" where ID=")
            + QString::number(RowID(*this, -1)),
        {}, false, {});
}

void TLitePersistentObject::Execute(const QString& aSql, const std::vector<Variant>& aValues,
    bool aReadReturning, const std::vector<const TPersistentField*>& aReturning)
{
    const auto run = [&](TFbQuery& aQuery) {
        aQuery.SetSQL(aSql);
        for (std::size_t i = 0; i < aValues.size(); ++i)
            aQuery.ParamByName(QStringLiteral("Param") + QString::number(i + 1)).SetValue(aValues[i]);
        aQuery.ExecSQL();
        // IsLoaded is set only when a row was affected. Only Integer returning values are read
        // back, from the parameters named RET_ plus the field name.
        if (aReadReturning && aQuery.RowsAffected() >= 1) {
            IsLoaded = true;
            for (const TPersistentField* field : aReturning)
                if (field->Kind == TPersistentFieldKind::Integer)
                    field->Set(*this, aQuery.ParamByName(QStringLiteral("RET_") + field->Name).Value());
        }
    };

    // The object's own query runs on its caller's transaction, which is not committed here.
    if (FQuery) {
        run(*FQuery);
        return;
    }
    TFbConnection& connection = ConnectionOrShared(FConnection);
    TFbQuery query;
    query.SetConnection(&connection);
    query.SetTransaction(connection.DefaultTransaction());
    // A temporary query on the connection's default transaction; that transaction is committed
    // after the statement runs.
    query.SetAutoCommit(true);
    run(query);
    if (TFbTransaction* transaction = query.Transaction())
        transaction->Commit();
}

void TLitePersistentObject::LoadFromQuery(TFbQuery& aQuery)
{
    ReadPersistentFields(aQuery);
}

namespace {

bool IsReadable(const TPersistentField& aField)
{
    // A Variant field declared vdtNone is never read from a column.
    return !(aField.Kind == TPersistentFieldKind::Variant && aField.DataType == vdtNone);
}

void ReadField(const TPersistentField& aField, const TFbField& aColumn, TLitePersistentObject& aObject)
{
    void* address = aField.Address(aObject);
    switch (aField.Kind) {
    case TPersistentFieldKind::Text:
        *static_cast<QString*>(address) = aColumn.AsString();
        break;
    case TPersistentFieldKind::Integer:
        *static_cast<int*>(address) = aColumn.AsInteger();
        break;
    case TPersistentFieldKind::Float:
        *static_cast<double*>(address) = aColumn.AsFloat();
        break;
    case TPersistentFieldKind::DateTime:
        *static_cast<QDateTime*>(address) = aColumn.AsDateTime();
        break;
    case TPersistentFieldKind::Variant: {
        Variant& value = *static_cast<Variant*>(address);
        if (aColumn.IsNull()) {
            value = Variant::Null();
            break;
        }
        switch (aField.DataType) {
        case vdtInteger:
            // AsLargeInt keeps 64-bit values in a Variant member, while the int kind above reads
            // AsInteger.
            value = Variant(aColumn.AsLargeInt());
            break;
        case vdtString:
            value = Variant(aColumn.AsString());
            break;
        case vdtFloat:
            value = Variant(aColumn.AsFloat());
            break;
        case vdtDateTime:
            value = Variant(aColumn.AsDateTime());
            break;
        // Leaves the value unchanged; IsReadable keeps such fields from reaching this point.
        case vdtNone:
            break;
        }
        break;
    }
    }
}

} // namespace

void TLitePersistentObject::ReadPersistentFields(TFbQuery& aQuery, const QStringList& aSkip)
{
    for (const TPersistentField& field : PersistentClass().Fields()) {
        if (!IsReadable(field))
            continue;
        if (!aSkip.isEmpty() && aSkip.contains(field.Name, Qt::CaseInsensitive))
            continue;
        // The column is looked up by name for every field on every row; TPersistentRowReader does
        // the lookup once instead.
        ReadField(field, aQuery.FieldByName(field.Name), *this);
    }
}

// ---- row reader ----

TPersistentRowReader::TPersistentRowReader(
    const TPersistentClass& aClass, const TFbQuery& aQuery, const QStringList& aSkip)
{
    for (const TPersistentField& field : aClass.Fields()) {
        if (!IsReadable(field) || aSkip.contains(field.Name, Qt::CaseInsensitive))
            continue;
        // Columns missing from the query are skipped, and fReadsEveryField records that the reader
        // will not fill every readable field.
        const int index = aQuery.FieldIndex(field.Name);
        if (index >= 0)
            fColumns.emplace_back(&field, index);
        else
            fReadsEveryField = false;
    }
}

void TPersistentRowReader::Read(TLitePersistentObject& aObject, const TFbQuery& aQuery) const
{
    // Relies on the stored indexes, so aQuery must have the same column layout as the query the
    // reader was built from.
    for (const auto& [field, index] : fColumns)
        ReadField(*field, aQuery.Field(index), aObject);
}

// ---- loader ----

void TPersistentObjectLoader::Run(const QString& aSql, TFbQuery* aQuery, bool aFirstRowOnly,
    const std::function<void(TFbQuery&)>& aForEachRow) const
{
    std::unique_ptr<TFbQuery> ownQuery;
    TFbQuery* query = aQuery;
    // Without a query of the caller's, a temporary one on the connection's default transaction is
    // made and is freed on return.
    if (!query) {
        TFbConnection& connection = ConnectionOrShared(FConnection);
        ownQuery = std::make_unique<TFbQuery>();
        ownQuery->SetConnection(&connection);
        ownQuery->SetTransaction(connection.DefaultTransaction());
        query = ownQuery.get();
    }
    query->SetSQL(aSql);
    ReadRows(*query, aFirstRowOnly, aForEachRow);
}

void TPersistentObjectLoader::RunByID(
    const QString& aClassName, int aID, TFbQuery* aQuery, const std::function<void(TFbQuery&)>& aForRow) const
{
    const QString sql
        = QStringLiteral("select first 1 * from ") + aClassName + QStringLiteral(" where ID=:ID");
    if (aQuery) {
        aQuery->SetSQL(sql);
        // The ID is bound as a parameter, so the same SQL text serves every ID.
        aQuery->ParamByName(QStringLiteral("ID")).SetValue(Variant(aID));
        ReadRows(*aQuery, true, aForRow);
        return;
    }
    TFbConnection& connection = ConnectionOrShared(FConnection);
    // The connection hands back a query kept for this SQL text, so repeated loads by ID reuse one
    // statement.
    std::unique_ptr<TFbQuery> query = connection.TakeKeptQuery(sql);
    // Set on every take, so a kept query runs on the connection's default transaction as it is
    // now.
    query->SetTransaction(connection.DefaultTransaction());
    query->ParamByName(QStringLiteral("ID")).SetValue(Variant(aID));
    // A query that failed is not kept: its statement may be what failed.
    ReadRows(*query, true, aForRow);
    connection.KeepQuery(std::move(query));
}

void TPersistentObjectLoader::Fill(TLitePersistentObject& aObject, TFbQuery& aQuery) const
{
    // The manager and connection are set first, so a later Save of the object runs Update through
    // the same connection the row came from.
    aObject.SetFirebirdManager(FFirebirdManager);
    aObject.SetConnection(FConnection);
    aObject.IsLoaded = true;
    aObject.LoadFromQuery(aQuery);
}
