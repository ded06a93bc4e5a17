/*
 * Gives each test its own copy of a prepared competition database file. SchemaMaster finds the
 * build's template or, if there is none, creates one per process in a static temporary folder. The
 * constructor copies it into the fixture's own folder and may open it as the program's database;
 * the destructor closes what was opened. Exec and Scalar each open a separate manager on the file.
 */
#include "support/TempCompetitionDatabase.h"

#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"

#include <QCoreApplication>
#include <QFile>
#include <mutex>
#include <stdexcept>

namespace {

// The template the build puts beside the program (build/<dir>/bin), made by the same schema code;
// test and benchmark executables live in sibling folders. Without it the schema is built once per
// process.
QString SchemaMaster()
{
    static QTemporaryDir dir;
    static QString fileName;
    static std::once_flag once;
    // call_once runs the lookup and the fallback build once per process; the static folder
    // outlives every fixture.
    std::call_once(once, [] {
        const QString built = QCoreApplication::applicationDirPath()
            + QStringLiteral("/../bin/DefaultDatabase/DEFAULTDATABASE.GDB");
        if (QFile::exists(built)) {
            fileName = built;
            return;
        }
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder for the test database");
        fileName = dir.path() + QStringLiteral("/master.fdb");
        CreateCompetitionDatabase(fileName);
    });
    return fileName;
}

} // namespace

TempCompetitionDatabase::TempCompetitionDatabase(bool aOpen)
{
    if (!fDir.isValid())
        throw std::runtime_error("no temporary folder for the test database");
    fFolder = fDir.path();
    fFileName = fFolder + QStringLiteral("/competition.fdb");
    // Each fixture has a fresh folder, so the target never exists before the copy.
    if (!QFile::copy(SchemaMaster(), fFileName))
        throw std::runtime_error("cannot copy the test database");
    // Makes the copy readable and writable by the owner, whatever permissions the template file
    // has.
    QFile::setPermissions(fFileName, QFile::ReadOwner | QFile::WriteOwner);
    if (aOpen) {
        OpenCompetitionDatabase(fFileName);
        fOpened = true;
    }
}

TempCompetitionDatabase::~TempCompetitionDatabase()
{
    // Only a fixture that opened the database closes it.
    if (fOpened)
        CloseCompetitionDatabase();
}

void TempCompetitionDatabase::Exec(const QString& aSql) const
{
    TFirebirdManager manager(fFileName);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(aSql);
    query->ExecSQL();
    query->Transaction()->Commit();
}

Variant TempCompetitionDatabase::Scalar(const QString& aSql) const
{
    TFirebirdManager manager(fFileName);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(aSql);
    query->Open();
    // No row gives a default-constructed Variant.
    if (query->Eof())
        return {};
    return query->Field(0).AsVariant();
}
