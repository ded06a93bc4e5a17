#pragma once

struct TMainFormSetup;

// What each part of the program gives the main window: factories of its windows, handlers of its
// modal commands and its start-up and shut-down steps. One function per folder, called by main().
void RegisterShell(TMainFormSetup& aSetup);
// Countries, clubs, classes and courses.
void RegisterEntries(TMainFormSetup& aSetup);
void RegisterStartOrg(TMainFormSetup& aSetup);
void RegisterTiming(TMainFormSetup& aSetup);
void RegisterOutput(TMainFormSetup& aSetup);
void RegisterOnline(TMainFormSetup& aSetup);

// Every part above, as the program starts with them.
void RegisterEveryPart(TMainFormSetup& aSetup);
