#pragma once

#include <QDate>
#include <QtGlobal>

class Database;

// How many rows of each kind the generator writes.
struct DataSize
{
    int documents = 0;
    int lineItems = 0;
    int customers = 0;
    int articles = 0;

    static DataSize small() { return {10'000, 40'000, 2'000, 500}; }
    static DataSize large() { return {200'000, 1'000'000, 50'000, 5'000}; }
};

struct GeneratorOptions
{
    DataSize size;
    quint32 seed = 1;
    // Documents are dated over the twenty years up to this day; numbers carry the year of their date.
    QDate lastDate;
};

// Fills a new, empty database with realistic German business data of a chosen size for the
// benchmarks: customers, articles, documents of every type and status with line items, and payments
// for part of the booked invoices. The same options always give the same rows. Everything is written
// in one transaction through the normal tables, so the search indexes stay in step.
class DataGenerator
{
public:
    DataGenerator(Database &db, const GeneratorOptions &options);
    void run();

private:
    Database &m_db;
    GeneratorOptions m_options;
};
