#pragma once

#include "core/base/Variant.h"

#include <QString>
#include <QTemporaryDir>

// A fresh, empty competition database of the current schema in a temporary folder, opened as the
// program's competition database (CompetitionDatabase, CompetitionConnection) for the fixture's
// life: a copy of the template database the build makes (or of one built once per process).
class TempCompetitionDatabase
{
public:
    // aOpen false: only the file is made.
    explicit TempCompetitionDatabase(bool aOpen = true);
    ~TempCompetitionDatabase();
    TempCompetitionDatabase(const TempCompetitionDatabase&) = delete;
    TempCompetitionDatabase& operator=(const TempCompetitionDatabase&) = delete;

    const QString& FileName() const { return fFileName; }
    const QString& Folder() const { return fFolder; }

    // Runs one statement on its own connection and commits (test set-up and checks).
    void Exec(const QString& aSql) const;
    // The first column of the first row of a select on its own connection; unassigned without a row.
    Variant Scalar(const QString& aSql) const;

private:
    QTemporaryDir fDir;
    QString fFolder;
    QString fFileName;
    bool fOpened = false;
};
