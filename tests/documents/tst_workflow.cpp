/*
 * Exercises DocumentWorkflow against a fresh DataStoreFixture database for each test. init pins
 * today to 2010-03-15 and swaps the target-type chooser for a hook: it records each preselection
 * in m_chooserAsked and answers from m_chooserAnswers. Yes/No questions and messages go through
 * the fixture's scripted dialog service, with answers queued before a call and texts read back
 * after it. addDocument inserts rows by SQL, openOn places tblVorgang on them, and results are
 * read from the database through field and snapshot.
 */
#include "DataStoreFixture.h"
#include "documents/DocumentCounter.h"
#include "TestSandbox.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "documents/DocumentWorkflow.h"
#include "support/AppLocation.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

// The life of a document, through the real operations on a real database.
class TestWorkflow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newDocumentIsStoredWithTodaysDate();
    void bookedAndDoneDocumentsAreLocked_data();
    void bookedAndDoneDocumentsAreLocked();
    void deleteAsksOnceOrTwice_data();
    void deleteAsksOnceOrTwice();
    void bookAndUnbook_data();
    void bookAndUnbook();
    void carryForward_data();
    void carryForward();
    void carryForwardIntoFinalStageClosesAnInvoice();
    void copyOfADoneDocument();
    void carryForwardStoresPendingChangesFirst();
    void faultDuringCarryForwardChangesNothing();
    void failedStoreOfANewNumberGivesTheNumberBack();

private:
    int addDocument(int type, int status, const QString &number, const QString &date = QStringLiteral("2009-11-20"));
    QStringList snapshot();
    void openOn(int id);
    QVariant field(int id, const QString &name);

    std::unique_ptr<DataStoreFixture> m_fixture;
    Tdm *m_dm = nullptr;
    std::unique_ptr<DocumentWorkflow> m_workflow;
    // Answers are taken from the front, one per chooser call. A test that expects the chooser must
    // queue its answer before calling the workflow.
    QList<int> m_chooserAnswers;
    QList<int> m_chooserAsked;
};

void TestWorkflow::init()
{
    m_fixture = std::make_unique<DataStoreFixture>();
    QVERIFY(m_fixture->isOpen());
    m_dm = &m_fixture->dm();
    // The documents below were numbered in 2009; today is in 2010.
    m_dm->today = [] {
        return QDate(2010, 3, 15);
    };
    m_chooserAnswers.clear();
    m_chooserAsked.clear();
    DocumentScreenHooks hooks;
    hooks.selectTargetType = [this](int selected) {
        m_chooserAsked.append(selected);
        // An empty queue answers 0, which the workflow handles as a cancelled choice; see the row
        // "chooser cancelled".
        return m_chooserAnswers.isEmpty() ? 0 : m_chooserAnswers.takeFirst();
    };
    m_workflow = std::make_unique<DocumentWorkflow>(*m_dm, hooks);
}

void TestWorkflow::cleanup()
{
    // The workflow was built on *m_dm, so it goes before the fixture that owns the Tdm.
    m_workflow.reset();
    m_dm = nullptr;
    m_fixture.reset();
}

int TestWorkflow::addDocument(int type, int status, const QString &number, const QString &date)
{
    // Status 0 stores a NULL name, 1 stores Gebucht and any other value stores Erledigt. These are
    // the pairs bookAndUnbook checks after a change.
    const QVariant statusName =
        status == 0 ? QVariant() : QVariant(status == 1 ? QStringLiteral("Gebucht") : QStringLiteral("Erledigt"));
    m_dm->ExecSql(QStringLiteral("INSERT INTO tblVorgang (VorgangsIDVorgangsart, VorgangsIDStatus, VorgangsStatus, "
                                 "Vorgangsnummer, Vorgangsdatum, VorgangsKdFirma, VorgangsKdName, VorgangsKdOrt) "
                                 "VALUES (?, ?, ?, ?, ?, 'Holzbau Kern GmbH', 'Kern', 'Ulm')"),
                  {type, status, statusName, number.isNull() ? QVariant() : QVariant(number), date});
    // The highest id is taken as the row just inserted.
    const int id = m_dm->db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    // There are two line items, 4 × 2.5 = 10 and 2 × 45 = 90, so the net total is 100 and the
    // gross at 19% is 119. Tests below check these recalculated values.
    m_dm->ExecSql(QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtBez, ArtMenge, ArtEP, "
                                 "ArtUstSatz) VALUES (?, 10, 'Dachlatte', 4, 2.5, 19), (?, 20, 'Montage', 2, 45, 19)"),
                  {id, id});
    return id;
}

void TestWorkflow::failedStoreOfANewNumberGivesTheNumberBack()
{
    // The document has no number yet and the counter stands at 41. The store must fail, leave the
    // counter at 41, and keep the record in Edit with the user's postcode and no number. After the
    // postcode is fixed, the next draw gives 42 with the pinned year: RE-2010-0042.
    const int id = addDocument(4, 0, QString());
    WriteDocumentCounter(m_dm->db, 41);
    openOn(id);
    // A postcode longer than its field: the document cannot be stored with its new number.
    m_dm->tblVorgang.setValue(QStringLiteral("VorgangsKdPLZ"), QString(60, u'9'));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_workflow->AssignNumberWhenMissing());
    QCOMPARE(StoredDocumentCounter(m_dm->db), 41);
    QVERIFY(field(id, QStringLiteral("Vorgangsnummer")).isNull());
    // The user's input is still pending, without a number the counter no longer counts.
    QCOMPARE(m_dm->tblVorgang.state(), Dataset::State::Edit);
    QCOMPARE(m_dm->tblVorgang.value(QStringLiteral("VorgangsKdPLZ")).toString(), QString(60, u'9'));
    QVERIFY(m_dm->tblVorgang.value(QStringLiteral("Vorgangsnummer")).isNull());

    m_dm->tblVorgang.setValue(QStringLiteral("VorgangsKdPLZ"), QStringLiteral("89073"));
    m_workflow->AssignNumberWhenMissing();
    QCOMPARE(field(id, QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-2010-0042"));
    QCOMPARE(field(id, QStringLiteral("VorgangsKdPLZ")).toString(), QStringLiteral("89073"));
    QCOMPARE(StoredDocumentCounter(m_dm->db), 42);
}

void TestWorkflow::openOn(int id)
{
    // Rows inserted by SQL become visible to the dataset only after a refresh.
    m_dm->tblVorgang.refresh();
    QVERIFY(m_dm->tblVorgang.locate(QStringLiteral("IDVorgang"), id));
}

QVariant TestWorkflow::field(int id, const QString &name)
{
    // The column name is pasted into the SQL text, and only the id is bound.
    return m_dm->db.scalar(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM tblVorgang WHERE IDVorgang = ?"),
                           {id});
}

// Every row of every table, as text: two equal snapshots mean an unchanged database.
QStringList TestWorkflow::snapshot()
{
    QStringList rows;
    // Skips tables whose names end in _fts and SQLite's internal tables. Each row is prefixed with
    // its table name and its values are joined by '|'. The rows are sorted, so a comparison
    // ignores storage order.
    QSqlQuery tables(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '%_fts' "
                                    "AND name NOT LIKE 'sqlite_%' ORDER BY name"),
                     m_dm->db.connection());
    while (tables.next()) {
        QSqlQuery q(QStringLiteral("SELECT * FROM \"") + tables.value(0).toString() + u'"', m_dm->db.connection());
        while (q.next()) {
            QStringList values{tables.value(0).toString()};
            for (int i = 0; i < q.record().count(); ++i)
                values.append(q.value(i).toString());
            rows.append(values.join(u'|'));
        }
    }
    rows.sort();
    return rows;
}

void TestWorkflow::newDocumentIsStoredWithTodaysDate()
{
    // NewVorgang must add one record, leave it in Edit and already have it stored. Its date is
    // readable from the database while editing goes on, and status, type, number and payment term
    // are NULL.
    const int before = m_dm->tblVorgang.recordCount();
    m_workflow->NewVorgang();
    Dataset &vorgang = m_dm->tblVorgang;
    QCOMPARE(vorgang.recordCount(), before + 1);
    QCOMPARE(vorgang.state(), Dataset::State::Edit);
    const int id = vorgang.value(QStringLiteral("IDVorgang")).toInt();
    QCOMPARE(field(id, QStringLiteral("Vorgangsdatum")).toString(), m_dm->today().toString(Qt::ISODate));
    for (const QString &empty : {QStringLiteral("VorgangsIDStatus"), QStringLiteral("VorgangsIDVorgangsart"),
                                 QStringLiteral("Vorgangsnummer"), QStringLiteral("VorgangsZahlungsziel")})
        QVERIFY2(field(id, empty).isNull(), qPrintable(empty));

    // Saved before any line item was added: still none, and the totals are 0.
    m_workflow->SaveVorgang();
    // Saving ends editing and keeps the dataset on the same record.
    QCOMPARE(vorgang.state(), Dataset::State::Browse);
    QCOMPARE(
        m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {id}).toInt(),
        0);
    QCOMPARE(field(id, QStringLiteral("VorgangsNettosumme")).toDouble(), 0.0);
    QCOMPARE(field(id, QStringLiteral("VorgangsUSt")).toDouble(), 0.0);
    QCOMPARE(vorgang.value(QStringLiteral("IDVorgang")).toInt(), id);
}

void TestWorkflow::bookedAndDoneDocumentsAreLocked_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("editable");
    QTest::addRow("not booked") << 0 << true;
    QTest::addRow("booked") << 1 << false;
    QTest::addRow("done") << 2 << false;
}

void TestWorkflow::bookedAndDoneDocumentsAreLocked()
{
    QFETCH(int, status);
    QFETCH(bool, editable);
    // Status 1 or 2 keeps the dataset in Browse and shows exactly one message. Status 0 enters
    // Edit without a message.
    const int id = addDocument(4, status, QStringLiteral("RE-2009-0001"));
    openOn(id);
    m_workflow->EditVorgang();
    QCOMPARE(m_dm->tblVorgang.state(), editable ? Dataset::State::Edit : Dataset::State::Browse);
    const QStringList messages = m_fixture->dialogs().texts(ScriptedDialogService::Kind::Message);
    QCOMPARE(messages, editable
                           ? QStringList{}
                           : QStringList{QStringLiteral("Der aktuelle Vorgang kann nicht mehr bearbeitet werden.")});

    // Saving recalculates even a locked document.
    m_dm->tblVorgang.cancel();
    // cancel returns to Browse first. The recalculated net total of 100 comes from addDocument's
    // two line items.
    m_workflow->SaveVorgang();
    QCOMPARE(field(id, QStringLiteral("VorgangsNettosumme")).toDouble(), 100.0);
}

void TestWorkflow::deleteAsksOnceOrTwice_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("deleted");
    const QString lastQuestion = QStringLiteral("Aktuellen Vorgang wirklich löschen?");
    const QString booked =
        QStringLiteral("Der aktuelle Vorgang ist bereits gebucht. Soll der Vorgang wirklich gelöscht werden?");
    const QString done =
        QStringLiteral("Der aktuelle Vorgang ist bereits erledigt. Soll der Vorgang wirklich gelöscht werden?");
    // A document that is not booked gets only the final question. A booked or done one is first
    // asked a question that names its status, and a No there stops before the final question.
    QTest::addRow("not booked, yes") << 0 << QList<int>{AnswerYes} << QStringList{lastQuestion} << true;
    QTest::addRow("not booked, no") << 0 << QList<int>{AnswerNo} << QStringList{lastQuestion} << false;
    QTest::addRow("booked, yes twice") << 1 << QList<int>{AnswerYes, AnswerYes} << QStringList{booked, lastQuestion}
                                       << true;
    QTest::addRow("booked, no first") << 1 << QList<int>{AnswerNo} << QStringList{booked} << false;
    QTest::addRow("booked, no second") << 1 << QList<int>{AnswerYes, AnswerNo} << QStringList{booked, lastQuestion}
                                       << false;
    QTest::addRow("done, yes twice") << 2 << QList<int>{AnswerYes, AnswerYes} << QStringList{done, lastQuestion}
                                     << true;
}

void TestWorkflow::deleteAsksOnceOrTwice()
{
    QFETCH(int, status);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, deleted);
    const int id = addDocument(4, status, QStringLiteral("RE-2009-0001"));
    // The payment row checks that deleting a document leaves its payments in tblZahlung.
    m_dm->ExecSql(QStringLiteral("INSERT INTO tblZahlung (IDVorgang, Zahlungsbetrag) VALUES (?, 50)"), {id});
    openOn(id);
    for (int answer : answers)
        m_fixture->dialogs().queueAnswer(answer);
    m_workflow->DeleteVorgang();
    QCOMPARE(m_fixture->dialogs().texts(ScriptedDialogService::Kind::Ask), questions);
    // Every recorded call must carry this caption and the Yes/No buttons with No as the default.
    for (const ScriptedDialogService::Call &call : m_fixture->dialogs().calls()) {
        QCOMPARE(call.caption, QStringLiteral("Sicherheitsabfrage"));
        QCOMPARE(call.buttons, int(AskYesNoDefaultNo));
    }
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgang WHERE IDVorgang = ?"), {id}).toInt(),
             deleted ? 0 : 1);
    QCOMPARE(
        m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {id}).toInt(),
        deleted ? 0 : 2);
    // Payments stay stored.
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblZahlung WHERE IDVorgang = ?"), {id}).toInt(), 1);
}

void TestWorkflow::bookAndUnbook_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("book"); // false: undo the booking
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("expected");
    // Only 0 to 1 (booking) and 1 to 0 (undoing it) ask a question and change the status. Every
    // other case asks nothing, leaves the status as it was, and the queued Yes stays unused.
    QTest::addRow("book a new invoice") << 0 << true << QStringLiteral("Soll der Vorgang verbucht werden?") << 1;
    QTest::addRow("book a booked one") << 1 << true << QString() << 1;
    QTest::addRow("book a done one") << 2 << true << QString() << 2;
    QTest::addRow("undo a booking") << 1 << false
                                    << QStringLiteral("Soll die Buchung des Vorgangs rückgängig gemacht werden?") << 0;
    QTest::addRow("undo without booking") << 0 << false << QString() << 0;
    QTest::addRow("undo on a done one") << 2 << false << QString() << 2;
}

void TestWorkflow::bookAndUnbook()
{
    QFETCH(int, status);
    QFETCH(bool, book);
    QFETCH(QString, question);
    QFETCH(int, expected);
    const int id = addDocument(4, status, QStringLiteral("RE-2009-0001"));
    m_dm->ExecSql(QStringLiteral("INSERT INTO tblZahlung (IDVorgang, Zahlungsbetrag) VALUES (?, 10)"), {id});
    openOn(id);
    m_fixture->dialogs().queueAnswer(AnswerYes);
    if (book)
        m_workflow->BookVorgang();
    else
        m_workflow->UnbookVorgang();
    QCOMPARE(m_fixture->dialogs().texts(ScriptedDialogService::Kind::Ask),
             question.isEmpty() ? QStringList{} : QStringList{question});
    QCOMPARE(field(id, QStringLiteral("VorgangsIDStatus")).toInt(), expected);
    const QString name = expected == 0   ? QString()
                         : expected == 1 ? QStringLiteral("Gebucht")
                                         : QStringLiteral("Erledigt");
    QCOMPARE(field(id, QStringLiteral("VorgangsStatus")).toString(), name);
    // A booked invoice is an open item; after a change of status the open items list knows it at once.
    if (question.isEmpty())
        m_dm->tblOP.refresh();
    QCOMPARE(m_dm->tblOP.locate(QStringLiteral("IDVorgang"), id), expected == 1);
}

void TestWorkflow::carryForward_data()
{
    // Type 6 and above, reminders (5) and unbooked invoices are refused before the chooser is
    // asked. A target at or below the source type is refused after it. A successful carry-forward
    // keeps the old number's year and counter under the target's prefix, so AU-2009-0007 becomes
    // LI-2009-0007, and an empty old number leaves only the prefix.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("target"); // the chooser's answer; -1: the chooser must not be asked
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("sourceStatusAfter");
    QTest::addColumn<QString>("newNumber"); // empty: no new document

    const QString earlier =
        QStringLiteral("Ein Vorgang kann nicht in eine vorhergehende Vorgangsart fortgeschrieben werden.");
    QTest::addRow("final stage") << 6 << 0 << QStringLiteral("GU-2009-0007") << -1
                                 << QStringLiteral("Der Vorgang kann nicht weiter fortgeschrieben werden.") << 0
                                 << QString();
    QTest::addRow("type above final") << 7 << 0 << QStringLiteral("XX-2009-0007") << -1
                                      << QStringLiteral("Der Vorgang kann nicht weiter fortgeschrieben werden.") << 0
                                      << QString();
    QTest::addRow("reminder") << 5 << 1 << QStringLiteral("MA-2009-0007") << -1
                              << QStringLiteral(
                                     "Mahnungen können nicht fortgeschrieben werden. Bitte schreiben Sie den "
                                     "Original-Vorgang fort.")
                              << 1 << QString();
    QTest::addRow("invoice not booked") << 4 << 0 << QStringLiteral("RE-2009-0007") << -1
                                        << QStringLiteral("Der aktuelle Vorgang wurde noch nicht verbucht.") << 0
                                        << QString();
    QTest::addRow("into the same type") << 2 << 0 << QStringLiteral("AU-2009-0007") << 2 << earlier << 0 << QString();
    QTest::addRow("into an earlier type") << 2 << 0 << QStringLiteral("AU-2009-0007") << 1 << earlier << 0 << QString();
    QTest::addRow("chooser cancelled") << 2 << 0 << QStringLiteral("AU-2009-0007") << 0 << QString() << 0 << QString();
    QTest::addRow("order into delivery note")
        << 2 << 0 << QStringLiteral("AU-2009-0007") << 3 << QString() << 2 << QStringLiteral("LI-2009-0007");
    QTest::addRow("booked quote into invoice")
        << 1 << 1 << QStringLiteral("AN-2009-0007") << 4 << QString() << 2 << QStringLiteral("RE-2009-0007");
    QTest::addRow("document without type")
        << 0 << 0 << QStringLiteral("ZZ-2009-0007") << 1 << QString() << 2 << QStringLiteral("AN-2009-0007");
    QTest::addRow("booked invoice into reminder")
        << 4 << 1 << QStringLiteral("RE-2009-0007") << 5 << QString() << 1 << QStringLiteral("MA-2009-0007");
    QTest::addRow("empty old number") << 1 << 0 << QString() << 2 << QString() << 2 << QStringLiteral("AU");
}

void TestWorkflow::carryForward()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(QString, number);
    QFETCH(int, target);
    QFETCH(QString, message);
    QFETCH(int, sourceStatusAfter);
    QFETCH(QString, newNumber);
    const int id = addDocument(type, status, number);
    // Saved so the test can check that carrying forward draws no value from the counter.
    const int counter = StoredDocumentCounter(m_dm->db);
    openOn(id);
    const QStringList before = snapshot();
    if (target >= 0)
        m_chooserAnswers.append(target);
    m_workflow->CarryForwardVorgang();

    // The chooser is asked once, preselecting the source type, or not at all for rows refused
    // early.
    QCOMPARE(m_chooserAsked, target >= 0 ? QList<int>{type} : QList<int>{});
    QCOMPARE(m_fixture->dialogs().texts(ScriptedDialogService::Kind::Message),
             message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(StoredDocumentCounter(m_dm->db), counter); // carrying forward draws no number
    if (newNumber.isEmpty()) {
        // For a refusal or a cancel, not one row of any table may differ.
        QCOMPARE(snapshot(), before);
        return;
    }
    QCOMPARE(field(id, QStringLiteral("VorgangsIDStatus")).toInt(), sourceStatusAfter);
    const int newId = m_dm->db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    QVERIFY(newId != id);
    QCOMPARE(m_dm->tblVorgang.value(QStringLiteral("IDVorgang")).toInt(), newId); // the list stands on it
    QCOMPARE(field(newId, QStringLiteral("Vorgangsnummer")).toString(), newNumber);
    QCOMPARE(field(newId, QStringLiteral("VorgangsIDVorgangsart")).toInt(), target);
    QCOMPARE(field(newId, QStringLiteral("VorgangsIDStatus")).toInt(), 0);
    QVERIFY(field(newId, QStringLiteral("VorgangsStatus")).toString().isEmpty());
    QCOMPARE(field(newId, QStringLiteral("Vorgangsdatum")).toString(), m_dm->today().toString(Qt::ISODate));
    QCOMPARE(field(newId, QStringLiteral("VorgangsKdFirma")).toString(), QStringLiteral("Holzbau Kern GmbH"));
    // addDocument never sets a postal address, so the new document must get one filled in during
    // the carry-forward.
    QVERIFY(!field(newId, QStringLiteral("VorgangsKdPostanschrift")).toString().isEmpty());
    // The inner ORDER BY fixes the order of the line items, so the joined text can be compared.
    QCOMPARE(m_dm->db
                 .scalar(QStringLiteral("SELECT group_concat(ArtPosNr || ':' || ArtBez, ',') FROM (SELECT * FROM "
                                        "tblVorgangsArtikel WHERE IDVorgang = ? ORDER BY ArtPosNr)"),
                         {newId})
                 .toString(),
             QStringLiteral("10:Dachlatte,20:Montage"));
    QCOMPARE(field(newId, QStringLiteral("VorgangsBrutto")).toDouble(), 119.0); // recalculated on save
    // The source keeps its own line items.
    QCOMPARE(
        m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {id}).toInt(),
        2);
}

void TestWorkflow::carryForwardIntoFinalStageClosesAnInvoice()
{
    // A booked invoice carried into type 6 becomes done (2, Erledigt), drops out of the open
    // items, and passes on its number as GU-2009-0007.
    const int id = addDocument(4, 1, QStringLiteral("RE-2009-0007"));
    openOn(id);
    m_chooserAnswers.append(6);
    m_workflow->CarryForwardVorgang();
    QCOMPARE(field(id, QStringLiteral("VorgangsIDStatus")).toInt(), 2);
    QCOMPARE(field(id, QStringLiteral("VorgangsStatus")).toString(), QStringLiteral("Erledigt"));
    QVERIFY(!m_dm->tblOP.locate(QStringLiteral("IDVorgang"), id)); // no longer an open item
    const int newId = m_dm->db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    QCOMPARE(field(newId, QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("GU-2009-0007"));
}

void TestWorkflow::copyOfADoneDocument()
{
    // A done document takes the copy path. It asks the copy question, the chooser gets 0 instead
    // of the source type, and the copy draws a fresh number: the counter goes from 41 to 42, the
    // year comes from today, and the prefix AN comes from target 1. The copy keeps the source's
    // date of 2009-05-04.
    const int id = addDocument(2, 2, QStringLiteral("AU-2009-0007"), QStringLiteral("2009-05-04"));
    WriteDocumentCounter(m_dm->db, 41);
    openOn(id);
    m_fixture->dialogs().queueAnswer(AnswerYes);
    m_chooserAnswers.append(1); // every type may be chosen for a copy
    m_workflow->CarryForwardVorgang();
    QCOMPARE(
        m_fixture->dialogs().texts(ScriptedDialogService::Kind::Ask),
        QStringList{QStringLiteral("Der aktuelle Vorgang ist bereits erledigt. Soll der Vorgang kopiert werden?")});
    QCOMPARE(m_chooserAsked, QList<int>{0});
    QCOMPARE(field(id, QStringLiteral("VorgangsIDStatus")).toInt(), 2); // the source stays done
    const int newId = m_dm->db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    QCOMPARE(StoredDocumentCounter(m_dm->db), 42);
    QCOMPARE(field(newId, QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("AN-2010-0042"));
    QCOMPARE(field(newId, QStringLiteral("Vorgangsdatum")).toString(), QStringLiteral("2009-05-04"));
    QCOMPARE(field(newId, QStringLiteral("VorgangsIDStatus")).toInt(), 0);

    // Answering No to the copy question changes nothing.
    openOn(id);
    const QStringList before = snapshot();
    m_fixture->dialogs().queueAnswer(AnswerNo);
    m_workflow->CarryForwardVorgang();
    QCOMPARE(snapshot(), before);
}

void TestWorkflow::carryForwardStoresPendingChangesFirst()
{
    const int id = addDocument(1, 0, QStringLiteral("AN-2009-0007"));
    openOn(id);
    // The remark is only pending in Edit, so the carry-forward must store it on the source before
    // copying it to the new document.
    m_workflow->EditVorgang();
    m_dm->tblVorgang.setValue(QStringLiteral("VorgangsBemerkung"), QStringLiteral("Lieferung frei Haus"));
    m_chooserAnswers.append(2);
    m_workflow->CarryForwardVorgang();
    QCOMPARE(field(id, QStringLiteral("VorgangsBemerkung")).toString(), QStringLiteral("Lieferung frei Haus"));
    QCOMPARE(field(id, QStringLiteral("VorgangsIDStatus")).toInt(), 2);
    const int newId = m_dm->db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    QCOMPARE(field(newId, QStringLiteral("VorgangsBemerkung")).toString(), QStringLiteral("Lieferung frei Haus"));
}

void TestWorkflow::faultDuringCarryForwardChangesNothing()
{
    const int id = addDocument(2, 0, QStringLiteral("AU-2009-0007"));
    openOn(id);
    // The disk fills up while the second line item is copied.
    m_dm->ExecSql(QStringLiteral("CREATE TEMP TRIGGER disk_full BEFORE INSERT ON tblVorgangsArtikel "
                                 "WHEN NEW.ArtPosNr = 20 BEGIN SELECT RAISE(ABORT, 'Der Datenträger ist voll'); END"));
    // Temporary triggers are kept in sqlite_temp_master, so the snapshot taken after creating it
    // still matches the database as it was.
    const QStringList before = snapshot();
    m_chooserAnswers.append(3);
    // QFAIL is reached only when CarryForwardVorgang returns without throwing.
    try {
        m_workflow->CarryForwardVorgang();
        QFAIL("the failed copy was not reported");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(QStringLiteral("Der Datenträger ist voll")), qPrintable(error.text()));
    }
    // The whole carry-forward must be undone: no new document, no first line item and no change of
    // source status. The dataset must also be back on the source, in Browse, with a record count
    // that matches the table.
    QCOMPARE(snapshot(), before);
    QCOMPARE(m_dm->tblVorgang.value(QStringLiteral("IDVorgang")).toInt(), id);
    QCOMPARE(m_dm->tblVorgang.state(), Dataset::State::Browse);
    QCOMPARE(m_dm->tblVorgang.recordCount(),
             m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgang")).toInt());

    // Once the fault is gone the same carry-forward works.
    m_dm->ExecSql(QStringLiteral("DROP TRIGGER disk_full"));
    // The earlier answer was used up by the failed attempt, so a new one is queued.
    m_chooserAnswers.append(3);
    m_workflow->CarryForwardVorgang();
    QCOMPARE(field(id, QStringLiteral("VorgangsIDStatus")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestWorkflow)
#include "tst_workflow.moc"
