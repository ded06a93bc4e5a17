#pragma once

class TWindowFactories;

// Registers the entries windows under their keys: countries (0), clubs (1), classes and courses
// (2). Each opens on the open competition's database.
void RegisterEntriesWindows(TWindowFactories& aFactories);
