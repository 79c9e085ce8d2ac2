#pragma once

#include <QString>

// The text of a document number: a short code of the document type, the year and the running counter.

// The first two characters of a document type's name with the letters a to z in capitals; every other
// character stays as it is ("Ä-Rechnung" gives "Ä-"). A one-character name gives one character.
QString DocumentNumberPrefix(const QString &typeName);

// Prefix, year and counter joined by "-", the counter filled with zeros to at least four digits and
// written in full when longer: "RE-2024-0042", "RE-2024-12345".
QString DocumentNumberText(const QString &typeName, int year, qint64 counter);
