/*
 * Fills an empty database with a sample business inside one transaction: customers, articles, and
 * documents with their line items and payments. Documents are planned as data and built one by one
 * in list order. A fresh plan takes its customer and articles and draws a new number from a
 * counter that starts at the stored last invoice number, while a carried-forward plan copies a
 * document built earlier. DemoRules supplies addresses, numbers and all amounts, and DemoRowWriter
 * inserts the rows. Dates are fractions of a period from the first of January of last year to
 * today, and the counter is written back to tblSettings at the end.
 */
#include "DemoData.h"

#include "datastore/Database.h"
#include "datastore/DatabaseError.h"
#include "DemoLookups.h"
#include "DemoRowWriter.h"
#include "DemoRules.h"

#include <QHash>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The sample business is a small IT service and office supply shop. Everything below is invented.

std::vector<DemoCustomer> demoCustomers()
{
    // Document plans point into this list by index, so reordering or removing an entry changes
    // which customer each document gets. Entries without firma stand for private customers, and
    // idAnrede is resolved through the lookups read from the database.
    return {
        {.firma = u"Hoffmann Haustechnik GmbH"_s,
         .abteilung = u"Einkauf"_s,
         .idAnrede = 1,
         .vorname = u"Thomas"_s,
         .name = u"Hoffmann"_s,
         .strasse = u"Wilhelmshöher Allee 112"_s,
         .land = u"D"_s,
         .plz = u"34119"_s,
         .ort = u"Kassel"_s,
         .telefon = u"0561 4739215"_s,
         .fax = u"0561 4739299"_s,
         .email = u"einkauf.hoffmann@example.de"_s,
         .internet = u"www.hoffmann-haustechnik.example"_s,
         .freifeld = {u"Stammkunde"_s, u"Rabattgruppe B"_s},
         .ustId = u"DE284913576"_s},
        {.idAnrede = 2,
         .vorname = u"Sabine"_s,
         .name = u"Müller"_s,
         .strasse = u"Mühlenkamp 31"_s,
         .land = u"D"_s,
         .plz = u"22303"_s,
         .ort = u"Hamburg"_s,
         .telefon = u"040 66969417"_s,
         .email = u"sabine.mueller@example.com"_s},
        {.firma = u"Bäckerei Kornblume OHG"_s,
         .idAnrede = 3,
         .strasse = u"Am Sande 8"_s,
         .land = u"D"_s,
         .plz = u"21335"_s,
         .ort = u"Lüneburg"_s,
         .telefon = u"04131 2298870"_s,
         .fax = u"04131 2298871"_s,
         .email = u"backstube.kornblume@example.de"_s,
         .freifeld = {u"Lieferung nur vormittags"_s}},
        {.firma = u"Kanzlei Albers & Partner"_s,
         .idAnrede = 4,
         .vorname = u"Friedrich"_s,
         .name = u"Albers"_s,
         .strasse = u"Hohe Straße 88"_s,
         .land = u"D"_s,
         .plz = u"50667"_s,
         .ort = u"Köln"_s,
         .telefon = u"0221 4710233"_s,
         .fax = u"0221 4710234"_s,
         .email = u"kanzlei.albers@example.de"_s,
         .internet = u"www.albers-partner.example"_s,
         .ustId = u"DE317604825"_s},
        {.firma = u"Zahnarztpraxis Dr. Weiß"_s,
         .abteilung = u"Praxisverwaltung"_s,
         .idAnrede = 5,
         .vorname = u"Katharina"_s,
         .name = u"Weiß"_s,
         .strasse = u"Sendlinger Straße 17"_s,
         .land = u"D"_s,
         .plz = u"80331"_s,
         .ort = u"München"_s,
         .telefon = u"089 99998105"_s,
         .email = u"praxis.weiss@example.de"_s},
        {.idAnrede = 1,
         .vorname = u"Jürgen"_s,
         .name = u"Schäfer"_s,
         .strasse = u"Am Mühlbach 3"_s,
         .land = u"D"_s,
         .plz = u"97070"_s,
         .ort = u"Würzburg"_s,
         .telefon = u"0931 35521847"_s,
         .email = u"juergen.schaefer@example.com"_s},
        {.firma = u"Lorenz Metallbau GmbH & Co. KG"_s,
         .idAnrede = 1,
         .vorname = u"Stefan"_s,
         .name = u"Lorenz"_s,
         .strasse = u"Gewerbering 14"_s,
         .land = u"D"_s,
         .plz = u"86167"_s,
         .ort = u"Augsburg"_s,
         .postfach = u"10 12 34"_s,
         .telefon = u"0821 7493310"_s,
         .fax = u"0821 7493319"_s,
         .email = u"info.lorenz-metallbau@example.de"_s,
         .internet = u"www.lorenz-metallbau.example"_s,
         .freifeld = {u"Zahlt oft verspätet"_s},
         .ustId = u"DE145872093"_s},
        {.firma = u"Gasthof Alpenblick Huber KG"_s,
         .idAnrede = 2,
         .vorname = u"Maria"_s,
         .name = u"Huber"_s,
         .strasse = u"Dorfstraße 21"_s,
         .land = u"A"_s,
         .plz = u"6020"_s,
         .ort = u"Innsbruck"_s,
         .telefon = u"+43 512 583920"_s,
         .email = u"gasthof.alpenblick@example.com"_s,
         .ustId = u"ATU58392716"_s},
        {.firma = u"Van Dijk Kantoorinrichting B.V."_s,
         .idAnrede = 1,
         .vorname = u"Pieter"_s,
         .name = u"van Dijk"_s,
         .strasse = u"Oudegracht 142"_s,
         .land = u"NL"_s,
         .plz = u"3511 LN"_s,
         .ort = u"Utrecht"_s,
         .telefon = u"+31 30 2318845"_s,
         .email = u"p.vandijk@example.com"_s,
         .ustId = u"NL859362041B01"_s},
        {.firma = u"Brunner Treuhand AG"_s,
         .idAnrede = 2,
         .vorname = u"Claudia"_s,
         .name = u"Brunner"_s,
         .strasse = u"Löwenstrasse 29"_s,
         .land = u"CH"_s,
         .plz = u"8001"_s,
         .ort = u"Zürich"_s,
         .telefon = u"+41 44 2157730"_s,
         .email = u"c.brunner@example.com"_s,
         .ustId = u"CHE-112.934.587 MWST"_s},
        {.idAnrede = 2,
         .vorname = u"Anna"_s,
         .name = u"Köhler"_s,
         .strasse = u"Goethestraße 19"_s,
         .land = u"D"_s,
         .plz = u"04109"_s,
         .ort = u"Leipzig"_s,
         .telefon = u"0341 92837461"_s,
         .email = u"anna.koehler@example.de"_s},
        {.firma = u"Grünwerk Gartenbau GmbH"_s,
         .abteilung = u"Buchhaltung"_s,
         .idAnrede = 1,
         .vorname = u"Markus"_s,
         .name = u"Brandt"_s,
         .strasse = u"Hafenweg 26"_s,
         .land = u"D"_s,
         .plz = u"48155"_s,
         .ort = u"Münster"_s,
         .telefon = u"0251 6094418"_s,
         .fax = u"0251 6094419"_s,
         .email = u"buchhaltung.gruenwerk@example.de"_s,
         .internet = u"www.gruenwerk-gartenbau.example"_s,
         .ustId = u"DE263019874"_s},
    };
}

// Units: 1 Stück, 2 Stunde, 3 Pauschal, 4 kg, 5 m. VAT keys: 2 reduced, 3 standard rate.
std::vector<DemoArticle> demoArticles()
{
    // Every service uses VAT key 3 and is marked Dienstleistung in its first free field.
    const auto service = [](const QString &nr, const QString &bez, const QString &beschr, int einheit, double preis) {
        return DemoArticle{.artikelnummer = nr,
                           .bezeichnung = bez,
                           .beschreibung = beschr,
                           .idEinheit = einheit,
                           .vk1 = preis,
                           .idUst = 3,
                           .freifeld = {u"Dienstleistung"_s}};
    };
    // Goods carry their own VAT key and keep their storage place as the second free field.
    const auto goods = [](const QString &nr, const QString &bez, const QString &beschr, int einheit, double preis,
                          int ust, const QString &lagerplatz) {
        return DemoArticle{.artikelnummer = nr,
                           .bezeichnung = bez,
                           .beschreibung = beschr,
                           .idEinheit = einheit,
                           .vk1 = preis,
                           .idUst = ust,
                           .freifeld = {u"Ware"_s, lagerplatz}};
    };
    // Document lines refer to these articles by number; a number used there that is missing here
    // makes lineFromArticle throw.
    return {
        service(u"DL-100"_s, u"Arbeitszeit Techniker"_s,
                u"Arbeitszeit eines Technikers vor Ort oder per Fernwartung, abgerechnet je angefangene "
                "Viertelstunde."_s,
                2, 68.00),
        service(u"DL-110"_s, u"Arbeitszeit Meister"_s,
                u"Arbeitszeit eines Meisters für Planung, Abnahme und schwierige Fehlersuche."_s, 2, 82.50),
        service(u"DL-120"_s, u"Beratung und Planung"_s,
                u"Beratung zu Netzwerk, Arbeitsplätzen und Datensicherung, auf Wunsch mit schriftlichem "
                "Konzept."_s,
                2, 95.00),
        service(u"DL-130"_s, u"Anfahrtspauschale Stadtgebiet"_s,
                u"Anfahrt innerhalb des Stadtgebiets, einmal je Einsatz."_s, 3, 35.00),
        service(u"DL-135"_s, u"Anfahrtspauschale Umland"_s, u"Anfahrt bis 40 km, einmal je Einsatz."_s, 3, 55.00),
        service(u"DL-140"_s, u"Einrichtung PC-Arbeitsplatz"_s,
                u"Aufstellen, Anschließen und Einrichten eines Arbeitsplatzes mit Übernahme der Benutzerdaten."_s, 3,
                149.00),
        service(u"DL-150"_s, u"Datensicherung einrichten"_s,
                u"Einrichtung einer täglichen Datensicherung auf ein externes Laufwerk mit Rücksicherungstest."_s, 3,
                220.00),
        service(u"DL-160"_s, u"Wartungsvertrag (Monat)"_s,
                u"Monatliche Prüfung der Updates, der Datensicherung und der Virenschutzmeldungen."_s, 3, 79.90),
        service(u"DL-170"_s, u"Schulung Büroprogramme"_s,
                u"Schulung in kleinen Gruppen am eigenen Arbeitsplatz, je Stunde und Gruppe."_s, 2, 59.00),
        goods(u"HW-200"_s, u"Notebook 15,6 Zoll, 16 GB RAM"_s,
              u"Notebook mit 512 GB SSD, entspiegeltem Bildschirm und vorinstalliertem Betriebssystem."_s, 1, 899.00, 3,
              u"Lager A-01"_s),
        goods(u"HW-210"_s, u"Monitor 27 Zoll, höhenverstellbar"_s,
              u"Bildschirm mit 2560 x 1440 Bildpunkten, drehbar und höhenverstellbar."_s, 1, 249.90, 3,
              u"Lager A-02"_s),
        goods(u"HW-220"_s, u"Tastatur und Maus, kabellos"_s, u"Set mit deutschem Tastaturlayout und Empfänger."_s, 1,
              49.95, 3, u"Lager A-03"_s),
        goods(u"HW-230"_s, u"Laserdrucker A4 mit Duplex"_s,
              u"Schwarzweiß-Laserdrucker, 40 Seiten je Minute, Netzwerkanschluss."_s, 1, 329.00, 3, u"Lager A-04"_s),
        goods(u"HW-240"_s, u"USB-Stick 64 GB"_s, u"USB-Stick mit Metallgehäuse und Schlüsselring."_s, 1, 12.49, 3,
              u"Regal B-01"_s),
        goods(u"HW-250"_s, u"Netzwerk-Switch 16 Port"_s,
              u"Gigabit-Switch für den Einbau in 19-Zoll-Schränke, lüfterlos."_s, 1, 189.00, 3, u"Lager A-05"_s),
        goods(u"KB-300"_s, u"Netzwerkkabel Cat.6, grau"_s, u"Verlegekabel von der Rolle, geschirmt."_s, 5, 1.29, 3,
              u"Regal C-01"_s),
        goods(u"KB-310"_s, u"Kabelkanal 40 x 60 mm, weiß"_s, u"Kabelkanal mit Deckel, in Stangen zu 2 m."_s, 5, 4.85, 3,
              u"Regal C-02"_s),
        goods(u"KB-320"_s, u"Leerrohr 20 mm"_s, u"Flexibles Leerrohr für die Unterputzverlegung."_s, 5, 0.89, 3,
              u"Regal C-03"_s),
        goods(u"VB-400"_s, u"Druckerpapier A4, 500 Blatt"_s, u"Weißes Papier, 80 g/m², für Laser und Tinte."_s, 1, 5.49,
              3, u"Regal D-01"_s),
        goods(u"VB-410"_s, u"Tonerkartusche schwarz"_s, u"Tonerkartusche für etwa 6.000 Seiten."_s, 1, 74.90, 3,
              u"Regal D-02"_s),
        goods(u"VB-420"_s, u"Reinigungstücher für Bildschirme"_s, u"Dose mit 100 feuchten Tüchern."_s, 1, 7.95, 3,
              u"Regal D-03"_s),
        goods(u"BU-500"_s, u"Fachbuch Netzwerktechnik"_s, u"Einführung in Planung und Betrieb kleiner Netze."_s, 1,
              39.90, 2, u"Regal E-01"_s),
        goods(u"BU-510"_s, u"Handbuch Tabellenkalkulation"_s, u"Nachschlagewerk mit vielen Beispielen."_s, 1, 24.95, 2,
              u"Regal E-02"_s),
        goods(u"LM-600"_s, u"Kaffeebohnen Hausmischung"_s, u"Röstkaffee, ganze Bohnen, lose gewogen."_s, 4, 18.90, 2,
              u"Regal F-01"_s),
        goods(u"LM-610"_s, u"Gebäckmischung"_s, u"Butterkekse und Waffeln für Besprechungen, lose gewogen."_s, 4, 12.45,
              2, u"Regal F-02"_s),
    };
}

struct LinePlan
{
    QString artNr{};
    // Quantities may be fractional, such as 1.5 hours or 1.237 kg.
    double menge = 0.0;
};

struct PaymentPlan
{
    double when = 0.0;  // position within the demo period, 0 to 1
    // On a due amount of 1000, shares of 0.6 and then 1.0 write 600 and then the remaining 400.
    double share = 0.0; // share of the gross amount; 1 settles the rest
    QString bemerkung{};
};

struct DocumentPlan
{
    // The type ID, used as the key for the type name; 5 marks a reminder, the only type that uses
    // the reminder fields below.
    int type = 0;
    // Empty and 0 both leave the status name empty; only a value above 0 is looked up.
    std::optional<int> status{};
    // Ignored when carriedFrom is set, because the customer then comes from the source document.
    int customer = 0;     // index into demoCustomers()
    double when = 0.0;    // position within the demo period, 0 to 1, ascending
    // Must point to an earlier entry, since only documents already built can be copied; -1 builds
    // a fresh document.
    int carriedFrom = -1; // index of the document this one was carried forward from
    std::vector<LinePlan> lines{};
    // Like zahlungsziel below, these are ignored on a carried-forward plan, which keeps the
    // source's settings.
    bool ustFreiEU = false;
    bool ustFreiAusland = false;
    QString bemerkung{};
    std::optional<int> zahlungsziel{};
    // Used only when type is 5.
    QString mahnungsNr{};
    double mahngebuehr = 0.0;
    int mahnfrist = 0;
    std::vector<PaymentPlan> payments{};
};

// Shared opening texts of quotes and invoices.
const QString offerText = u"Vielen Dank für Ihre Anfrage. Gerne bieten wir Ihnen an:"_s;
const QString invoiceText = u"Wir danken für Ihren Auftrag und berechnen Ihnen:"_s;

// Documents in the order they were written. A carried-forward document copies customer, lines and
// number of its source; the sources of types 1 to 3 are done, an invoice with a reminder stays open.
std::vector<DocumentPlan> demoDocuments()
{
    // Each carriedFrom is smaller than the entry's own index, and every type 5 entry has one; a
    // reminder without it would make built.at(-1) throw.
    return {
        // 0-3: an order from quote to paid invoice.
        {.type = 1,
         .status = 2,
         .customer = 0,
         .when = 0.02,
         .lines = {{u"DL-120"_s, 3}, {u"HW-200"_s, 2}, {u"HW-210"_s, 2}, {u"DL-140"_s, 2}},
         .bemerkung = offerText,
         .zahlungsziel = 14},
        {.type = 2,
         .status = 2,
         .when = 0.04,
         .carriedFrom = 0,
         .bemerkung = u"Vielen Dank für Ihren Auftrag, den wir wie folgt bestätigen:"_s},
        {.type = 3, .status = 2, .when = 0.06, .carriedFrom = 1, .bemerkung = u"Wir liefern Ihnen heute:"_s},
        {.type = 4,
         .status = 2,
         .when = 0.08,
         .carriedFrom = 2,
         .bemerkung = invoiceText,
         .payments = {{0.12, 1.0, u"Überweisung"_s}}},
        // 4: a quote nobody followed up; it was never booked.
        {.type = 1,
         .status = std::nullopt,
         .customer = 3,
         .when = 0.10,
         .lines = {{u"DL-150"_s, 1}, {u"DL-160"_s, 12}, {u"BU-500"_s, 1}},
         .bemerkung = offerText},
        // 5-6: a private customer, paid in cash, and a credit note for a returned stick.
        {.type = 4,
         .status = 2,
         .customer = 5,
         .when = 0.15,
         .lines = {{u"DL-100"_s, 1.5}, {u"DL-130"_s, 1}, {u"HW-240"_s, 2}},
         .bemerkung = invoiceText,
         .zahlungsziel = 7,
         .payments = {{0.15, 1.0, u"Barzahlung"_s}}},
        {.type = 6,
         .status = 1,
         .customer = 5,
         .when = 0.20,
         .lines = {{u"HW-240"_s, 1}},
         .bemerkung = u"Für den zurückgegebenen Artikel schreiben wir Ihnen gut:"_s},
        // 7: a quote for a customer in the Netherlands, VAT-free within the EU.
        {.type = 1,
         .status = 1,
         .customer = 8,
         .when = 0.25,
         .lines = {{u"HW-250"_s, 3}, {u"KB-300"_s, 150}, {u"DL-120"_s, 4}},
         .ustFreiEU = true,
         .bemerkung = offerText,
         .zahlungsziel = 30},
        // 8: an invoice that stays unpaid; 11 is its reminder.
        {.type = 4,
         .status = 1,
         .customer = 6,
         .when = 0.30,
         .lines = {{u"DL-110"_s, 6.5}, {u"KB-310"_s, 24.5}, {u"KB-320"_s, 40}, {u"DL-135"_s, 1}},
         .bemerkung = invoiceText,
         .zahlungsziel = 14},
        // 9-10: an order confirmation carried into an invoice that is partly paid.
        {.type = 2,
         .status = 2,
         .customer = 11,
         .when = 0.32,
         .lines = {{u"HW-200"_s, 1}, {u"HW-220"_s, 3}, {u"VB-400"_s, 10}, {u"DL-140"_s, 1}},
         .bemerkung = u"Vielen Dank für Ihren Auftrag, den wir wie folgt bestätigen:"_s,
         .zahlungsziel = 30},
        {.type = 4,
         .status = 1,
         .when = 0.36,
         .carriedFrom = 9,
         .bemerkung = invoiceText,
         .payments = {{0.45, 0.5, u"Teilzahlung"_s}}},
        {.type = 5,
         .status = 1,
         .when = 0.40,
         .carriedFrom = 8,
         .bemerkung = u"Leider konnten wir bis heute keinen Zahlungseingang feststellen."_s,
         .mahnungsNr = u"1"_s,
         .mahngebuehr = 5.00,
         .mahnfrist = 10},
        // 12: an invoice to Austria, VAT-free within the EU, not yet paid.
        {.type = 4,
         .status = 1,
         .customer = 7,
         .when = 0.48,
         .lines = {{u"HW-210"_s, 4}, {u"HW-220"_s, 4}, {u"DL-100"_s, 2.25}},
         .ustFreiEU = true,
         .bemerkung = invoiceText,
         .zahlungsziel = 30},
        // 13: paid in full by two transfers, but nobody has closed it yet.
        {.type = 4,
         .status = 1,
         .customer = 4,
         .when = 0.55,
         .lines = {{u"HW-230"_s, 1}, {u"VB-410"_s, 2}, {u"VB-400"_s, 5}, {u"DL-100"_s, 0.75}},
         .bemerkung = invoiceText,
         .zahlungsziel = 14,
         .payments = {{0.60, 0.6, u"Abschlag"_s}, {0.66, 1.0, u"Restzahlung"_s}}},
        {.type = 3,
         .status = 1,
         .customer = 2,
         .when = 0.62,
         .lines = {{u"VB-400"_s, 20}, {u"LM-600"_s, 2.5}, {u"VB-420"_s, 3}},
         .bemerkung = u"Wir liefern Ihnen heute:"_s},
        {.type = 2,
         .status = 1,
         .customer = 6,
         .when = 0.70,
         .lines = {{u"HW-250"_s, 1}, {u"KB-300"_s, 85}, {u"DL-100"_s, 4}},
         .bemerkung = u"Vielen Dank für Ihren Auftrag, den wir wie folgt bestätigen:"_s,
         .zahlungsziel = 14},
        // 16: an invoice to Switzerland, VAT-free export, still a draft.
        {.type = 4,
         .status = 0,
         .customer = 9,
         .when = 0.75,
         .lines = {{u"DL-120"_s, 5}, {u"BU-510"_s, 3}},
         .ustFreiAusland = true,
         .bemerkung = invoiceText,
         .zahlungsziel = 30},
        {.type = 1,
         .status = 0,
         .customer = 11,
         .when = 0.80,
         .lines = {{u"DL-170"_s, 6}, {u"BU-510"_s, 4}, {u"LM-610"_s, 1.237}},
         .bemerkung = offerText,
         .zahlungsziel = 14},
        // 18: a reminder for the partly paid invoice 10, not yet sent.
        {.type = 5,
         .status = 0,
         .when = 0.85,
         .carriedFrom = 10,
         .bemerkung = u"Bitte begleichen Sie den noch offenen Restbetrag."_s,
         .mahnungsNr = u"1"_s,
         .mahngebuehr = 2.50,
         .mahnfrist = 14},
        {.type = 6,
         .status = 2,
         .customer = 0,
         .when = 0.88,
         .lines = {{u"DL-140"_s, 1}},
         .bemerkung = u"Wie besprochen schreiben wir Ihnen gut:"_s},
        {.type = 4,
         .status = 0,
         .customer = 10,
         .when = 0.92,
         .lines = {{u"DL-100"_s, 0.5}, {u"LM-600"_s, 1.237}, {u"HW-220"_s, 1}},
         .bemerkung = invoiceText,
         .zahlungsziel = 14},
        {.type = 3,
         .status = 0,
         .customer = 1,
         .when = 0.96,
         .lines = {{u"HW-210"_s, 1}, {u"VB-420"_s, 2}},
         .bemerkung = u"Wir liefern Ihnen heute:"_s},
    };
}

// The demo period runs from the first of January of last year to today.
class DemoCalendar
{
public:
    // m_start is declared before m_days, so it is set first, which the day count depends on.
    DemoCalendar()
        : m_start(QDate::currentDate().year() - 1, 1, 1)
        , m_days(m_start.daysTo(QDate::currentDate()))
    {}
    // A fraction maps linearly onto the period, rounded to whole days. With 400 days, 0.25 gives
    // the start plus 100 days; 0 is the first of January and 1 is today.
    QDate at(double when) const { return m_start.addDays(qRound64(when * double(m_days))); }

private:
    QDate m_start;
    qint64 m_days;
};

// A document as built, with its lines, kept so that later plans can copy it.
struct BuiltDocument
{
    DemoDocument document;
    std::vector<DemoLine> lines;
};

class DemoDataFiller
{
public:
    // The lookups are read once here, before any row is written.
    explicit DemoDataFiller(Database &db)
        : m_db(db)
        , m_lookups(DemoLookups::read(db))
        , m_writer(db)
    {}

    void run()
    {
        // Taken by copy so that the postal address can be filled in. The completed customer is
        // kept in m_customers, which buildDocument indexes with plan.customer.
        for (DemoCustomer customer : demoCustomers()) {
            customer.postanschrift = DemoRules::postalAddress(customer, m_lookups.anrede.value(customer.idAnrede));
            m_writer.insertCustomer(customer);
            m_customers.push_back(customer);
        }
        for (const DemoArticle &article : demoArticles()) {
            m_writer.insertArticle(article);
            // Keyed by article number; a second article with the same number would replace the
            // first.
            m_articles.insert(article.artikelnummer, article);
        }
        // Numbering continues from the database's last invoice number, and only fresh documents
        // draw from it.
        qint64 counter = m_lookups.letzteRechnungsnummer;
        std::vector<BuiltDocument> built;
        for (const DocumentPlan &plan : demoDocuments()) {
            // Each document is written as soon as it is built, and built keeps every earlier one
            // for carriedFrom.
            built.push_back(buildDocument(plan, built, counter));
            writeDocument(plan, built.back());
        }
        // Storing the counter lets numbers created later in the program follow the sample
        // documents.
        m_db.execute(u"UPDATE tblSettings SET LetzteRechnungsnummer = ? WHERE ID = 1"_s, {counter});
    }

private:
    BuiltDocument buildDocument(const DocumentPlan &plan, const std::vector<BuiltDocument> &built,
                                qint64 &counter) const
    {
        BuiltDocument result;
        DemoDocument &doc = result.document;
        const QString typeName = m_lookups.vorgangsart.value(plan.type);
        if (plan.carriedFrom >= 0) {
            // Carrying forward copies the source with its lines and keeps the number apart from the prefix.
            const BuiltDocument &source = built.at(plan.carriedFrom);
            // The copy takes over the customer, VAT exemption, payment term, remark and number,
            // and the lines keep their source dates and positions.
            doc = source.document;
            result.lines = source.lines;
            // The new number is derived from the source's number and this type's name.
            doc.nummer = DemoRules::carriedForwardNumber(typeName, source.document.nummer);
        } else {
            const DemoCustomer &customer = m_customers.at(plan.customer);
            doc.kunde = customer;
            doc.kdAnrede = m_lookups.anrede.value(customer.idAnrede);
            doc.ustFreiEU = plan.ustFreiEU;
            doc.ustFreiAusland = plan.ustFreiAusland;
            doc.zahlungsziel = plan.zahlungsziel;
            // The counter is raised before use, so the first fresh document gets the stored number
            // plus 1; the year comes from the document's own date.
            doc.nummer = DemoRules::documentNumber(typeName, m_calendar.at(plan.when).year(), ++counter);
            int posNr = 0;
            // Positions count 10, 20, 30, and every line takes the document's date.
            for (const LinePlan &linePlan : plan.lines)
                result.lines.push_back(lineFromArticle(linePlan, posNr += 10, m_calendar.at(plan.when)));
        }
        // These fields are set on fresh and copied documents alike and override what the source
        // had.
        doc.idVorgangsart = plan.type;
        doc.vorgangsart = typeName;
        doc.idStatus = plan.status;
        // value_or(0) lets a missing status and status 0 both give an empty name.
        doc.status = plan.status.value_or(0) > 0 ? m_lookups.status.value(*plan.status) : QString();
        doc.datum = m_calendar.at(plan.when);
        // An empty remark in the plan keeps the remark copied from the source.
        if (!plan.bemerkung.isEmpty())
            doc.bemerkung = plan.bemerkung;
        // If both flags are set, the export text wins because it is assigned last; with neither, a
        // copied document keeps its source's text.
        if (doc.ustFreiEU)
            doc.ustInfo = m_lookups.ustFreiEUInfotext;
        if (doc.ustFreiAusland)
            doc.ustInfo = m_lookups.ustFreiAuslandInfotext;
        if (plan.type == 5) {
            // A reminder quotes the number and date of the document it was carried from, then its
            // grace period. %1 and %2 are filled by the first arg and %3 by the second.
            const DemoDocument &invoice = built.at(plan.carriedFrom).document;
            doc.mahnungsNr = plan.mahnungsNr;
            doc.mahnungsdatum = doc.datum;
            doc.mahnungstext = u"Sicher ist Ihnen entgangen, dass unsere Rechnung %1 vom %2 noch nicht vollständig "
                               "beglichen ist. Bitte überweisen Sie den offenen Betrag innerhalb von %3 Tagen."_s
                                   .arg(invoice.nummer, invoice.datum.toString(u"dd.MM.yyyy"_s))
                                   .arg(plan.mahnfrist);
            doc.mahngebuehr = plan.mahngebuehr;
            doc.mahnfrist = plan.mahnfrist;
        }
        const bool exempt = doc.ustFreiEU || doc.ustFreiAusland;
        // Lines are worked out again for every document, so a copy's amounts follow its own
        // exemption and not the source's stored amounts.
        for (DemoLine &line : result.lines)
            DemoRules::calcLine(line, exempt, m_lookups.defaultUstSatz);
        DemoRules::calcTotals(doc, result.lines);
        return result;
    }

    DemoLine lineFromArticle(const LinePlan &plan, int posNr, const QDate &datum) const
    {
        const auto found = m_articles.constFind(plan.artNr);
        // Throwing leaves FillDemoData before its commit is reached.
        if (found == m_articles.cend())
            throw DatabaseError(u"Beispieldaten: Artikel %1 fehlt."_s.arg(plan.artNr));
        const DemoArticle &article = *found;
        DemoLine line;
        line.posNr = posNr;
        line.posDatum = datum;
        line.artNr = article.artikelnummer;
        line.bez = article.bezeichnung;
        line.beschr = article.beschreibung;
        line.freifeld = article.freifeld;
        // The unit name and VAT rate come from the lookup tables by the article's IDs.
        line.einheit = m_lookups.einheit.value(article.idEinheit);
        line.menge = plan.menge;
        line.ep = article.vk1;
        line.ustSatz = m_lookups.ustSatz.value(article.idUst);
        return line;
    }

    void writeDocument(const DocumentPlan &plan, const BuiltDocument &built)
    {
        // The document row goes in first because its ID ties the lines and payments to it.
        const qint64 id = m_writer.insertDocument(built.document);
        for (const DemoLine &line : built.lines)
            m_writer.insertLine(id, line);
        // Payments are based on the gross amount as DemoRules::typedAmount gives it, and paid adds
        // up the amounts as written, so a share of 1 settles exactly what is left.
        const double due = DemoRules::typedAmount(built.document.brutto);
        double paid = 0.0;
        for (const PaymentPlan &payment : plan.payments) {
            // A single share below 1, such as 0.5 on plan 10, leaves the rest of the document
            // unpaid.
            const double amount =
                payment.share >= 1.0 ? DemoRules::typedAmount(due - paid) : DemoRules::typedAmount(due * payment.share);
            // Each payment gets its own date from the calendar; plan 3 is dated at 0.08 and its
            // payment at 0.12.
            m_writer.insertPayment(id, m_calendar.at(payment.when), amount, payment.bemerkung);
            paid += amount;
        }
    }

    // Used only for the final settings update; all other rows go through m_writer.
    Database &m_db;
    DemoLookups m_lookups;
    DemoRowWriter m_writer;
    DemoCalendar m_calendar;
    std::vector<DemoCustomer> m_customers;
    QHash<QString, DemoArticle> m_articles;
};

} // namespace

void FillDemoData(Database &db)
{
    // All rows are written in one transaction, which is committed only after the whole fill has
    // finished.
    Transaction transaction(db);
    // Checked before any sample row is written.
    ensureNoBusinessData(db);
    DemoDataFiller(db).run();
    transaction.commit();
}
