/*
 * Drives the electronic-invoice features through the main window as a user would. Each test starts
 * a fresh MainWindowHarness with demo company data and an empty output folder. The eInvoice file
 * chooser is replaced by a callback that records each request and returns the path and filter the
 * test has set in advance. The tests add documents straight into the database, then click menu
 * items, preview actions, grid cells and record bars. They check what the chooser was asked, which
 * files appear, which messages the dialog service shows, and what the database stores.
 */
#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "documents/DocumentRecalculation.h"
#include "documents/unitFrameVorgang.h"
#include "einvoice/EInvoiceSaveActions.h"
#include "masterdata/unitFrameEinstellungen.h"
#include "masterdata/unitFrameKunden.h"
#include "printing/CompanyData.h"
#include "printing/unitPreview.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Saving electronic invoices as a user does: the two actions of the documents screen and of the
// preview, with the file dialog answered in the user's place; the unit codes on the settings screen
// and the buyer reference on the customer and document screens.
class TestEInvoiceActions : public QObject
{
    Q_OBJECT
private slots:
    // Installs the file chooser callback before any test clicks anything, so no real dialog can
    // open.
    void init();
    void cleanup();

    void documentsScreenSavesBothForms_data();
    void documentsScreenSavesBothForms();
    void refusedBeforeAnyFileIsAsked_data();
    void refusedBeforeAnyFileIsAsked();
    void previewOffersTheFormsForDocumentsOnly();
    void unitCodeIsEditedOnTheSettingsScreen();
    void buyerReferenceOnBothScreens();

private:
    int addDocument(const QString &number, int type);
    // Every written file is expected under the sandbox's ausgabe folder; an empty name gives the
    // folder itself.
    QString output(const QString &name) const { return m_h->sandbox().path() + u"/ausgabe/"_s + name; }

    std::unique_ptr<MainWindowHarness> m_h;
    // What the file dialog was asked and answers.
    QStringList m_asked;
    // An empty path is the chooser's cancel answer.
    QString m_answerPath;
    // An empty filter leaves the action's own choice of filter unchanged.
    QString m_answerFilter;
};

void TestEInvoiceActions::init()
{
    m_h = std::make_unique<MainWindowHarness>();
    QVERIFY(m_h->start());
    CompanyData::save(m_h->dm().db, CompanyData::demo());
    QVERIFY(QDir().mkpath(output(QString())));
    m_asked.clear();
    // The callback is the only way file names reach the save actions in these tests, so m_asked
    // counts exactly how often a save action got as far as asking for a file.
    m_h->window().eInvoice().setFileChooser([this](QWidget *, const QString &caption, const QString &suggested,
                                                   const QStringList &filters, QString *chosen) {
        // Joins caption, suggested file name and the offered filters with " | ", in the same shape
        // as the expected strings built in the _data functions.
        m_asked.append(caption + u" | "_s + QFileInfo(suggested).fileName() + u" | "_s + filters.join(u";;"_s));
        if (!m_answerFilter.isEmpty())
            *chosen = m_answerFilter;
        return m_answerPath;
    });
}

void TestEInvoiceActions::cleanup()
{
    m_h.reset();
}

// Inserts a document of the given number and type with one line of 2 × 100 at 19 %, recalculates
// it, and makes it the current row. Returns its id, or -1 when it cannot be located; callers test
// for > 0.
int TestEInvoiceActions::addDocument(const QString &number, int type)
{
    Database &db = m_h->dm().db;
    db.execute(u"INSERT INTO tblVorgang (VorgangsIDVorgangsart, Vorgangsnummer, Vorgangsdatum, VorgangsKdFirma, "
               u"VorgangsKdPLZ, VorgangsKdOrt, VorgangsKdEmail) VALUES (?, ?, '2024-03-14', 'Müller GmbH', '80331', "
               u"'München', 'einkauf@mueller.example')"_s,
               {type, number});
    // last_insert_rowid() is SQLite's id of the row just inserted; the item line below needs it.
    const int id = db.scalar(u"SELECT last_insert_rowid()"_s).toInt();
    db.execute(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtBez, ArtMenge, ArtEP, ArtUstSatz) "
               u"VALUES (?, 1, 'Beratung', 2, 100, 19)"_s,
               {id});
    // Refreshes before recalculation and before locate, because the table would not otherwise hold
    // the new row.
    m_h->dm().tblVorgang.refresh();
    RecalcVorgang(m_h->dm(), id);
    // Leaves the document controls disabled. The refusal test switches editing on separately with
    // EditVorgang.
    m_h->window().frameVorgang()->EnableVorgangControls(false);
    return m_h->dm().tblVorgang.locate(u"IDVorgang"_s, id) ? id : -1;
}

void TestEInvoiceActions::documentsScreenSavesBothForms_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("begins");
    QTest::addColumn<QString>("asked");
    // XRechnung offers both filters, CII first, with an .xml name taken from the document number.
    const QString xrechnung = u"E-Rechnung speichern (XRechnung) | RE-2024-0001.xml | "_s +
                              EInvoiceSaveActions::CiiFilter + u";;"_s + EInvoiceSaveActions::UblFilter;
    QTest::addRow("XRechnung as CII") << u"E-Rechnung speichern (XRechnung) …"_s << EInvoiceSaveActions::CiiFilter
                                      << QByteArray("<rsm:CrossIndustryInvoice") << xrechnung;
    QTest::addRow("XRechnung as UBL") << u"E-Rechnung speichern (XRechnung) …"_s << EInvoiceSaveActions::UblFilter
                                      << QByteArray("<Invoice xmlns") << xrechnung;
    // No filter is set for ZUGFeRD, so the callback leaves the chosen filter alone; only the PDF
    // filter is offered.
    QTest::addRow("ZUGFeRD") << u"PDF mit E-Rechnung speichern (ZUGFeRD) …"_s << QString() << QByteArray("%PDF-1.7")
                             << u"PDF mit E-Rechnung speichern (ZUGFeRD) | RE-2024-0001.pdf | "_s +
                                    EInvoiceSaveActions::PdfFilter;
}

void TestEInvoiceActions::documentsScreenSavesBothForms()
{
    QFETCH(QString, item);
    QFETCH(QString, filter);
    QFETCH(QByteArray, begins);
    QFETCH(QString, asked);
    QVERIFY(addDocument(u"RE-2024-0001"_s, 4) > 0);
    m_answerPath = output(u"datei"_s);
    m_answerFilter = filter;
    // One click must produce exactly one chooser request, matching caption, suggested name and
    // filters.
    QVERIFY(m_h->click(item));
    QCOMPARE(m_asked, QStringList{asked});
    QFile file(m_answerPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first 300 bytes are enough to tell CII, UBL and PDF apart by their opening markers.
    QVERIFY(file.read(300).contains(begins));
    // A successful save shows no message at all.
    QCOMPARE(m_h->dialogs().calls().size(), 0);

    // Cancelling the dialog writes nothing.
    file.close();
    // The file is removed first, so any file listed afterwards can only come from the cancelled
    // click.
    QVERIFY(file.remove());
    m_answerPath.clear();
    QVERIFY(m_h->click(item));
    QCOMPARE(QDir(output(QString())).entryList(QDir::Files), QStringList());
}

void TestEInvoiceActions::refusedBeforeAnyFileIsAsked_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("message");
    // The document gets type 1 here, but every row's Vorgangsart is cleared below, which is the
    // cause the message names.
    QTest::addRow("a quote") << 1 << false
                             << u"Der Vorgang \"AN-1\" ist ohne Vorgangsart. Als E-Rechnung können nur Rechnungen "
                                u"und Gutschriften ausgegeben werden."_s;
    // Although Vorgangsart is cleared here too, the expected text is the save prompt, so the
    // editing refusal must win over the kind check.
    QTest::addRow("an invoice being edited") << 4 << true << u"Bitte speichern Sie zuerst den aktuellen Vorgang."_s;
}

void TestEInvoiceActions::refusedBeforeAnyFileIsAsked()
{
    QFETCH(int, type);
    QFETCH(bool, editing);
    QFETCH(QString, message);
    QVERIFY(addDocument(u"AN-1"_s, type) > 0);
    // The UPDATE has no WHERE clause, so it clears Vorgangsart on every document.
    m_h->dm().db.execute(u"UPDATE tblVorgang SET Vorgangsart = NULL"_s);
    m_h->dm().tblVorgang.refresh();
    if (editing)
        m_h->window().frameVorgang()->EditVorgang();
    m_answerPath = output(u"datei"_s);
    for (const QString &item : {u"E-Rechnung speichern (XRechnung) …"_s, u"PDF mit E-Rechnung speichern (ZUGFeRD) …"_s})
        QVERIFY(m_h->click(item));
    // One message per clicked item, both the same text.
    QCOMPARE(m_h->dialogs().texts(ScriptedDialogService::Kind::Message), (QStringList{message, message}));
    // Neither action reached the file chooser, and no file was created at the prepared path.
    QCOMPARE(m_asked, QStringList());
    QVERIFY(!QFile::exists(m_answerPath));
}

void TestEInvoiceActions::previewOffersTheFormsForDocumentsOnly()
{
    QVERIFY(addDocument(u"RE-2024-0002"_s, 4) > 0);
    // Answers the question shown before printing with No.
    m_h->dialogs().queueAnswer(AnswerNo); // not booked
    QVERIFY(m_h->click(u"Vorgang &drucken"_s));
    TfrmPreview *preview = m_h->window().preview();
    QVERIFY(preview && preview->isVisible());
    QVERIFY(preview->saveXRechnungAction()->isEnabled());
    QVERIFY(preview->saveZugferdAction()->isEnabled());
    m_answerPath = output(u"aus-vorschau.pdf"_s);
    preview->saveZugferdAction()->trigger();
    QVERIFY(QFile::exists(m_answerPath));
    // Triggering the preview action goes through the same chooser, once.
    QCOMPARE(m_asked.size(), 1);

    // A list shown in the preview is no invoice.
    m_h->window().ShowScreen(m_h->window().frameKunden(), false);
    m_h->dialogs().queueAnswer(AnswerNo);
    // After a customer list is printed, the same preview window must disable both invoice actions.
    QVERIFY(m_h->click(u"Kundenliste &drucken"_s));
    QVERIFY(!preview->saveXRechnungAction()->isEnabled());
    QVERIFY(!preview->saveZugferdAction()->isEnabled());
}

void TestEInvoiceActions::unitCodeIsEditedOnTheSettingsScreen()
{
    TframeEinstellungen *settings = m_h->window().frameEinstellungen();
    m_h->window().ShowScreen(settings, false);
    FIND_CHILD(DbGrid, units, settings, u"dbgridEinheit"_s);
    QVERIFY(m_h->dm().tblEinheit.locate(u"Einheit"_s, u"Pauschal"_s));
    // Column 1 of the grid row that locate made current is the code column checked by the header
    // below.
    const QModelIndex cell = units->model()->index(m_h->dm().tblEinheit.currentIndex(), 1);
    QCOMPARE(units->model()->headerData(1, Qt::Horizontal).toString(), u"Code (E-Rechnung)"_s);
    QCOMPARE(cell.data().toString(), u"LS"_s);

    // The code cell is typed over and stored with the record bar.
    QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, units->visualRect(cell).center());
    // F2 opens the cell editor on the clicked cell.
    QTest::keyClick(units->viewport(), Qt::Key_F2);
    QLineEdit *editor = nullptr;
    // More than one cellEditor child may exist; the last visible one is taken.
    for (QLineEdit *candidate : units->findChildren<QLineEdit *>(u"cellEditor"_s)) {
        if (candidate->isVisible())
            editor = candidate;
    }
    QVERIFY(editor);
    ScreenTestKit::replaceText(editor, u"XPK"_s);
    FIND_CHILD(DbNavigator, navigator, settings, u"dbnavEinheit"_s);
    // The value reaches the database only when the navigator's Post button is clicked, which the
    // query then confirms.
    QTest::mouseClick(navigator->button(NavigatorButton::Post), Qt::LeftButton);
    QCOMPARE(m_h->dm().db.scalar(u"SELECT EinheitCode FROM tblEinheit WHERE Einheit = 'Pauschal'"_s).toString(),
             u"XPK"_s);
}

void TestEInvoiceActions::buyerReferenceOnBothScreens()
{
    // The customer's field, and the document's, which the take-over fills.
    m_h->window().ShowScreen(m_h->window().frameKunden(), false);
    QVERIFY(m_h->click(u"&Neuen Kunden anlegen"_s));
    // The customer field must be bound to KdLeitwegID and editable on a new customer.
    FIND_CHILD(DbEdit, customerField, m_h->window().frameKunden(), u"dbedLeitwegID"_s);
    QCOMPARE(customerField->field(), u"KdLeitwegID"_s);
    QVERIFY(customerField->isEnabled());
    ScreenTestKit::replaceText(customerField, u"991-01234-44"_s);
    QVERIFY(m_h->click(u"Kunden &speichern"_s));
    QCOMPARE(m_h->dm().db.scalar(u"SELECT KdLeitwegID FROM tblKunden"_s).toString(), u"991-01234-44"_s);

    // On the document screen, only the existence of an edit bound to VorgangsKdLeitwegID is
    // checked, not its contents.
    const QList<DbEdit *> edits = m_h->window().frameVorgang()->findChildren<DbEdit *>();
    const bool bound = std::any_of(edits.cbegin(), edits.cend(),
                                   [](const DbEdit *edit) { return edit->field() == u"VorgangsKdLeitwegID"_s; });
    QVERIFY(bound);
}

QTEST_MAIN(TestEInvoiceActions)
#include "tst_einvoiceactions.moc"
