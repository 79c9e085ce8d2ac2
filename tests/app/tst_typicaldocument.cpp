/*
 * Drives the main window through a complete invoice entry with simulated clicks and keystrokes,
 * then checks the open datasets and the rows stored in the database. Control passes across screens
 * in a fixed order: the document list, the customers screen in take mode, the line item editor,
 * the articles screen as a chooser, then back to the document list to save. Each hop is confirmed
 * with visibleScreen before the next child widget is looked up by object name, because those
 * widgets belong to the screen just shown. The expected document number is built from the stored
 * counter, read before the new document exists.
 */
#include "MainWindowHarness.h"
#include "documents/DocumentCounter.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "documents/unitFrameEditVorgangsartikel.h"
#include "documents/unitFrameVorgang.h"
#include "masterdata/unitFrameArtikel.h"
#include "masterdata/unitFrameKunden.h"
#include "widgets/DbLookupCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// A whole invoice written as a user writes it: new document, type and number,
// customer chosen from the list, an article chosen for a new line item, the
// quantity typed, back to the document and saved.
class TestTypicalDocument : public QObject
{
    Q_OBJECT
private slots:
    void invoiceFromNewDocumentToSaved();
};

void TestTypicalDocument::invoiceFromNewDocumentToSaved()
{
    MainWindowHarness h;
    // Every later step uses the window and frames of the started harness, so a failed start stops
    // the test here.
    QVERIFY(h.start(true));
    TfrmMain &window = h.window();
    TframeVorgang *documents = window.frameVorgang();
    // Read before the document is created, so the new number ends in this value plus one; for
    // example a stored counter of 41 gives the suffix 0042, padded to four digits by arg(value, 4,
    // 10, '0').
    const int counterBefore = StoredDocumentCounter(h.dm().db);

    // New document: the type list is open; "Rechnung" is the fourth type.
    QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
    FIND_CHILD(DbLookupCombo, type, documents, QStringLiteral("lookupcomboVorgangsart"));
    // Creating a document opens the type list as a popup at once, so the keys below go to the
    // list's view rather than to the combo.
    QVERIFY(QApplication::activePopupWidget());
    // Three Down presses move three entries down from where the list opens, and Return takes that
    // entry.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(type->view(), Qt::Key_Down);
    QTest::keyClick(type->view(), Qt::Key_Return);
    // QTRY_VERIFY polls because the popup closes only once the event loop has run.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The id and number are read only after the combo has lost focus, so they reflect the chosen
    // type.
    ScreenTestKit::leave(type);
    // The id is kept to prove later that taking a customer keeps the same record, and to find the
    // saved row.
    const int id = h.dm().tblVorgang.value(QStringLiteral("IDVorgang")).toInt();
    const QString number =
        QStringLiteral("RE-%1-%2").arg(h.dm().today().year()).arg(counterBefore + 1, 4, 10, QChar(u'0'));
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("Vorgangsnummer")).toString(), number);

    // The customer, chosen on the customers screen.
    documents->pageControl()->setCurrentIndex(1);
    FIND_CHILD(QPushButton, chooseCustomer, documents, QStringLiteral("cmdAuswahlKunde"));
    QTest::mouseClick(chooseCustomer, Qt::LeftButton);
    QCOMPARE(window.visibleScreen(), static_cast<QWidget *>(window.frameKunden()));
    // The customers screen is opened in take mode, in which its own action group stays hidden.
    QVERIFY(window.frameKunden()->takeMode());
    QVERIFY(!h.visibleGroups().contains(QStringLiteral("barActionKunden")));
    FIND_CHILD(QLineEdit, customerSearch, window.frameKunden(), QStringLiteral("edSearch"));
    QTest::keyClicks(customerSearch, QStringLiteral("Kasse")); // the town of one customer
    // The search must narrow the table to exactly one record, so the current company and postal
    // address are the ones that get taken.
    QCOMPARE(h.dm().tblKunden.recordCount(), 1);
    const QString firma = h.dm().tblKunden.value(QStringLiteral("Firma")).toString();
    const QString address = h.dm().tblKunden.value(QStringLiteral("Postanschrift")).toString();
    QVERIFY(!firma.isEmpty());
    QVERIFY(!address.isEmpty());
    FIND_CHILD(QPushButton, takeCustomer, window.frameKunden(), QStringLiteral("cmdTakeKunde"));
    QTest::mouseClick(takeCustomer, Qt::LeftButton);
    // Taking the customer returns to the document screen and ends take mode; the document stays in
    // Edit state with the same id, so no new record was started.
    QCOMPARE(window.visibleScreen(), static_cast<QWidget *>(documents));
    QVERIFY(!window.frameKunden()->takeMode());
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit);
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("VorgangsKdFirma")).toString(), firma);
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("IDVorgang")).toInt(), id);

    // A line item with an article from the articles screen.
    documents->pageControl()->setCurrentIndex(2);
    FIND_CHILD(QPushButton, openLineItems, documents, QStringLiteral("cmdEditVorgangsartikel"));
    QTest::mouseClick(openLineItems, Qt::LeftButton);
    TframeEditVorgangsartikel *lineItems = window.frameEditVorgangsartikel();
    QCOMPARE(window.visibleScreen(), static_cast<QWidget *>(lineItems));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    FIND_CHILD(QPushButton, chooseArticle, lineItems, QStringLiteral("cmdAuswahlArtikel"));
    QTest::mouseClick(chooseArticle, Qt::LeftButton);
    QCOMPARE(window.visibleScreen(), static_cast<QWidget *>(window.frameArtikel()));
    // A chooser shows no action group: only "Ansicht" and "Info".
    QCOMPARE(h.visibleGroups(), QStringList({QStringLiteral("barActionAnsicht"), QStringLiteral("barActionInfo")}));
    FIND_CHILD(QLineEdit, articleSearch, window.frameArtikel(), QStringLiteral("edSearch"));
    QTest::keyClicks(articleSearch, QStringLiteral("DL-100"));
    // Exactly one hit again makes the current article the one that is taken.
    QCOMPARE(h.dm().tblArtikel.recordCount(), 1);
    FIND_CHILD(QPushButton, takeArticle, window.frameArtikel(), QStringLiteral("cmdTakeArtikel"));
    QTest::mouseClick(takeArticle, Qt::LeftButton);
    QCOMPARE(window.visibleScreen(), static_cast<QWidget *>(lineItems));
    Dataset &items = h.dm().tblVorgangsArtikel;
    QCOMPARE(items.value(QStringLiteral("ArtNr")).toString(), QStringLiteral("DL-100"));
    // The article's price, tax rate and unit are copied into the new line item when it is taken.
    QCOMPARE(items.value(QStringLiteral("ArtEP")).toDouble(), 68.0);
    QCOMPARE(items.value(QStringLiteral("ArtUstSatz")).toDouble(), 19.0);
    QCOMPARE(items.value(QStringLiteral("ArtEinh")).toString(), QStringLiteral("Stunde"));

    // The quantity has the focus with its text selected: typing replaces it.
    FIND_CHILD(QLineEdit, quantity, lineItems, QStringLiteral("edArtMenge"));
    // QTRY_VERIFY waits because focus reaches the quantity field only after pending events are
    // processed.
    QTRY_VERIFY(quantity->hasFocus());
    ScreenTestKit::typeText(quantity, QStringLiteral("2,5"));
    ScreenTestKit::leave(quantity);
    // The typed value uses a decimal comma; on leaving the field the net total is 2.5 × 68.0 =
    // 170.0.
    QCOMPARE(items.value(QStringLiteral("ArtGBNetto")).toDouble(), 170.0);

    QVERIFY(h.click(QStringLiteral("&Zurück zur Vorgangsliste")));
    QCOMPARE(window.visibleScreen(), static_cast<QWidget *>(documents));
    QVERIFY(h.click(QStringLiteral("Vorgang &speichern")));
    // Saving puts the document dataset back into Browse state.
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Browse);

    // What the database holds.
    auto stored = [&](const QString &field) {
        // Reads one column of the saved document straight from the database; the field name is
        // concatenated into the SQL while the id is bound as a parameter.
        return h.dm().db.scalar(
            QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tblVorgang WHERE IDVorgang = ?"), {id});
    };
    QCOMPARE(stored(QStringLiteral("Vorgangsnummer")).toString(), number);
    QCOMPARE(stored(QStringLiteral("Vorgangsart")).toString(), QStringLiteral("Rechnung"));
    QCOMPARE(stored(QStringLiteral("VorgangsKdFirma")).toString(), firma);
    QCOMPARE(stored(QStringLiteral("VorgangsKdPostanschrift")).toString(), address);
    QCOMPARE(stored(QStringLiteral("VorgangsNettosumme")).toDouble(), 170.0);
    // Tax is 19 % of 170.0 = 32.3, and the gross is 170.0 + 32.3 = 202.3.
    QCOMPARE(stored(QStringLiteral("VorgangsUSt")).toDouble(), 32.3);
    QCOMPARE(stored(QStringLiteral("VorgangsBrutto")).toDouble(), 202.3);
    // Exactly one stored line item must match the article, quantity 2.5, position 10 and gross
    // 202.3.
    QCOMPARE(h.dm()
                 .db
                 .scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsartikel WHERE IDVorgang = ? AND ArtNr = "
                                        "'DL-100' AND ArtMenge = 2.5 AND ArtPosNr = 10 AND ArtGBBrutto = 202.3"),
                         {id})
                 .toInt(),
             1);
    // The whole flow must have run without calling any dialog.
    QVERIFY(h.dialogs().calls().isEmpty());
}

int main(int argc, char *argv[])
{
    // The application object must exist before qExec builds any widgets.
    BelvaroApplication app(argc, argv);
    TestTypicalDocument test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_typicaldocument.moc"
