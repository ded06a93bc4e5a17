#pragma once

class TWindowFactories;

// Registers the competitors window (key 3) and the modal command "ImportData" on the open
// competition's database.
void RegisterCompetitorsWindows(TWindowFactories& aFactories);
