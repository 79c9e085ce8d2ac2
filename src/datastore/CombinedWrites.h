#pragma once

struct sqlite3;

// A file layer for writing a new database file in one sweep, such as the pages of a backup. The engine
// writes a page at a time, one system call each; this layer holds back writes that continue the one
// before and hands them on in blocks of up to 128 KiB. Everything that could see the file (a read, its
// size, a sync, a truncation, closing it) first writes what is held back, so the engine never reads
// anything but what it wrote. Only the main database file is combined; journals pass straight through.
//
// Meant for a file that nobody else opens while it is written: another connection to the same file would
// not see the held-back pages.
namespace CombinedWrites {

// The name to open a connection with (sqlite3_open_v2's last argument). Registered on the first call.
const char *vfsName();

// Writes what the main database file of db still holds back and passes every later write straight on.
// SQLITE_OK, or the error of the write that failed (also one that failed earlier, when it was
// held back and written on a path that could not report it).
int finish(sqlite3 *db);

} // namespace CombinedWrites
