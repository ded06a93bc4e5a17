#pragma once

#include "shell/MainCommands.h"

#include <QIcon>

// The picture of a large command button: the desktop's icon theme where it has one, else a
// picture of our own, so a desktop without a theme still shows every button with a picture.
QIcon CommandIcon(TMainCommand aCommand);
// The picture of our own alone.
QIcon FallbackCommandIcon(TMainCommand aCommand);
// The program's own picture: a control flag, white over orange.
QIcon ProgramIcon();
