/*
 * Defines the MainWindow pointer other windows use; it starts as null.
 */
#include "shell/ui/MainWindowServices.h"

TMainWindowServices* MainWindow = nullptr;
