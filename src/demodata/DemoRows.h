#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>

// Plain rows as the demo data and the benchmark data generator write them. Field names follow the
// table columns; an empty text is stored as Null, like a field the user left blank.

struct DemoCustomer
{
    QString firma{};
    QString abteilung{};
    int idAnrede = 0;
    QString vorname{};
    QString name{};
    QString strasse{};
    QString land{};
    QString plz{};
    QString ort{};
    QString postfach{};
    QString telefon{};
    QString fax{};
    QString email{};
    QString internet{};
    QString postanschrift{};
    std::array<QString, 5> freifeld{};
    QString ustId{};
};

struct DemoArticle
{
    QString artikelnummer{};
    QString bezeichnung{};
    QString beschreibung{};
    int idEinheit = 0;
    double vk1 = 0.0;
    int idUst = 0;
    std::array<QString, 5> freifeld{};
};

// One line item with the article data copied into it.
struct DemoLine
{
    int posNr = 0;
    QDate posDatum{};
    QString artNr{};
    QString bez{};
    QString beschr{};
    std::array<QString, 5> freifeld{};
    QString einheit{};
    double menge = 0.0;
    double ep = 0.0;
    double gbNetto = 0.0;
    double ustSatz = 0.0;
    double ust = 0.0;
    double gbBrutto = 0.0;
};

struct DemoDocument
{
    std::optional<int> idStatus{}; // empty: a document that was never booked nor unbooked
    QString status{};              // copy of tblStatus.Status, empty for status 0
    int idVorgangsart = 0;
    QString vorgangsart{}; // copy of tblVorgangsart.Vorgangsart
    QString nummer{};
    QDate datum{};
    double netto = 0.0;
    double ust = 0.0;
    double brutto = 0.0;
    QString bemerkung{};
    std::optional<int> zahlungsziel{};
    bool ustFreiEU = false;
    bool ustFreiAusland = false;
    QString ustInfo{};
    // The customer as taken over; its postanschrift becomes VorgangsKdPostanschrift.
    DemoCustomer kunde{};
    QString kdAnrede{};
    // Reminder fields, used on reminders only.
    QString mahnungsNr{};
    QDate mahnungsdatum{};
    QString mahnungstext{};
    std::optional<double> mahngebuehr{};
    std::optional<int> mahnfrist{};
};
