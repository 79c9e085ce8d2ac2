#pragma once

#include <QString>
#include <QStringList>

// The user manual: HTML pages shipped with the program and shown in the user's browser.

// The places where the manual's start page may lie, in the order they are tried: "help/index.html"
// beside the program (the build folder, a portable installation), then the folder an installation
// puts it in ("share/doc/belvaro/" next to the program's "bin" folder).
QStringList HelpManualCandidates();

// The first candidate that exists; empty when the manual is in none of them.
QString HelpManualPath();

// "&Hilfe zu Belvaro": opens the manual through the dialog service. When it is missing or nothing can
// show it, the user is told so in German; the program goes on as before.
void OpenHelpManual();
