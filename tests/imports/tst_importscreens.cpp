/*
 * Drives the real main window through MainWindowHarness, whose scripted dialog service records
 * every message box and answers questions from a queue, to test the customer CSV import and the
 * order import. The CSV tests open the customers screen with its file chooser replaced, press the
 * import button, then check the recorded dialogs and the table contents. The order tests seed
 * three articles, request the import and then activate the window again, because the import runs
 * on activation. Most tests take a snapshot of all database rows first and compare it afterwards,
 * so a refused or cancelled import must leave nothing behind.
 */
#include "CommitFailure.h"
#include "ImportFixture.h"
#include "MainWindowHarness.h"
#include "documents/unitFrameVorgang.h"
#include "masterdata/unitFrameKunden.h"
#include "printing/Report.h"
#include "printing/ReportLayout.h"
#include "printing/unitPreview.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = ScriptedDialogService::Kind;
// Lets Kind be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Kind)

// The imports as a user meets them: the customer CSV import from the customers screen, and the
// order import that the main window runs at its first activation.
class TestImportScreens : public QObject
{
    Q_OBJECT
private slots:
    void csvImportAddsTheCustomers();
    void csvImportEndsEarly_data();
    void csvImportEndsEarly();
    void csvImportCancelledInTheProgressDialog();

    void orderBecomesAnInvoice_data();
    void orderBecomesAnInvoice();
    void orderWithoutFiles();
    void orderNotWanted();
    void faultyOrderCreatesNothing_data();
    void faultyOrderCreatesNothing();
    void failedStoreTakesBackTheWholeOrder();
    void everyRunDrawsItsOwnNumber();

private:
    // Starts the program on an empty database with the customers screen shown and the CSV file
    // chooser giving `file`.
    bool startCsv(MainWindowHarness &h, const QString &file);
    // Starts the program on an empty database holding the articles of the order fixtures.
    bool startOrder(MainWindowHarness &h);
    // Asks for the order import and activates the window again, as a start with the files would.
    void runOrder(MainWindowHarness &h, const QString &customerFile, const QString &articleFile);
    // Another window becomes active, then the main window again.
    void activateAgain(MainWindowHarness &h);
    // Appends table to a fixed SELECT, so callers may pass a table with a WHERE clause or a
    // parenthesised subquery, as the tests below do.
    int count(MainWindowHarness &h, const QString &table)
    {
        return h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
};

bool TestImportScreens::startCsv(MainWindowHarness &h, const QString &file)
{
    if (!h.start())
        return false;
    // The chooser returns the given path without showing a dialog; an empty path is how the
    // no-file case is driven.
    h.window().frameKunden()->setCsvFileChooser([file] { return file; });
    return h.click(QStringLiteral("&Kunden"));
}

bool TestImportScreens::startOrder(MainWindowHarness &h)
{
    if (!h.start())
        return false;
    // Three articles whose numbers differ only by a trailing digit or by a comma, so an order line
    // picks up the right article only if its number is matched exactly.
    h.dm().db.execute(QStringLiteral(
        "INSERT INTO tblArtikel (Artikelnummer, Artikelbezeichnung, Artikelbeschreibung, IDEinheit, VK1, IDUst) "
        "VALUES ('A-1000', 'Großpack', NULL, 1, 99, 1), ('A-100', 'Kugelschreiber', 'blau', 1, 2.5, 1), "
        "('A,100', 'Mine', NULL, 1, 1, 1)"));
    // Refreshes the article dataset so that it reflects the rows inserted directly with SQL.
    h.dm().tblArtikel.refresh();
    return true;
}

void TestImportScreens::runOrder(MainWindowHarness &h, const QString &customerFile, const QString &articleFile)
{
    h.window().requestOrderImport(customerFile, articleFile);
    activateAgain(h);
    // The activation must clear the pending flag, which shows that the import ran during this call
    // rather than waiting for a later one.
    QVERIFY(!h.window().isOrderImportPending());
}

void TestImportScreens::activateAgain(MainWindowHarness &h)
{
    // A throwaway window takes activation first, so activating the main window afterwards is a
    // real change of active window.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    h.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window()));
}

void TestImportScreens::csvImportAddsTheCustomers()
{
    MainWindowHarness h;
    QVERIFY(startCsv(h, ImportFixture::path(QStringLiteral("kunden_spalten.csv"))));
    // One Yes for the confirmation question; the two information boxes need no answer.
    h.dialogs().queueAnswer(AnswerYes);
    QVERIFY(h.click(QStringLiteral("&CSV-Import")));

    const QList<ScriptedDialogService::Call> &calls = h.dialogs().calls();
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.at(0).kind, Kind::Info);
    QCOMPARE(calls.at(0).caption, QStringLiteral("Hinweis"));
    // The header may wrap at its zero-width spaces; what shows is the text itself.
    QCOMPARE(QString(calls.at(0).text).remove(QChar(0x200B)),
             QStringLiteral("Bitte wählen Sie nachfolgend eine CSV-Datei aus. Die CSV-Datei muss den folgenden Aufbau "
                            "inkl. Feldnamen enthalten:\n\n\"Firma\";\"Abteilung\";\"IDAnrede\";\"Vorname\";\"Name\";"
                            "\"Strasse\";\"Land\";\"PLZ\";\"Ort\";\"Postfach\";\"Telefon\";\"Fax\";\"Email\";"
                            "\"Internet\";\"Freifeld1\";\"Freifeld2\";\"Freifeld3\";\"Freifeld4\";\"Freifeld5\";"
                            "\"KdUstID\"\n\nBitte beachten Sie auch, dass die zu importierenden Datensätze immer "
                            "hinzugefügt werden und keinerlei Datenabgleich stattfindet."));
    QCOMPARE(calls.at(1).kind, Kind::Ask);
    QCOMPARE(calls.at(1).text, QStringLiteral("Sollen die 5 Kundendatensätze hinzugefügt werden?"));
    QCOMPARE(calls.at(1).caption, QStringLiteral("Sicherheitsabfrage"));
    QCOMPARE(calls.at(1).buttons, int(AskYesNo));
    QCOMPARE(calls.at(2).kind, Kind::Info);
    QCOMPARE(calls.at(2).text, QStringLiteral("Import abgeschlossen"));

    QCOMPARE(count(h, QStringLiteral("tblKunden")), 5);
    // Every imported customer must come out with a postal address; none may be NULL or empty.
    QCOMPARE(count(h, QStringLiteral("tblKunden WHERE Postanschrift IS NULL OR Postanschrift = ''")), 0);
    // The list shows the new customers.
    QCOMPARE(h.dm().tblKunden.recordCount(), 5);
}

void TestImportScreens::csvImportEndsEarly_data()
{
    QTest::addColumn<QString>("file");
    // Answers queued for questions; an empty list means the run must end before any question is
    // asked, which unscriptedQuestions checks.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<Kind>("lastKind");
    QTest::addColumn<QString>("lastText");

    // An empty file name makes the chooser return nothing, and the run ends after the first
    // information box.
    QTest::addRow("no file chosen") << QString() << QList<int>{} << Kind::Info
                                    << QStringLiteral("Bitte wählen Sie nachfolgend eine CSV-Datei aus.");
    QTest::addRow("No to the question") << QStringLiteral("kunden_spalten.csv") << QList<int>{AnswerNo} << Kind::Ask
                                        << QStringLiteral("Sollen die 5 Kundendatensätze hinzugefügt werden?");
    QTest::addRow("header only") << QStringLiteral("kaputt_nurkopf.csv") << QList<int>{} << Kind::Info
                                 << QStringLiteral("Es sind keine Kundendatensätze in der gewählten Datei vorhanden.");
    QTest::addRow("empty file") << QStringLiteral("kaputt_leer.csv") << QList<int>{} << Kind::Info
                                << QStringLiteral("Es sind keine Kundendatensätze in der gewählten Datei vorhanden.");
    QTest::addRow("bad number") << QStringLiteral("kaputt_zahl.csv") << QList<int>{} << Kind::Error
                                << QStringLiteral("Zeile 3, Spalte \"IDAnrede\": \"zwei\" ist keine ganze Zahl.");
    QTest::addRow("unknown column") << QStringLiteral("kaputt_spalte.csv") << QList<int>{} << Kind::Error
                                    << QStringLiteral("Zeile 1, Spalte \"Telefax\"");
}

void TestImportScreens::csvImportEndsEarly()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, answers);
    QFETCH(Kind, lastKind);
    QFETCH(QString, lastText);
    MainWindowHarness h;
    // Fixture names become full paths, but the empty name stays empty so the chooser reports that
    // nothing was chosen.
    QVERIFY(startCsv(h, file.isEmpty() ? QString() : ImportFixture::path(file)));
    const QStringList before = ImportFixture::databaseRows(h.dm().db);
    for (int answer : answers)
        h.dialogs().queueAnswer(answer);
    QVERIFY(h.click(QStringLiteral("&CSV-Import")));
    // Only the last dialog is checked, as it marks the point where the import stopped.
    const ScriptedDialogService::Call &last = h.dialogs().calls().constLast();
    QCOMPARE(last.kind, lastKind);
    QVERIFY2(last.text.contains(lastText), qPrintable(last.text));
    // Zero questions without a queued answer: an import that ends early must ask nothing the row
    // did not script.
    QCOMPARE(h.dialogs().unscriptedQuestions(), 0);
    // Comparing all rows, not just the customers, catches partial writes to any table.
    QCOMPARE(ImportFixture::databaseRows(h.dm().db), before);
}

void TestImportScreens::csvImportCancelledInTheProgressDialog()
{
    MainWindowHarness h;
    QByteArray content = "Firma;Name;Ort\r\n";
    // 30000 data lines, so the run shows a progress dialog the timer can find before the import
    // ends.
    for (int i = 0; i < 30000; ++i)
        content += "Firma " + QByteArray::number(i) + ";Name " + QByteArray::number(i) + ";Ort\r\n";
    QVERIFY(startCsv(h, h.sandbox().writeFile(QStringLiteral("gross.csv"), content)));
    const QStringList before = ImportFixture::databaseRows(h.dm().db);
    h.dialogs().queueAnswer(AnswerYes);

    // The user presses "Abbrechen" as soon as the progress shows.
    bool pressed = false;
    QTimer watcher;
    // Polls every 20 ms while the button click is handled; it acts only when the active modal
    // widget is a visible progress dialog, and pressed prevents a second click.
    connect(&watcher, &QTimer::timeout, this, [&pressed] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (pressed || !progress || !progress->isVisible())
            return;
        // The cancel button is found by its text among the dialog's buttons.
        for (QPushButton *button : progress->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Abbrechen")) {
                QTest::mouseClick(button, Qt::LeftButton);
                pressed = true;
            }
        }
    });
    watcher.start(20);
    QVERIFY(h.click(QStringLiteral("&CSV-Import")));
    watcher.stop();

    // Fails if the import finished before the watcher ever found the dialog, instead of passing
    // without a cancel.
    QVERIFY(pressed);
    QCOMPARE(h.dialogs().calls().constLast().text,
             QStringLiteral("Der Import wurde abgebrochen; es wurde kein Kunde hinzugefügt."));
    QCOMPARE(ImportFixture::databaseRows(h.dm().db), before);
}

void TestImportScreens::orderBecomesAnInvoice_data()
{
    QTest::addColumn<int>("customerAnswer");
    QTest::addRow("buyer becomes a customer") << int(AnswerYes);
    QTest::addRow("No to the customer still makes the invoice") << int(AnswerNo);
}

void TestImportScreens::orderBecomesAnInvoice()
{
    QFETCH(int, customerAnswer);
    MainWindowHarness h;
    QVERIFY(startOrder(h));
    // The print dialog comes up at once; the user cancels it.
    QList<qint64> printedDocuments;
    // Records which invoice the cursor stands on each time the print dialog opens; returning false
    // cancels the printing.
    h.window().preview()->setPrintDialog([&h, &printedDocuments](QPrinter &) {
        printedDocuments.append(h.dm().tblVorgang.currentKey());
        return false;
    });
    // Answers in order: process the order, the customer question, then No to booking.
    h.dialogs().queueAnswer(AnswerYes);
    h.dialogs().queueAnswer(customerAnswer);
    h.dialogs().queueAnswer(AnswerNo); // not booked
    runOrder(h, ImportFixture::path(QStringLiteral("bestellung_kunde.txt")),
             ImportFixture::path(QStringLiteral("bestellung_artikel.txt")));

    const QList<ScriptedDialogService::Call> &calls = h.dialogs().calls();
    // Four dialogs: the processing question, the customer question, a message about the unknown
    // article number, and the booking question raised by printing.
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls.at(0).text, QStringLiteral("Soll die Bestellung automatisch verarbeitet werden?"));
    QCOMPARE(calls.at(0).caption, QStringLiteral("Belvaro"));
    QCOMPARE(
        calls.at(1).text,
        QStringLiteral("Soll der Kunde \"Muster GmbH - Max Mustermann\" als Kunde in den Stammdaten angelegt werden?"));
    QCOMPARE(calls.at(1).caption, QStringLiteral("Belvaro"));
    QCOMPARE(calls.at(2).kind, Kind::Message);
    // An unknown article number is reported as a message, not as a refusal; the invoice is still
    // made from the other lines.
    QCOMPARE(calls.at(2).text, QStringLiteral("Die Artikelnummer \"a-100\" wurde nicht gefunden."));
    // Printing offers the booking of the new invoice first.
    QCOMPARE(calls.at(3).text, QStringLiteral("Soll der aktuelle Vorgang verbucht werden?"));

    Database &db = h.dm().db;
    if (customerAnswer == AnswerYes) {
        QCOMPARE(count(h, QStringLiteral("tblKunden")), 1);
        QSqlQuery kunde = db.prepare(QStringLiteral("SELECT Firma, IDAnrede, Vorname, Name, Strasse, PLZ, Ort, Land, "
                                                    "Email, Telefon, Postanschrift FROM tblKunden"));
        db.exec(kunde);
        QVERIFY(kunde.next());
        const QStringList expected = {
            u"Muster GmbH"_s,
            u"1"_s,
            u"Max"_s,
            u"Mustermann"_s,
            u"Hauptstraße 1"_s,
            u"12345"_s,
            u"Berlin"_s,
            u"D"_s,
            u"max@muster.de"_s,
            u"030 123456"_s,
            u"Muster GmbH\r\nZ.Hd. Herrn Max Mustermann\r\nHauptstraße 1\r\n \r\nD-12345 Berlin\r\n"_s};
        // Columns are compared as text in the SELECT's order, including the assembled postal
        // address with its CRLF line breaks and its blank line.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(kunde.value(i).toString(), expected.at(i));
    } else {
        QCOMPARE(count(h, QStringLiteral("tblKunden")), 0);
    }

    // Exactly one invoice whatever the customer answer, so declining the customer skips only the
    // master-data record.
    QCOMPARE(count(h, QStringLiteral("tblVorgang")), 1);
    QSqlQuery vorgang = db.prepare(QStringLiteral(
        "SELECT IDVorgang, VorgangsIDVorgangsart, Vorgangsnummer, VorgangsZahlungsziel, VorgangsKdFirma, "
        "VorgangsKdAnrede, VorgangsKdName, VorgangsKdOrt, VorgangsKdPostanschrift, VorgangsNettosumme, VorgangsUSt, "
        "VorgangsBrutto, VorgangsIDStatus FROM tblVorgang"));
    db.exec(vorgang);
    QVERIFY(vorgang.next());
    QCOMPARE(vorgang.value(1).toInt(), 4);
    // The number must carry the RE prefix; its digits are left unchecked.
    QVERIFY(vorgang.value(2).toString().startsWith(QStringLiteral("RE")));
    QCOMPARE(vorgang.value(3).toInt(), 14);
    QCOMPARE(vorgang.value(4).toString(), QStringLiteral("Muster GmbH"));
    QCOMPARE(vorgang.value(5).toString(), QStringLiteral("Herr"));
    QCOMPARE(vorgang.value(6).toString(), QStringLiteral("Mustermann"));
    QCOMPARE(vorgang.value(7).toString(), QStringLiteral("Berlin"));
    QCOMPARE(vorgang.value(8).toString(),
             QStringLiteral("Muster GmbH\r\nZ.Hd. Herrn Max Mustermann\r\nHauptstraße 1\r\n \r\nD-12345 Berlin\r\n"));
    // 2 x 19,90 at 19 % and 3 x 1,50 at 7 %; the article's own price is not used.
    QCOMPARE(vorgang.value(9).toDouble(), 44.3);
    // Worked totals: 2 × 19.90 = 39.80 and 3 × 1.50 = 4.50 give a net of 44.30; tax is 39.80 ×
    // 0.19 = 7.562 plus 4.50 × 0.07 = 0.315, or 7.877; gross is 44.30 + 7.877 = 52.177, unrounded.
    QCOMPARE(vorgang.value(10).toDouble(), 7.877);
    QCOMPARE(vorgang.value(11).toDouble(), 52.177);
    QCOMPARE(vorgang.value(12).toInt(), 0);
    const qint64 idVorgang = vorgang.value(0).toLongLong();

    QSqlQuery lines = db.prepare(QStringLiteral(
        "SELECT IDVorgang, ArtPosNr, ArtNr, ArtBez, ArtBeschr, ArtEinh, ArtMenge, ArtEP, ArtUstSatz, ArtGBNetto "
        "FROM tblVorgangsArtikel ORDER BY ArtPosNr"));
    db.exec(lines);
    QStringList rows;
    while (lines.next()) {
        // Every line must belong to the invoice just read.
        QCOMPARE(lines.value(0).toLongLong(), idVorgang);
        QStringList row;
        // Columns 1 to 9, leaving out the IDVorgang checked above, joined with bars; the positions
        // step by 10.
        for (int i = 1; i < 10; ++i)
            row.append(lines.value(i).toString());
        rows.append(row.join(u'|'));
    }
    QCOMPARE(rows, QStringList({u"10|A-100|Kugelschreiber|blau|Stück|2|19.9|19|39.8"_s,
                                u"20|A,100|Mine||Stück|3|1.5|7|4.5"_s}));

    // Printed at once through the invoice's template, standing on the new invoice, nothing in edit.
    QCOMPARE(printedDocuments, QList<qint64>{idVorgang});
    TfrmPreview *preview = h.window().preview();
    QVERIFY(preview->isVisible());
    // The first preview page carries the invoice number read from the database, so the preview
    // shows this invoice's report.
    QVERIFY(preview->report()->layout()->pageText(0).contains(QStringLiteral("Rechnung Nr. ") +
                                                              vorgang.value(2).toString()));
    QCOMPARE(h.window().visibleScreen(), h.window().frameVorgang());
    // No dataset may be left in edit mode after the import, and no popup may remain open.
    for (const Dataset *cursor : {&h.dm().tblKunden, &h.dm().tblVorgang, &h.dm().tblVorgangsArtikel})
        QVERIFY2(!cursor->isEditing(), qPrintable(cursor->name()));
    QVERIFY(!QApplication::activePopupWidget());
}

void TestImportScreens::orderWithoutFiles()
{
    // /AUTO without /A: names an empty customer file.
    MainWindowHarness h;
    QVERIFY(startOrder(h));
    h.dialogs().queueAnswer(AnswerYes);
    // With an empty customer path, the Yes is followed by a not-found box that shows an empty pair
    // of quotes, and nothing else is asked.
    runOrder(h, QString(), ImportFixture::path(QStringLiteral("bestellung_artikel.txt")));
    QCOMPARE(h.dialogs().calls().size(), 2);
    QCOMPARE(h.dialogs().calls().at(1).kind, Kind::Info);
    QCOMPARE(h.dialogs().calls().at(1).text, QStringLiteral("Die Bestelldateien \"\" wurde nicht gefunden."));
    QCOMPARE(h.dialogs().calls().at(1).caption, QStringLiteral("Belvaro"));

    // A missing article file is named the same way.
    h.dialogs().queueAnswer(AnswerYes);
    // A path inside the sandbox where no file was written.
    const QString missing = h.sandbox().path() + QStringLiteral("/artikel.txt");
    runOrder(h, ImportFixture::path(QStringLiteral("bestellung_kunde.txt")), missing);
    // Calls accumulate over both runs, so the second run's message is the last one recorded.
    QCOMPARE(h.dialogs().calls().constLast().text,
             QStringLiteral("Die Bestelldateien \"") + missing + QStringLiteral("\" wurde nicht gefunden."));
    QCOMPARE(count(h, QStringLiteral("tblVorgang")), 0);
}

void TestImportScreens::orderNotWanted()
{
    MainWindowHarness h;
    QVERIFY(startOrder(h));
    h.dialogs().queueAnswer(AnswerNo);
    runOrder(h, ImportFixture::path(QStringLiteral("bestellung_kunde.txt")),
             ImportFixture::path(QStringLiteral("bestellung_artikel.txt")));
    // Only the processing question was asked; No ends the import with nothing written.
    QCOMPARE(h.dialogs().calls().size(), 1);
    QCOMPARE(count(h, QStringLiteral("tblVorgang")), 0);
    // Once per start: activating the window again asks nothing.
    activateAgain(h);
    QCOMPARE(h.dialogs().calls().size(), 1);
}

void TestImportScreens::faultyOrderCreatesNothing_data()
{
    QTest::addColumn<QString>("customerFile");
    QTest::addColumn<QString>("articleFile");
    QTest::addColumn<QString>("message");
    // Each row names a customer or article file that the import must refuse, plus a text the error
    // must contain, starting with the end of the refused file's name.
    QTest::addRow("salutation not in the table")
        << "bestellung_kunde_anrede.txt"
        << "bestellung_artikel.txt"
        << "bestellung_kunde_anrede.txt\" kann nicht verarbeitet werden: Zeile 2: Die Anrede \"Exzellenz\"";
    QTest::addRow("short article line") << "bestellung_kunde.txt"
                                        << "bestellung_artikel_kurz.txt"
                                        << "bestellung_artikel_kurz.txt\" kann nicht verarbeitet werden: Zeile 2: ";
}

void TestImportScreens::faultyOrderCreatesNothing()
{
    QFETCH(QString, customerFile);
    QFETCH(QString, articleFile);
    QFETCH(QString, message);
    MainWindowHarness h;
    QVERIFY(startOrder(h));
    const QStringList before = ImportFixture::databaseRows(h.dm().db);
    h.dialogs().queueAnswer(AnswerYes);
    runOrder(h, ImportFixture::path(customerFile), ImportFixture::path(articleFile));
    // Refused before the customer question.
    QCOMPARE(h.dialogs().calls().size(), 2);
    // The second call, right after the processing question, is the error, and no customer question
    // follows.
    QCOMPARE(h.dialogs().calls().at(1).kind, Kind::Error);
    QVERIFY2(h.dialogs().calls().at(1).text.contains(message), qPrintable(h.dialogs().calls().at(1).text));
    QCOMPARE(ImportFixture::databaseRows(h.dm().db), before);
}

void TestImportScreens::failedStoreTakesBackTheWholeOrder()
{
    MainWindowHarness h;
    QVERIFY(startOrder(h));
    const QStringList before = ImportFixture::databaseRows(h.dm().db);
    // Counts print-dialog calls; it must stay 0 because a failed store never reaches printing.
    int printed = 0;
    h.window().preview()->setPrintDialog([&printed](QPrinter &) {
        ++printed;
        return false;
    });
    // Yes to processing and Yes to the customer; no booking answer is queued because printing
    // should not happen.
    h.dialogs().queueAnswer(AnswerYes);
    h.dialogs().queueAnswer(AnswerYes);
    {
        // Scoped to the import run only, so the database reads after the block run without it.
        CommitFailure failure(h.dm().db);
        runOrder(h, ImportFixture::path(QStringLiteral("bestellung_kunde.txt")),
                 ImportFixture::path(QStringLiteral("bestellung_artikel.txt")));
    }
    QCOMPARE(h.dialogs().calls().constLast().kind, Kind::Error);
    QVERIFY(h.dialogs().calls().constLast().text.startsWith(
        QStringLiteral("Die Bestellung wurde nicht verarbeitet, es wurde nichts angelegt: ")));
    // The customer created by the Yes answer must be gone too, along with the invoice and its
    // lines.
    QCOMPARE(ImportFixture::databaseRows(h.dm().db), before);
    QCOMPARE(printed, 0);
    QVERIFY(!h.window().preview()->isVisible());
    // The invoices screen stays shown, with all three datasets empty and none of them in edit
    // mode.
    QCOMPARE(h.window().visibleScreen(), h.window().frameVorgang());
    for (const Dataset *cursor : {&h.dm().tblKunden, &h.dm().tblVorgang, &h.dm().tblVorgangsArtikel}) {
        QVERIFY2(!cursor->isEditing(), qPrintable(cursor->name()));
        QVERIFY2(cursor->isEmpty(), qPrintable(cursor->name()));
    }
}

void TestImportScreens::everyRunDrawsItsOwnNumber()
{
    MainWindowHarness h;
    QVERIFY(startOrder(h));
    h.window().preview()->setPrintDialog([](QPrinter &) { return false; });
    // Two identical runs, each answering Yes, Yes, then No to booking.
    for (int run = 0; run < 2; ++run) {
        h.dialogs().queueAnswer(AnswerYes);
        h.dialogs().queueAnswer(AnswerYes);
        h.dialogs().queueAnswer(AnswerNo);
        runOrder(h, ImportFixture::path(QStringLiteral("bestellung_kunde.txt")),
                 ImportFixture::path(QStringLiteral("bestellung_artikel.txt")));
    }
    QCOMPARE(count(h, QStringLiteral("tblVorgang")), 2);
    // Counting over the subquery of distinct numbers gives 2 only if the two invoices got
    // different numbers.
    QCOMPARE(count(h, QStringLiteral("(SELECT DISTINCT Vorgangsnummer FROM tblVorgang)")), 2);
    // Two identical customers: nothing is compared.
    QCOMPARE(count(h, QStringLiteral("tblKunden WHERE Firma = 'Muster GmbH'")), 2);
    // Two article lines per run.
    QCOMPARE(count(h, QStringLiteral("tblVorgangsArtikel")), 4);
    // Each run asked only the three questions it scripted.
    QCOMPARE(h.dialogs().unscriptedQuestions(), 0);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestImportScreens)
#include "tst_importscreens.moc"
