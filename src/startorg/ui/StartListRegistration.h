#pragma once

class TWindowFactories;

// Registers for the main window's commands the windows of the start-list draw (key 6) and the start
// numbers (key 7), and the modal commands SetClubsStartTimeBlocks and DeleteBlocks that the clubs
// and competitors windows run.
void RegisterStartListWindows(TWindowFactories& aFactories);
