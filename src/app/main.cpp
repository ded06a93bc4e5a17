#include "shell/ui/Program.h"

// The program takes no arguments. The windows of each part are registered here for the main
// window's commands as they are built; a command with nothing registered opens a placeholder.
int main(int argc, char* argv[])
{
    TMainFormSetup setup;
    return RunProgram(argc, argv, std::move(setup));
}
