#include "app/Registrations.h"
#include "shell/ui/Program.h"

// The program takes no arguments. Each part registers its windows for the main window's commands;
// a command with nothing registered opens a placeholder.
int main(int argc, char* argv[])
{
    TMainFormSetup setup;
    RegisterEveryPart(setup);
    return RunProgram(argc, argv, std::move(setup));
}
