#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// SQL text handling of the database layer, free of any database.

// A statement with its ":Name" parameters replaced by "?". Parameters are recognised outside
// '...' literals (with '' inside), "quoted identifiers", -- line comments and /* */ comments; a
// name is a letter or "_" followed by letters, digits, "_" and "$". "::" and a ":" not followed by a
// name are left unchanged. A name may appear several times: every place binds the same value.
struct TFbParsedSql
{
    QString Sql; // the text sent to Firebird
    QStringList ParamNames; // distinct names in order of first appearance, as written
    std::vector<int> Positions; // for each "?" in Sql, the index into ParamNames
};

TFbParsedSql ParseNamedParameters(const QString& aSql);

// Splits a DDL script into statements. Statements end with the terminator (";" at first);
// "SET TERM <new> <old>" changes it (for trigger and procedure bodies); comments are dropped and
// terminators inside literals, quoted identifiers and comments do not count. Returns the statements
// without their terminator, trimmed, empty ones and the SET TERM lines left out.
QStringList SplitSqlScript(const QString& aScript);
