#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// The two order files a shop system hands over, read line by line.

// The buyer, from the customer file: lines that contain a key ("Firma: Muster GmbH").
struct OrderCustomer
{
    enum Key { Firma, Anrede, Vorname, Nachname, Strasse, Plz, Ort, Land, Email, Telefon, KeyCount };
    std::array<QString, KeyCount> value;
    // The line each value was read from (0: none).
    std::array<int, KeyCount> line{};
    // The key of the salutation in the salutation table; 0 without a salutation line.
    int idAnrede = 0;

    // The keys as they stand in the file, in the order of Key.
    static const QStringList &keys();
};

// One ordered article, from a line of the article file.
struct OrderArticleLine
{
    int line = 0;
    double menge = 0;
    QString artikelnummer;
    double ep = 0;
    double ustSatz = 0;
};

// Where a file is faulty: the line (counted from 1) and why.
struct OrderFileError
{
    int line = 0;
    QString text;
};

// Reads the customer file. A line carries a value for every key it contains, compared without regard
// to case and found anywhere in the line: the whole line without that key (again in any case),
// trimmed of blanks and control characters. A later line replaces an earlier value. A salutation is
// looked up when its line is read (`salutationKey` gives its key, or nothing when the table does not
// hold it); one that is not there makes the file faulty.
bool ReadOrderCustomer(const QStringList &lines,
                       const std::function<std::optional<int>(const QString &)> &salutationKey, OrderCustomer *customer,
                       OrderFileError *error);

// Reads the article file: one article a line, lines empty after trimming skipped. Every "." becomes a
// "," first, so the decimal point of a shop reads as the German decimal comma (the article number
// included); the fields are split at "|" outside double quotes, which stay part of their field:
// quantity, article number, unit price, (unused), VAT rate, further fields ignored. A line with fewer
// than five fields, or a quantity, price or rate that is no number, makes the file faulty.
bool ReadOrderArticles(const QStringList &lines, QList<OrderArticleLine> *articles, OrderFileError *error);

// Blanks and control characters removed at both ends.
QString TrimControl(const QString &text);
