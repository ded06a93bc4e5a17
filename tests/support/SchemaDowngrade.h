#pragma once

#include <QString>

// Competition databases of older schema versions, made from one of the current version: what the
// upgrade scripts add is dropped again.

// The statements that take a database of the current schema back to version 401 (the tables,
// generators and columns of scripts 402 to 406 dropped, a view of one column left), with a class
// and a competitor entered at that version. They write no competition row.
QString CompetitionDowngradeTo401Script();

// Runs CompetitionDowngradeTo401Script on aDatabase (a file, or "host:path") on a connection of its
// own; with aVersion above 0 it also writes a competition row stating that version.
void DowngradeCompetitionDatabaseTo401(const QString& aDatabase, int aVersion = 401);
