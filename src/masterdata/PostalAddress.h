#pragma once

#include <QString>

// The structured address fields from which a customer's or a document's postal address is built.
// Values are taken as they are stored: nothing is trimmed, and a value of blanks counts as given.
struct PostalAddress
{
    QString firma;
    QString abteilung;
    QString anrede; // the salutation text itself ("Herr", "Frau Dr.")
    QString vorname;
    QString name;
    QString strasse;
    QString land;
    QString plz;
    QString ort;
};

// The postal address text, every line ended by CR LF, the last one included:
// company; department; a name line (only with a last name) of "Z.Hd. " when there is a company, the
// salutation with "n" appended when it contains "herr" in any case of a to z, first name and last name,
// always separated by one blank; the street, also when empty; one blank; the country with "-" when
// given, then postcode, a blank and city.
QString PostanschriftText(const PostalAddress &address);
