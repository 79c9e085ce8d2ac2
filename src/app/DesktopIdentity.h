#pragma once

#include <QIcon>

// How the desktop recognises the program: the icon its windows show and the menu entry they belong to.

// The program's icon in every size it ships with, from the program's resources.
QIcon ProgramIcon();

// Gives every window of the application the icon and names the menu entry ("<id>.desktop") the windows
// belong to, so the task bar groups them under it.
void ApplyDesktopIdentity();
