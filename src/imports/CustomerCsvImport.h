#pragma once

#include "TextFileDecoder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class Tdm;
struct CsvRecord;
struct CsvError;

// Adds customers from a semicolon-separated file whose first line names the columns: the twenty
// customer fields from "Firma" to "KdUstID", in any order and letter case; a column the header does
// not name reads empty. Text values are cut to 80 characters; "IDAnrede" is a whole number, stored
// without checking the salutation table. Every new customer gets its postal address, built by the
// same rule as on the customers screen.
//
// The file is read and checked whole before anything is written, and the customers are added in one
// transaction: a fault anywhere (an unknown column, a value that is not a number or too long for its
// field, an unclosed quote, a database error, a cancel) adds nothing, and the message names the line
// and the column.
class CustomerCsvImport
{
public:
    // How many records are stored so far, of how many, after every CustomerRowWriter::BatchRows
    // records and at the end; false stops the import, which then adds nothing.
    using Progress = std::function<bool(int done, int total)>;
    enum class Result { Imported, Cancelled, Failed };

    // The columns the file may name, in the order the prompt shows them.
    static const QStringList &columnNames();
    // Text columns keep at most this many characters.
    static constexpr int TextLength = 80;

    explicit CustomerCsvImport(Tdm &dm);

    // Reads and checks the file. False with a German message naming the file, the line and the column.
    bool load(const QString &path, QString *error);
    // The same for bytes already read; `path` only names the file in messages.
    bool loadBytes(const QByteArray &bytes, const QString &path, QString *error);

    // False for a file without even a header line.
    bool hasHeader() const { return m_hasHeader; }
    // The records after the header.
    int recordCount() const { return m_recordCount; }
    TextFileDecoder::Encoding encoding() const { return m_encoding; }

    // Adds every record as a customer in one transaction and reads the customers list again.
    // Failed: `error` says why and names the line.
    Result run(const Progress &progress, QString *error);

private:
    struct Values;
    bool loadText(TextFileDecoder::DecodedText decoded, const QString &path, QString *error);
    bool readHeader(const CsvRecord &header, CsvError *error);
    bool convert(const CsvRecord &record, Values &values, CsvError *error) const;
    QString failure(const CsvError &error) const;
    QString failure(const QString &reason) const;
    QString columnLabel(int field) const;
    QHash<int, QString> salutations() const;
    // The values of a new customer row in the order of columnNames(), its postal address last.
    static QVariantList rowValues(const Values &values, const QHash<int, QString> &anreden);

    Tdm &m_dm;
    QString m_path;
    QString m_text;
    TextFileDecoder::Encoding m_encoding = TextFileDecoder::Encoding::Utf8;
    bool m_hasHeader = false;
    int m_recordCount = 0;
    // For each column of the file: the customer field it fills, and its name as the file writes it.
    QList<int> m_fieldOfColumn;
    QStringList m_headerNames;
    // The longest value each customer field takes (0: no limit).
    QList<int> m_limits;
};
