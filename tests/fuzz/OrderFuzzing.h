#pragma once

#include "DataStoreFixture.h"
#include "imports/OrderImportPlan.h"

#include <cstdint>
#include <cstdlib>

// The order import reading both files and checking them against the database, with one file the
// fuzzer's input and the other a sound file of the kind a shop writes.
class OrderFuzzing
{
public:
    enum class Fuzzed { CustomerFile, ArticleFile };

    explicit OrderFuzzing(Fuzzed fuzzed)
        : m_fuzzed(fuzzed)
    {
        if (!m_store.isOpen())
            std::abort();
        // Articles the sound article file orders, so that its lines are found in the table.
        m_store.dm().db.execute(QStringLiteral("INSERT INTO tblArtikel (Artikelnummer, Artikelbezeichnung) VALUES "
                                               "('A-100', 'Schraube'), ('B,7', 'Dübel')"));
        m_customerFile = m_store.sandbox().writeFile(
            QStringLiteral("kunde.txt"), QByteArrayLiteral("Firma: Muster GmbH\r\nAnrede: Herr\r\n"
                                                           "Vorname: Max\r\nNachname: Muster\r\n"
                                                           "Strasse: Weg 1\r\nPLZ: 12345\r\nOrt: Bonn\r\n"));
        m_articleFile = m_store.sandbox().writeFile(QStringLiteral("artikel.txt"),
                                                    QByteArrayLiteral("2|A-100|1.50|x|19\r\n1|B.7|3|x|7\r\n"));
    }

    void run(const uint8_t *data, size_t size)
    {
        const QString fuzzedFile = m_store.sandbox().writeFile(
            m_fuzzed == Fuzzed::CustomerFile ? QStringLiteral("kunde-fuzz.txt") : QStringLiteral("artikel-fuzz.txt"),
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        if (fuzzedFile.isEmpty())
            std::abort();
        OrderImportPlan plan;
        QString error;
        const bool read = m_fuzzed == Fuzzed::CustomerFile
                              ? ReadOrderImport(m_store.dm(), fuzzedFile, m_articleFile, &plan, &error)
                              : ReadOrderImport(m_store.dm(), m_customerFile, fuzzedFile, &plan, &error);
        // Refused files say why.
        if (!read && error.isEmpty())
            std::abort();
    }

private:
    Fuzzed m_fuzzed;
    DataStoreFixture m_store;
    QString m_customerFile;
    QString m_articleFile;
};
