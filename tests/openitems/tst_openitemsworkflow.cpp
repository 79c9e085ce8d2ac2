/*
 * Drives OpenItemsWorkflow against a Tdm opened on a scratch database, with dialogs answered from
 * a script and the amount field replaced by a hook. Each test seeds rows with plain SQL through
 * the helpers and positions tblOP and tblZahlung. It then calls the workflow and checks the stored
 * rows, the dataset state and the messages shown. init sets up the sandbox, the dialog scope, the
 * location overrides and the German locale before it creates the data module, and cleanup drops
 * them in the reverse order.
 */
#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "openitems/OpenItemsWorkflow.h"
#include "support/AppLocation.h"

#include <QtTest>
#include <memory>

// The payment operations on a real database without a window: a payment and
// the closing of its invoice are stored together, and a payment stored on the
// way to another row keeps the limit as a saved one does.
class TestOpenItemsWorkflow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void faultStoresNeitherPaymentNorClosing_data();
    void faultStoresNeitherPaymentNorClosing();
    void leavingAChangedPaymentKeepsTheLimit_data();
    void leavingAChangedPaymentKeepsTheLimit();
    void openAmountOfTheCurrentItem();

private:
    int addInvoice(const QString &number, double gross);
    int addPayment(int idVorgang, double amount);
    QVariant paymentAmount(int idZahlung);
    int status(int idVorgang);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ScriptedDialogScope> m_dialogs;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<OpenItemsWorkflow> m_workflow;
    // Text the amount hook returns once set; empty means the hook falls back to the stored
    // Zahlungsbetrag.
    QString m_amountText;
};

void TestOpenItemsWorkflow::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_dialogs = std::make_unique<ScriptedDialogScope>();
    // The override and the German default locale are in place before the Tdm is created and before
    // the hook first runs.
    SetLocationOverridesForTesting(m_sandbox->folder(QStringLiteral("programm")) + u'/', QString());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_dm = std::make_unique<Tdm>(false);
    // Any result other than Opened fails init, and with it the test row.
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    m_amountText.clear();
    OpenItemsScreenHooks hooks;
    // Stands for the amount field: what the user typed, else the stored amount.
    hooks.amountText = [this] {
        const QVariant stored = m_dm->tblZahlung.value(QStringLiteral("Zahlungsbetrag"));
        // Typed text wins. With nothing typed and a null stored amount the hook returns the empty
        // string. Otherwise it formats the stored amount in the default German locale, so 19.01
        // becomes "19,01".
        return !m_amountText.isEmpty() || stored.isNull() ? m_amountText : QLocale().toString(stored.toDouble());
    };
    m_workflow = std::make_unique<OpenItemsWorkflow>(*m_dm, hooks);
}

void TestOpenItemsWorkflow::cleanup()
{
    // The workflow was built on *m_dm, so it goes first. The locale and the overrides are reset
    // before the dialog scope and the sandbox are dropped.
    m_workflow.reset();
    m_dm.reset();
    // Restores the C locale so later tests do not inherit the German one set in init.
    QLocale::setDefault(QLocale::c());
    ClearLocationOverridesForTesting();
    m_dialogs.reset();
    m_sandbox.reset();
}

int TestOpenItemsWorkflow::addInvoice(const QString &number, double gross)
{
    m_dm->ExecSql(QStringLiteral("INSERT INTO tblVorgang (VorgangsIDVorgangsart, VorgangsIDStatus, VorgangsStatus, "
                                 "Vorgangsnummer, Vorgangsdatum, VorgangsBrutto) VALUES (4, 1, 'Gebucht', ?, "
                                 "'2010-03-01', ?)"),
                  {number, gross});
    // The new id is read back as the highest IDVorgang, which relies on each insert getting a
    // larger id.
    const int id = m_dm->db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    // Refreshed so the new invoice can be located in tblOP; addPayment does no such refresh, so
    // its callers refresh tblZahlung themselves.
    m_dm->tblOP.refresh();
    return id;
}

int TestOpenItemsWorkflow::addPayment(int idVorgang, double amount)
{
    m_dm->ExecSql(QStringLiteral("INSERT INTO tblZahlung (IDVorgang, Zahlungsdatum, Zahlungsbetrag) VALUES (?, "
                                 "'2010-03-05', ?)"),
                  {idVorgang, amount});
    return m_dm->db.scalar(QStringLiteral("SELECT max(IDZahlung) FROM tblZahlung")).toInt();
}

QVariant TestOpenItemsWorkflow::paymentAmount(int idZahlung)
{
    // A null result means the row has no stored amount, which is how a failed save is recognized.
    return m_dm->db.scalar(QStringLiteral("SELECT Zahlungsbetrag FROM tblZahlung WHERE IDZahlung = ?"), {idZahlung});
}

int TestOpenItemsWorkflow::status(int idVorgang)
{
    return m_dm->db.scalar(QStringLiteral("SELECT VorgangsIDStatus FROM tblVorgang WHERE IDVorgang = ?"), {idVorgang})
        .toInt();
}

void TestOpenItemsWorkflow::faultStoresNeitherPaymentNorClosing_data()
{
    // Each row adds a temporary trigger that aborts one of the two updates a save makes. Either
    // fault must leave both rows unchanged.
    QTest::addColumn<QString>("trigger");
    QTest::addRow("closing the invoice fails")
        << QStringLiteral("CREATE TEMP TRIGGER fault BEFORE UPDATE OF VorgangsIDStatus ON tblVorgang "
                          "BEGIN SELECT RAISE(ABORT, 'Der Datenträger ist voll'); END");
    QTest::addRow("storing the payment fails")
        << QStringLiteral("CREATE TEMP TRIGGER fault BEFORE UPDATE OF Zahlungsbetrag ON tblZahlung "
                          "BEGIN SELECT RAISE(ABORT, 'Der Datenträger ist voll'); END");
}

void TestOpenItemsWorkflow::faultStoresNeitherPaymentNorClosing()
{
    QFETCH(QString, trigger);
    const int invoice = addInvoice(QStringLiteral("RE-2010-0001"), 119.0);
    QVERIFY(m_dm->tblOP.locate(QStringLiteral("IDVorgang"), invoice));
    // NewZahlung gives the new row an IDZahlung before anything is saved.
    m_workflow->NewZahlung();
    const int payment = m_dm->tblZahlung.value(QStringLiteral("IDZahlung")).toInt();
    QVERIFY(payment > 0);
    m_dm->tblZahlung.setValue(QStringLiteral("Zahlungsbetrag"), 119.0);
    // Both the dataset value and the typed text are set, so the hook returns "119,00" as the user
    // would see it.
    m_amountText = QStringLiteral("119,00");
    m_dm->ExecSql(trigger);

    // Answered Yes, the same answer that lets the second try below close the invoice.
    m_dialogs->service().queueAnswer(AnswerYes);
    try {
        m_workflow->SaveZahlung();
        QFAIL("the failed save was not reported");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(QStringLiteral("Der Datenträger ist voll")), qPrintable(error.text()));
    }
    // Amount still null and status still 1, whichever of the two updates the trigger stopped.
    QVERIFY(paymentAmount(payment).isNull());
    QCOMPARE(status(invoice), 1);
    // What the user typed is still there, ready for another try.
    QCOMPARE(m_dm->tblZahlung.state(), Dataset::State::Edit);
    QCOMPARE(m_dm->tblZahlung.value(QStringLiteral("Zahlungsbetrag")).toDouble(), 119.0);

    // With the trigger gone the same pending edit saves. 119 paid on a gross of 119 settles the
    // invoice: status 2, "Erledigt", and it leaves tblOP.
    m_dm->ExecSql(QStringLiteral("DROP TRIGGER fault"));
    m_dialogs->service().queueAnswer(AnswerYes);
    m_workflow->SaveZahlung();
    QCOMPARE(paymentAmount(payment).toDouble(), 119.0);
    QCOMPARE(status(invoice), 2);
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT VorgangsStatus FROM tblVorgang WHERE IDVorgang = ?"), {invoice})
                 .toString(),
             QStringLiteral("Erledigt"));
    QVERIFY(!m_dm->tblOP.locate(QStringLiteral("IDVorgang"), invoice));
}

void TestOpenItemsWorkflow::leavingAChangedPaymentKeepsTheLimit_data()
{
    QTest::addColumn<double>("changed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QStringList>("messages");
    // Stored payments are 100 and 10 on a gross of 119, so the edited one may hold at most 119 -
    // 100 = 19. 19 is kept, while 19.01 shows this message and the stored 10 stays.
    const QStringList refused{OpenItemsWorkflow::tooHighMessage()};
    QTest::addRow("within the limit") << 19.0 << 19.0 << QStringList();
    QTest::addRow("above the limit") << 19.01 << 10.0 << refused;
}

void TestOpenItemsWorkflow::leavingAChangedPaymentKeepsTheLimit()
{
    QFETCH(double, changed);
    QFETCH(double, stored);
    QFETCH(QStringList, messages);
    const int invoice = addInvoice(QStringLiteral("RE-2010-0001"), 119.0);
    // A second open item gives tblOP a row to move to.
    addInvoice(QStringLiteral("RE-2010-0002"), 50.0);
    addPayment(invoice, 100.0);
    const int payment = addPayment(invoice, 10.0);
    m_dm->tblZahlung.refresh();
    QVERIFY(m_dm->tblOP.locate(QStringLiteral("IDVorgang"), invoice));
    QVERIFY(m_dm->tblZahlung.locate(QStringLiteral("IDZahlung"), payment));

    // Changed, then left by moving to the next open item instead of being saved.
    m_workflow->EditZahlung();
    m_dm->tblZahlung.setValue(QStringLiteral("Zahlungsbetrag"), changed);
    // Leaving the invoice this way stores or refuses the pending edit; either way tblZahlung ends
    // in Browse.
    m_dm->tblOP.next();
    QCOMPARE(m_dialogs->service().texts(ScriptedDialogService::Kind::Message), messages);
    QCOMPARE(paymentAmount(payment).toDouble(), stored);
    QCOMPARE(m_dm->tblZahlung.state(), Dataset::State::Browse);
    QCOMPARE(m_dm->tblOP.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-2010-0002"));
    // tblZahlung now follows the second invoice, which has no payments.
    QCOMPARE(m_dm->tblZahlung.recordCount(), 0);
    QCOMPARE(status(invoice), 1); // a move never closes an invoice
}

void TestOpenItemsWorkflow::openAmountOfTheCurrentItem()
{
    // No invoice exists yet, so the result is 0.
    QCOMPARE(m_workflow->CalcOffenerBetrag(), 0.0); // no open item
    const int invoice = addInvoice(QStringLiteral("RE-2010-0001"), 119.0);
    QVERIFY(m_dm->tblOP.locate(QStringLiteral("IDVorgang"), invoice));
    QCOMPARE(m_workflow->CalcOffenerBetrag(), 119.0);
    addPayment(invoice, 100.0);
    addPayment(invoice, 0.004);
    // Unrounded: the label rounds for display only.
    QCOMPARE(m_workflow->CalcOffenerBetrag(), 18.996);
}

QTEST_GUILESS_MAIN(TestOpenItemsWorkflow)
#include "tst_openitemsworkflow.moc"
