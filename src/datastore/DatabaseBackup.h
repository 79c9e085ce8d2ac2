#pragma once

#include <QString>

class MaintenanceProgress;

// A copy of a database file made through the engine's online backup, so that it shows the file as it
// was at one moment, also while this or another program works on it. The copy is written under a
// temporary name beside the target, checked, and only then takes the target's name; a failed or
// cancelled copy leaves nothing behind, and an older file of the target's name stays until the new
// copy is complete.
namespace DatabaseBackup {

enum class Result { Written, Failed, Cancelled };

// Copies the database file source to target. A failure sets error to a German message.
Result Write(const QString &source, const QString &target, MaintenanceProgress *progress, QString *error);

// How many pages one step copies: large enough that the steps cost nothing, small enough that the
// window is repainted several times a second.
constexpr int PagesPerStep = 2048;

} // namespace DatabaseBackup
