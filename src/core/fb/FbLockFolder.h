#pragma once

#include <QString>

// The embedded engine keeps its lock tables, monitoring regions and start-up lock in one folder,
// by default /tmp/firebird, shared by every Firebird process of the machine: a server, other
// programs, other copies of this one. It names those files after the database file's device and
// inode, and it closes a database file before it removes them, so a file another process creates
// in that moment (a restore, a new competition) can meet the remains of a database that is just
// going; one stuck engine there holds the start-up lock of all the others. A process of this
// program therefore gives its engine a folder of its own, unless FIREBIRD_LOCK names one already
// (the test run shares one among its processes). Two processes still cannot open one database
// file at once: the engine also locks the file itself.
//
// Called before the client library is first used (FbApi does); later calls do nothing.
void ChooseEngineLockFolder();

// The folder the engine uses, once chosen.
QString EngineLockFolder();

// Removes the folder made by ChooseEngineLockFolder, after the engine has shut down
// (ShutdownFirebirdClient calls it, and so does the end of the process); nothing when the folder
// came from the environment.
void RemoveOwnEngineLockFolder();
