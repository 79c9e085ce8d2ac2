#pragma once

#include <QString>

class Tdm;

// The backup a script starts with `belvaro --backup FILE`: the same checked copy of the database in
// use as "Datenbanksicherung erstellen" writes, without a window and without a question.
namespace BackupJob {

// False with a German message when the target cannot be written or the copy fails its check; nothing
// half-written is left behind. (A job never starts without the database: the job table says so first.)
bool run(Tdm &dm, const QString &file, QString *error);

} // namespace BackupJob
