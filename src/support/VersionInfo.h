#pragma once

#include <QString>

// The program's own version table, compiled in from the project version.

// Indexes of GetVersionInfoItem, in the order of the version table.
enum VersionInfoItem : int {
    VersionCompanyName = 0,
    VersionFileDescription = 1,
    VersionFileVersion = 2,
    VersionInternalName = 3,
    VersionLegalCopyright = 4,
    VersionLegalTradeMarks = 5,
    VersionOriginalFileName = 6,
    VersionProductName = 7,
    VersionProductVersion = 8,
    VersionComments = 9,
};

// One entry of the version table of `exeFile`. Only the running executable carries the table, so any
// other file, and an index outside 0..9, gives the empty string.
QString GetVersionInfoItem(const QString &exeFile, int index);

// The program version ("3.0.0.0"), the FileVersion entry.
QString ProgramVersion();

// The program's title, used as the caption of plain messages and as the HTTP agent name.
QString ApplicationTitle();
