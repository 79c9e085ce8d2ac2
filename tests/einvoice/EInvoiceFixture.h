#pragma once

#include "PrintFixture.h"
#include "documents/DocumentRecalculation.h"
#include "printing/CompanyData.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

// One line item of a test document: text, quantity, net unit price, rate, unit.
struct CaseLine
{
    QString text;
    double menge = 1;
    double ep = 0;
    double satz = 19;
    QString einheit = QStringLiteral("Stück");
    QString beschreibung = {};
};

// A document as a user would have entered it; the program computes its amounts.
struct CaseDocument
{
    QString number;
    int type = 4;
    QList<CaseLine> lines;
    bool euFree = false;
    bool auslandFree = false;
    // Document fields that differ from the standard customer (Müller GmbH in München).
    QVariantMap fields = {};
};

// A data store with the sample company and helpers that enter documents the way the program
// stores them (line items, then the full recalculation), and run the official checks.
class EInvoiceFixture : public PrintFixture
{
public:
    EInvoiceFixture() { CompanyData::save(dm().db, CompanyData::demo()); }

    int addDocument(const CaseDocument &document)
    {
        QVariantMap fields = {
            {QStringLiteral("VorgangsIDVorgangsart"), document.type},
            {QStringLiteral("Vorgangsnummer"), document.number},
            {QStringLiteral("Vorgangsdatum"), QStringLiteral("2024-03-14")},
            {QStringLiteral("VorgangsZahlungsziel"), 14},
            {QStringLiteral("VorgangsUstFreiEU"), document.euFree},
            {QStringLiteral("VorgangsUstFreiAusland"), document.auslandFree},
            {QStringLiteral("VorgangsKdFirma"), QStringLiteral("Müller GmbH")},
            {QStringLiteral("VorgangsKdVorname"), QStringLiteral("Hans")},
            {QStringLiteral("VorgangsKdName"), QStringLiteral("Müller")},
            {QStringLiteral("VorgangsKdStrasse"), QStringLiteral("Lindenweg 7")},
            {QStringLiteral("VorgangsKdPLZ"), QStringLiteral("80331")},
            {QStringLiteral("VorgangsKdOrt"), QStringLiteral("München")},
            {QStringLiteral("VorgangsKdLand"), QStringLiteral("D")},
            {QStringLiteral("VorgangsKdEmail"), QStringLiteral("einkauf@mueller.example")},
            {QStringLiteral("VorgangsKdPostanschrift"),
             QStringLiteral("Müller GmbH\r\nHerrn Hans Müller\r\nLindenweg 7\r\n80331 München")},
        };
        for (auto it = document.fields.cbegin(); it != document.fields.cend(); ++it)
            fields.insert(it.key(), it.value());
        const int id = int(insert(QStringLiteral("tblVorgang"), fields));
        int position = 10;
        for (const CaseLine &line : document.lines) {
            insert(QStringLiteral("tblVorgangsArtikel"),
                   {{QStringLiteral("IDVorgang"), id},
                    {QStringLiteral("ArtPosNr"), position},
                    {QStringLiteral("ArtNr"), QStringLiteral("A-%1").arg(position)},
                    {QStringLiteral("ArtBez"), line.text},
                    {QStringLiteral("ArtBeschr"), line.beschreibung},
                    {QStringLiteral("ArtEinh"), line.einheit},
                    {QStringLiteral("ArtMenge"), line.menge},
                    {QStringLiteral("ArtEP"), line.ep},
                    {QStringLiteral("ArtUstSatz"), line.satz}});
            position += 10;
        }
        reopenOn(id);
        RecalcVorgang(dm(), id);
        return id;
    }

    // The official validator beside the work tree; empty when it is not there.
    static QString validator()
    {
        const QString path = QStringLiteral(BELVARO_EINVOICE_VALIDATOR);
        return QFileInfo(path).isExecutable() ? path : QString();
    }

    // Runs the validator over the files at once (each start of its Java costs seconds) and
    // returns its machine-readable lines; the exit code goes to *exitCode.
    static QStringList validate(const QStringList &files, int *exitCode)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Its helper is compiled once into the build folder, not into each test's home.
        environment.insert(QStringLiteral("EINVOICE_CACHE"), QStringLiteral(BELVARO_EINVOICE_CACHE));
        process.setProcessEnvironment(environment);
        process.start(validator(), QStringList{QStringLiteral("--tsv")} + files);
        if (!process.waitForFinished(600000)) {
            *exitCode = -1;
            return {};
        }
        *exitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // A program's standard output, or empty when it cannot be run.
    static QByteArray output(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return process.readAllStandardOutput();
    }
};
