/*
 * Sets up a German-locale test environment whose program folder points into a sandbox, opens a Tdm
 * data store there with a fixed today of 15 March 2024, and offers helpers that put rows straight
 * into its tables with SQL. Tests construct it, check opened(), seed rows with addInvoice or
 * insert, then call reopenOn so the data store's cursors see rows written behind their back. The
 * static PDF helpers run external command-line tools on produced files, so tests can skip text
 * checks where those tools are absent. Destruction drops the data store before clearing the
 * location overrides.
 */
#pragma once

#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "datastore/Tdm.h"
#include "support/AppLocation.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

// A data store on a fresh database in a sandbox, with helpers that store
// customers, articles, documents, line items and payments in one statement each.
class PrintFixture
{
public:
    PrintFixture()
    {
        // The program writes numbers and dates as a German user sees them.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Must come before the Tdm is constructed, so that any location lookup it makes already
        // sees the sandbox folder; the second argument is passed empty.
        SetLocationOverridesForTesting(m_sandbox.folder(QStringLiteral("programm")) + u'/', QString());
        m_dm = std::make_unique<Tdm>(false);
        // Only the Opened result counts; any other result leaves m_opened false, and tests verify
        // opened() before touching the store.
        m_opened = m_dm->DataModuleCreate() == Tdm::CreateResult::Opened;
        // A fixed today makes any date the program derives from today repeatable from run to run.
        m_dm->today = [] {
            return QDate(2024, 3, 15);
        };
    }
    ~PrintFixture()
    {
        // The data store is released before the overrides are cleared, so it never outlives the
        // sandbox paths it was opened with.
        m_dm.reset();
        ClearLocationOverridesForTesting();
    }

    bool opened() const { return m_opened; }
    Tdm &dm() { return *m_dm; }
    TestSandbox &sandbox() { return m_sandbox; }
    ScriptedDialogService &dialogs() { return m_dialogs.service(); }

    // Builds one parameterized INSERT from the map in its key order: keys become column names and
    // each value is bound to a ?, so {a: 1, b: 2} gives INSERT INTO t (a, b) VALUES (?, ?) with
    // binds 1, 2. Table and column names go into the SQL text unbound, so only fixed names belong
    // there. Returns last_insert_rowid() from the same connection.
    qint64 insert(const QString &table, const QVariantMap &values)
    {
        QStringList names, marks;
        QVariantList binds;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names.append(it.key());
            marks.append(QStringLiteral("?"));
            binds.append(it.value());
        }
        m_dm->db.execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u", "), marks.join(u", ")), binds);
        return m_dm->db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    // An invoice to Müller GmbH with the given line items (text, quantity, price, rate).
    struct Line
    {
        QString text;
        double menge;
        double ep;
        // A percentage: 19 means 19 %, divided by 100 in addInvoice.
        double satz;
    };
    // Stores the header, then one item per line numbered from 1, then writes the sums back into
    // the header. For lines {3, 80.0, 19} and {1, 10.0, 19}: nets 240 and 10, VAT 45.6 and 1.9, so
    // netto 250, ust 47.5 and gross 297.5. type defaults to 4 and status to 0, an unbooked
    // invoice.
    int addInvoice(const QString &number, const QList<Line> &lines, int type = 4, int status = 0)
    {
        const int id =
            int(insert(QStringLiteral("tblVorgang"),
                       {{QStringLiteral("VorgangsIDVorgangsart"), type},
                        {QStringLiteral("VorgangsIDStatus"), status},
                        {QStringLiteral("Vorgangsart"), QStringLiteral("Rechnung")},
                        {QStringLiteral("Vorgangsnummer"), number},
                        {QStringLiteral("Vorgangsdatum"), QStringLiteral("2024-03-14")},
                        {QStringLiteral("VorgangsZahlungsziel"), 14},
                        {QStringLiteral("VorgangsKdFirma"), QStringLiteral("Müller GmbH")},
                        {QStringLiteral("VorgangsKdName"), QStringLiteral("Müller")},
                        {QStringLiteral("VorgangsKdPostanschrift"),
                         QStringLiteral("Müller GmbH\r\nHerrn Hans Müller\r\nLindenweg 7\r\n80331 München")}}));
        double netto = 0, ust = 0;
        int pos = 1;
        for (const Line &line : lines) {
            const double net = line.menge * line.ep;
            const double vat = net * line.satz / 100.0;
            netto += net;
            ust += vat;
            // Elements of a braced list are evaluated in order, so ArtPosNr takes pos before the
            // increment and ArtNr's pos - 1 names that same number, giving A-1, A-2 and so on.
            insert(QStringLiteral("tblVorgangsArtikel"),
                   {{QStringLiteral("IDVorgang"), id},
                    {QStringLiteral("ArtPosNr"), pos++},
                    {QStringLiteral("ArtNr"), QStringLiteral("A-%1").arg(pos - 1)},
                    {QStringLiteral("ArtBez"), line.text},
                    {QStringLiteral("ArtEinh"), QStringLiteral("Stück")},
                    {QStringLiteral("ArtMenge"), line.menge},
                    {QStringLiteral("ArtEP"), line.ep},
                    {QStringLiteral("ArtUstSatz"), line.satz},
                    {QStringLiteral("ArtGBNetto"), net},
                    {QStringLiteral("ArtUst"), vat},
                    {QStringLiteral("ArtGBBrutto"), net + vat}});
        }
        // The sums are written only after all items, so the header totals match the stored items;
        // an invoice with no lines gets zeros.
        m_dm->db.execute(QStringLiteral("UPDATE tblVorgang SET VorgangsNettosumme = ?, VorgangsUSt = ?, "
                                        "VorgangsBrutto = ? WHERE IDVorgang = ?"),
                         {netto, ust, netto + ust, id});
        return id;
    }

    // Reads every cursor again and stands the documents cursor on the document.
    void reopenOn(int idVorgang)
    {
        // Deactivating and then activating makes every cursor read the database again, picking up
        // rows that insert and addInvoice wrote through plain SQL.
        m_dm->SetAllActive(false);
        m_dm->SetAllActive(true);
        // Zero or a negative id only refreshes, without locating any row.
        if (idVorgang > 0)
            m_dm->tblVorgang.locate(QStringLiteral("IDVorgang"), idVorgang);
    }

    // Stores the text as UTF-8 under the sandbox's vorlagen folder and returns the path writeFile
    // reports.
    QString writeTemplate(const QString &name, const QString &text)
    {
        return m_sandbox.writeFile(QStringLiteral("vorlagen/") + name, text.toUtf8());
    }

    // The text of a PDF as poppler reads it, layout kept; empty when pdftotext is missing.
    static QString pdfText(const QString &pdf)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // A process that does not finish within 30 seconds, or does not start at all, yields an
        // empty string, the same as empty output.
        if (!process.waitForFinished(30000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // Returns pdfinfo's report on the file, which tests search for the page size; empty under the
    // same conditions as pdfText.
    static QString pdfInfo(const QString &pdf)
    {
        QProcess process;
        process.start(QStringLiteral("pdfinfo"), {pdf});
        if (!process.waitForFinished(30000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // Only pdftotext is looked up on the search path; callers also run pdfInfo under this one
    // check.
    static bool havePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

private:
    TestSandbox m_sandbox;
    // dialogs() hands out this scope's service, so queued answers and recorded questions live
    // exactly as long as the fixture.
    ScriptedDialogScope m_dialogs;
    // Declared after the sandbox, so even without the explicit reset the data store would be
    // destroyed before the sandbox.
    std::unique_ptr<Tdm> m_dm;
    bool m_opened = false;
};
