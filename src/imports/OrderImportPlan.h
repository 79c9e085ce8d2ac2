#pragma once

#include "OrderFiles.h"

#include <QList>
#include <QString>
#include <array>

class Dataset;
class Tdm;

// An ordered article with what the articles table says of it.
struct OrderArticle
{
    OrderArticleLine ordered;
    // The article number is in the articles table, letter case included.
    bool found = false;
    QString bezeichnung;
    QString beschreibung;
    QString einheit;
    std::array<QString, 5> freifeld;
};

// Everything the order import creates, read and checked before anything is created.
struct OrderImportPlan
{
    OrderCustomer customer;
    QList<OrderArticle> articles;
};

// Reads both order files whole (UTF-8 or Windows-1252, decided from the bytes) and checks them
// against the database: every salutation line names a salutation of the table, every article line
// is complete with numbers where numbers belong, and every value fits the field it goes into.
// Article numbers that are not in the table are no fault: the import says so and skips the line.
// False with a German message naming the file and the line; nothing is written either way.
bool ReadOrderImport(Tdm &dm, const QString &customerFile, const QString &articleFile, OrderImportPlan *plan,
                     QString *error);

// The question whether the buyer becomes a customer: Soll der Kunde "Firma - Vorname Nachname" ...
QString OrderCustomerQuestion(const OrderCustomer &customer);

// The buyer into the customer being edited: company, salutation key, names, address, e-mail and phone.
void WriteOrderCustomer(Dataset &kunden, const OrderCustomer &customer);
// The invoice being edited: type invoice, a fresh number of that type, 14 days to pay and the buyer
// as the document's customer (the salutation as the file writes it).
void WriteOrderInvoice(Tdm &dm, const OrderCustomer &customer);
// The article into the line item being edited: its texts and unit from the articles table, quantity,
// price and rate from the order.
void WriteOrderLine(Tdm &dm, const OrderArticle &article);
