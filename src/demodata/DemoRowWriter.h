#pragma once

#include "DemoRows.h"

#include <QSqlQuery>
#include <QVariant>

class Database;

// Writes demo and generated rows through prepared statements that are prepared once and executed
// for every row, so that large data sets go in quickly. The caller holds the transaction.
class DemoRowWriter
{
public:
    explicit DemoRowWriter(Database &db);

    qint64 insertCustomer(const DemoCustomer &customer);
    qint64 insertArticle(const DemoArticle &article);
    qint64 insertDocument(const DemoDocument &document);
    void insertLine(qint64 idVorgang, const DemoLine &line);
    void insertPayment(qint64 idVorgang, const QDate &datum, double betrag, const QString &bemerkung);

private:
    Database &m_db;
    QSqlQuery m_customer;
    QSqlQuery m_article;
    QSqlQuery m_document;
    QSqlQuery m_line;
    QSqlQuery m_payment;
};
