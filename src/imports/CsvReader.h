#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// One record of a CSV text: its fields, and the line of the text it begins on (counted from 1).
struct CsvRecord
{
    int line = 0;
    QStringList fields;
};

// Why a text could not be read, with the place: the line and the field (counted from 1).
struct CsvError
{
    int line = 0;
    int field = 0;
    QString text;
};

// Reads records from a CSV text: fields separated by one character, a field in double quotes may
// hold the separator, line breaks and quotes written twice (""), which stand for one. Records end at
// CR LF, LF or a lone CR; lines that are empty or hold only blanks are no records. Characters after
// the closing quote of a field still belong to it.
//
// A quote that is never closed, and control characters that no text file holds (a binary file
// chosen by mistake), make the text unreadable.
class CsvReader
{
public:
    explicit CsvReader(QChar separator = u';', QChar quote = u'"');

    // Hands each record to `take` in order; stops when `take` returns false. False with `error` when
    // the text is unreadable; the records before the fault have been handed on already.
    bool read(QStringView text, const std::function<bool(const CsvRecord &)> &take, CsvError *error) const;

private:
    QChar m_separator;
    QChar m_quote;
};
