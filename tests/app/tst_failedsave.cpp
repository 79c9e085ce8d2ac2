/*
 * Runs each operation that writes in a transaction twice through the main window: first with the
 * database's next COMMIT refused, then normally. Each SaveCase supplies a step that sets the
 * screen up, the navigation item that starts the operation, a step that scripts the dialogs the
 * item opens, and checks for after the failed and after the successful attempt.
 * failedCommitThenRetry calls them in that order. The answer step runs again before the second
 * click, so any queued answer or timer is in place each time the item opens its dialog.
 */
#include "CommitFailure.h"
#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "openitems/unitFrameOffenePosten.h"
#include "widgets/DbEdit.h"

#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

using Step = std::function<void(MainWindowHarness &)>;

// One operation that writes in a transaction, as a user starts it: what leads up to it, the
// navigation item that runs it, and what the screen and the file hold after a failed and after a
// successful commit.
struct SaveCase
{
    // Runs once before the failing attempt. A QVERIFY inside it only leaves the lambda, so the
    // caller checks QTest::currentTestFailed() afterwards.
    Step prepare;
    QString item;
    // Defaults to doing nothing. It runs before both clicks, so it must set up a fresh answer on
    // every call.
    Step answer = [](MainWindowHarness &) {};
    // Checks the screen and the file after the refused commit: the user's input still pending, and
    // the file unchanged.
    Step afterFailure;
    // Checks the file after the second, successful attempt.
    Step afterRetry;
};

// Reads one value straight from the database with a scalar query rather than through a Dataset, so
// the checks see what is committed, not what the screen holds. values fills the query's ?
// placeholders and is empty for queries without any.
QVariant stored(MainWindowHarness &h, const QString &sql, const QVariantList &values = {})
{
    return h.dm().db.scalar(sql, values);
}

// Writes a document and one line item (position 10, quantity 2, unit price 10, 19 %) directly in
// SQL. It reads the new id back as the largest IDVorgang. brutto is 0 unless given; the payment
// case passes 119.0.
int addDocument(MainWindowHarness &h, int type, int status, const QString &number, double brutto = 0)
{
    h.dm().db.execute(QStringLiteral("INSERT INTO tblVorgang (VorgangsIDVorgangsart, VorgangsIDStatus, Vorgangsnummer, "
                                     "Vorgangsdatum, VorgangsKdFirma, VorgangsBrutto) VALUES (?, ?, ?, '2024-05-02', "
                                     "'Holzbau Kern', ?)"),
                      {type, status, number, brutto});
    const int id = stored(h, QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    h.dm().db.execute(QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtMenge, ArtEP, ArtUstSatz) "
                                     "VALUES (?, 10, 2, 10, 19)"),
                      {id});
    // Both datasets are refreshed so the screens show the rows just written behind their back.
    h.dm().tblVorgang.refresh();
    h.dm().tblOP.refresh();
    return id;
}

// Closes the active popup if there is one, and does nothing otherwise. It is called right after a
// new document is created.
void closePopup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

// Lets QTest::addColumn<SaveCase> and QFETCH carry the struct as test data.
Q_DECLARE_METATYPE(SaveCase)

// Every operation that writes several rows in one transaction, its COMMIT refused once as a full disk
// or a busy file would: the screen then shows what the file holds or what the user typed, still
// pending, and saving again stores all of it.
class TestFailedSave : public QObject
{
    Q_OBJECT
private slots:
    void failedCommitThenRetry_data();
    void failedCommitThenRetry();
};

void TestFailedSave::failedCommitThenRetry_data()
{
    QTest::addColumn<SaveCase>("operation");

    // A new document is given one line with ArtGBNetto 20 (2 × 10) and a customer name. After the
    // failure, the name is only on screen and VorgangsNettosumme is null both in the file and in
    // the dataset. After the retry, the net total is 20 and the gross is 20 × 1.19 = 23.8.
    QTest::addRow("document saved with its recalculation") << SaveCase{
        [](MainWindowHarness &h) {
            QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
            closePopup();
            // The id is read from tblVorgang's current record, which is the document just created.
            const int id = h.dm().tblVorgang.value(QStringLiteral("IDVorgang")).toInt();
            // The line is inserted directly with its net amount already set, so the recalculation
            // during saving has a total to add up.
            h.dm().db.execute(QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtMenge, ArtEP, "
                                             "ArtUstSatz, ArtGBNetto) VALUES (?, 10, 2, 10, 19, 20)"),
                              {id});
            // setValue puts tblVorgang into Edit, so the save has pending input to write.
            h.dm().tblVorgang.setValue(QStringLiteral("VorgangsKdFirma"), QStringLiteral("Bäckerei Neumann"));
        },
        QStringLiteral("Vorgang &speichern"),
        [](MainWindowHarness &) {},
        [](MainWindowHarness &h) {
            Dataset &vorgang = h.dm().tblVorgang;
            const int id = vorgang.value(QStringLiteral("IDVorgang")).toInt();
            // The input is pending; the totals shown are the file's.
            QCOMPARE(vorgang.state(), Dataset::State::Edit);
            QCOMPARE(vorgang.value(QStringLiteral("VorgangsKdFirma")).toString(), QStringLiteral("Bäckerei Neumann"));
            QVERIFY(stored(h, QStringLiteral("SELECT VorgangsKdFirma FROM tblVorgang WHERE IDVorgang = ?"), {id})
                        .isNull());
            // The net total must stay null in the file and on screen. A value the failed
            // transaction computed must not show.
            const QVariant inFile =
                stored(h, QStringLiteral("SELECT VorgangsNettosumme FROM tblVorgang WHERE IDVorgang = ?"), {id});
            QVERIFY(inFile.isNull());
            QVERIFY(vorgang.value(QStringLiteral("VorgangsNettosumme")).isNull());
        },
        [](MainWindowHarness &h) {
            const int id = h.dm().tblVorgang.value(QStringLiteral("IDVorgang")).toInt();
            QCOMPARE(stored(h, QStringLiteral("SELECT VorgangsKdFirma FROM tblVorgang WHERE IDVorgang = ?"), {id})
                         .toString(),
                     QStringLiteral("Bäckerei Neumann"));
            QCOMPARE(stored(h, QStringLiteral("SELECT VorgangsNettosumme FROM tblVorgang WHERE IDVorgang = ?"), {id})
                         .toDouble(),
                     20.0);
            QCOMPARE(stored(h, QStringLiteral("SELECT VorgangsBrutto FROM tblVorgang WHERE IDVorgang = ?"), {id})
                         .toDouble(),
                     23.8);
        }};

    // Adds a line of 3 × 2.5 to a new document. After the retry, the file holds the quantity and
    // the derived net amount of 7.5.
    QTest::addRow("line item saved") << SaveCase{
        [](MainWindowHarness &h) {
            QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
            closePopup();
            QVERIFY(h.click(QStringLiteral("Vo&rgangsartikel bearbeiten")));
            QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
            h.dm().tblVorgangsArtikel.setValue(QStringLiteral("ArtMenge"), 3);
            h.dm().tblVorgangsArtikel.setValue(QStringLiteral("ArtEP"), 2.5);
        },
        QStringLiteral("Artikel &speichern"),
        [](MainWindowHarness &) {},
        [](MainWindowHarness &h) {
            Dataset &line = h.dm().tblVorgangsArtikel;
            QVERIFY(line.isEditing());
            QCOMPARE(line.value(QStringLiteral("ArtMenge")).toDouble(), 3.0);
            // Neither query has a WHERE clause. Both rely on the new line being the only row in
            // tblVorgangsArtikel.
            QVERIFY(stored(h, QStringLiteral("SELECT ArtMenge FROM tblVorgangsArtikel")).isNull());
        },
        [](MainWindowHarness &h) {
            QCOMPARE(stored(h, QStringLiteral("SELECT ArtMenge FROM tblVorgangsArtikel")).toDouble(), 3.0);
            QCOMPARE(stored(h, QStringLiteral("SELECT ArtGBNetto FROM tblVorgangsArtikel")).toDouble(), 7.5);
        }};

    // Books an unbooked document of type 4 after the user answers Yes. After the failure, the
    // status stays 0 in the file and on screen, and the dataset is back in Browse. After the
    // retry, the status is 1 and the derived VorgangsStatus text reads "Gebucht".
    QTest::addRow("document booked") << SaveCase{
        [](MainWindowHarness &h) {
            const int id = addDocument(h, 4, 0, QStringLiteral("RE-2024-0007"));
            // Moves tblVorgang's cursor to the new document, so the item acts on it.
            QVERIFY(h.dm().tblVorgang.locate(QStringLiteral("IDVorgang"), id));
        },
        QStringLiteral("Vorgang &verbuchen"),
        [](MainWindowHarness &h) { h.dialogs().queueAnswer(AnswerYes); },
        [](MainWindowHarness &h) {
            Dataset &vorgang = h.dm().tblVorgang;
            QCOMPARE(vorgang.state(), Dataset::State::Browse);
            QCOMPARE(vorgang.value(QStringLiteral("VorgangsIDStatus")).toInt(), 0);
            QCOMPARE(stored(h, QStringLiteral("SELECT VorgangsIDStatus FROM tblVorgang WHERE Vorgangsnummer = "
                                              "'RE-2024-0007'"))
                         .toInt(),
                     0);
        },
        [](MainWindowHarness &h) {
            QCOMPARE(stored(h, QStringLiteral("SELECT VorgangsIDStatus FROM tblVorgang WHERE Vorgangsnummer = "
                                              "'RE-2024-0007'"))
                         .toInt(),
                     1);
            QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("VorgangsStatus")).toString(), QStringLiteral("Gebucht"));
        }};

    // Carries a type 1 document forward. After the failure there is still one document with one
    // line, and no partial copy. After the retry, a type 2 document exists, the original has
    // status 2, and its line has been copied, giving two lines.
    QTest::addRow("document carried forward") << SaveCase{
        [](MainWindowHarness &h) {
            const int id = addDocument(h, 1, 0, QStringLiteral("AN-2024-0003"));
            QVERIFY(h.dm().tblVorgang.locate(QStringLiteral("IDVorgang"), id));
        },
        QStringLiteral("Vorgang &fortschreiben"),
        [](MainWindowHarness &) {
            // The type window takes the type it offers.
            QTimer::singleShot(0, [] {
                // A zero-delay timer fires once the click has opened the modal dialog and its
                // event loop runs, so the active modal widget is that dialog. If none is open, the
                // cast yields null and nothing is accepted.
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->accept();
            });
        },
        [](MainWindowHarness &h) {
            QCOMPARE(stored(h, QStringLiteral("SELECT count(*) FROM tblVorgang")).toInt(), 1);
            QCOMPARE(h.dm().tblVorgang.recordCount(), 1);
            QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("Vorgangsnummer")).toString(),
                     QStringLiteral("AN-2024-0003"));
            QCOMPARE(stored(h, QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel")).toInt(), 1);
        },
        [](MainWindowHarness &h) {
            QCOMPARE(stored(h, QStringLiteral("SELECT count(*) FROM tblVorgang WHERE VorgangsIDVorgangsart = 2")).toInt(),
                     1);
            QCOMPARE(stored(h, QStringLiteral("SELECT VorgangsIDStatus FROM tblVorgang WHERE Vorgangsnummer = "
                                              "'AN-2024-0003'"))
                         .toInt(),
                     2);
            QCOMPARE(stored(h, QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel")).toInt(), 2);
        }};

    // Pays an invoice of 119.0 in full. After the failure, no payment amount is stored, the
    // invoice keeps status 1, and it is still the one open item. After the retry, the payment is
    // stored and the invoice status becomes 2.
    QTest::addRow("payment that closes its invoice") << SaveCase{
        [](MainWindowHarness &h) {
            addDocument(h, 4, 1, QStringLiteral("RE-2024-0009"), 119.0);
            QVERIFY(h.click(QStringLiteral("&Offene Posten")));
            QVERIFY(h.click(QStringLiteral("&Neue Zahlung anlegen")));
            // The amount is formatted with the current locale so the edit field parses it as the
            // user would type it.
            ScreenTestKit::replaceText(h.window().frameOffenePosten()->amountEdit(), QLocale().toString(119.0));
        },
        QStringLiteral("Zahlung &speichern"),
        [](MainWindowHarness &h) { h.dialogs().queueAnswer(AnswerYes); },
        [](MainWindowHarness &h) {
            QVERIFY(h.dm().tblZahlung.isEditing());
            QVERIFY(stored(h, QStringLiteral("SELECT Zahlungsbetrag FROM tblZahlung")).isNull());
            QCOMPARE(stored(h, QStringLiteral("SELECT VorgangsIDStatus FROM tblVorgang")).toInt(), 1);
            QCOMPARE(h.dm().tblOP.recordCount(), 1);
        },
        [](MainWindowHarness &h) {
            QCOMPARE(stored(h, QStringLiteral("SELECT Zahlungsbetrag FROM tblZahlung")).toDouble(), 119.0);
            QCOMPARE(stored(h, QStringLiteral("SELECT VorgangsIDStatus FROM tblVorgang")).toInt(), 2);
        }};

    // Saves a new customer. The retry must also store Postanschrift, built from Firma and Ort as
    // CRLF-separated lines.
    QTest::addRow("customer saved") << SaveCase{
        [](MainWindowHarness &h) {
            QVERIFY(h.click(QStringLiteral("&Kunden")));
            QVERIFY(h.click(QStringLiteral("&Neuen Kunden anlegen")));
            h.dm().tblKunden.setValue(QStringLiteral("Firma"), QStringLiteral("Holzbau Kern"));
            h.dm().tblKunden.setValue(QStringLiteral("Ort"), QStringLiteral("Ulm"));
        },
        QStringLiteral("Kunden &speichern"),
        [](MainWindowHarness &) {},
        [](MainWindowHarness &h) {
            QVERIFY(h.dm().tblKunden.isEditing());
            QCOMPARE(h.dm().tblKunden.value(QStringLiteral("Firma")).toString(), QStringLiteral("Holzbau Kern"));
            QVERIFY(stored(h, QStringLiteral("SELECT Firma FROM tblKunden")).isNull());
        },
        [](MainWindowHarness &h) {
            QCOMPARE(stored(h, QStringLiteral("SELECT Firma FROM tblKunden")).toString(), QStringLiteral("Holzbau Kern"));
            QCOMPARE(stored(h, QStringLiteral("SELECT Postanschrift FROM tblKunden")).toString(),
                     QStringLiteral("Holzbau Kern\r\n\r\n \r\n Ulm\r\n"));
        }};

    // Saves a new article. The retry must store the article number and IDUst 3.
    QTest::addRow("article saved") << SaveCase{
        [](MainWindowHarness &h) {
            QVERIFY(h.click(QStringLiteral("&Artikel")));
            QVERIFY(h.click(QStringLiteral("&Neuen Artikel anlegen")));
            h.dm().tblArtikel.setValue(QStringLiteral("Artikelnummer"), QStringLiteral("A-100"));
        },
        QStringLiteral("Artikel &speichern"),
        [](MainWindowHarness &) {},
        [](MainWindowHarness &h) {
            QVERIFY(h.dm().tblArtikel.isEditing());
            QCOMPARE(h.dm().tblArtikel.value(QStringLiteral("Artikelnummer")).toString(), QStringLiteral("A-100"));
            QVERIFY(stored(h, QStringLiteral("SELECT Artikelnummer FROM tblArtikel")).isNull());
        },
        [](MainWindowHarness &h) {
            QCOMPARE(stored(h, QStringLiteral("SELECT Artikelnummer FROM tblArtikel")).toString(), QStringLiteral("A-100"));
            QCOMPARE(stored(h, QStringLiteral("SELECT IDUst FROM tblArtikel")).toInt(), 3);
        }};
}

void TestFailedSave::failedCommitThenRetry()
{
    QFETCH(SaveCase, operation);
    MainWindowHarness h;
    QVERIFY(h.start());
    operation.prepare(h);
    // prepare's own QVERIFY failures only leave its lambda, so the test stops here when one of
    // them failed.
    if (QTest::currentTestFailed())
        return;

    {
        // The CommitFailure lives for this block only, so only the first click meets the refused
        // commit. remaining() of 0 shows that the click actually reached a commit. When the block
        // ends the object is destroyed, and the retry commits normally.
        CommitFailure failure(h.dm().db);
        operation.answer(h);
        QVERIFY(h.click(operation.item));
        QCOMPARE(failure.remaining(), 0);
    }
    // Told once, in German, with the engine's reason.
    const QStringList errors = h.dialogs().texts(ScriptedDialogService::Kind::Error);
    QCOMPARE(errors.size(), 1);
    // On failure, the actual error text is printed.
    QVERIFY2(errors.constFirst().contains(QStringLiteral("nicht gespeichert")), qPrintable(errors.constFirst()));
    // A depth of 0 shows the refused commit left no transaction open for the retry to nest into.
    QCOMPARE(h.dm().db.transactionDepth(), 0);
    operation.afterFailure(h);
    if (QTest::currentTestFailed())
        return;

    operation.answer(h);
    QVERIFY(h.click(operation.item));
    // The error count is still 1, so the retry raised no new error.
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Error).size(), 1);
    operation.afterRetry(h);
}

int main(int argc, char *argv[])
{
    // The program's own application object is created before the tests run, since the main window
    // needs it.
    BelvaroApplication app(argc, argv);
    TestFailedSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_failedsave.moc"
