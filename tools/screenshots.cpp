// Makes the pictures of the screens in docs/screenshots from the demo database:
//   BELVARO_DATA_DIR=<empty folder> belvaro_screenshots <output folder>
// Runs the real start-up, moves through the screens as a user would and saves
// one picture of the main window per state.

#include "app/BelvaroApplication.h"
#include "app/StartupSequence.h"
#include "app/unitMain.h"
#include "datastore/Tdm.h"
#include "documents/unitFrameEditVorgangsartikel.h"
#include "documents/unitFrameVorgang.h"
#include "masterdata/unitFrameArtikel.h"
#include "masterdata/unitFrameEinstellungen.h"
#include "masterdata/unitFrameKunden.h"
#include "openitems/unitFrameOffenePosten.h"
#include "support/DialogService.h"
#include "widgets/DbEdit.h"

#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>

namespace {

// Questions get No, messages go to the console: nothing waits for a user.
class ConsoleDialogs : public DialogService
{
public:
    void showInfo(const QString &text, const QString &) override { report(text); }
    int ask(const QString &text, const QString &, int) override
    {
        report(text);
        return AnswerNo;
    }
    void showMessage(const QString &text) override { report(text); }
    void showError(const QString &text) override { report(text); }
    bool openUrl(const QUrl &) override { return false; }

private:
    static void report(const QString &text) { QTextStream(stderr) << text << Qt::endl; }
};

} // namespace

int main(int argc, char *argv[])
{
    BelvaroApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || qEnvironmentVariableIsEmpty("BELVARO_DATA_DIR")) {
        QTextStream(stderr) << "usage: BELVARO_DATA_DIR=<empty folder> belvaro_screenshots <output folder>\n";
        return 2;
    }
    const QDir target(args.at(1));
    ConsoleDialogs dialogs;
    setDialogService(&dialogs);

    StartupSequence startup;
    StartupSequence::Options options;
    options.demo = true;
    options.maximized = false;
    if (!startup.run(options))
        return 1;
    TfrmMain &window = startup.mainWindow();
    window.resize(1366, 768);
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    Tdm &dm = startup.dm();
    int failures = 0;
    auto save = [&](const QString &name) {
        QTest::qWait(200);
        if (!window.grab().save(target.filePath(name))) {
            QTextStream(stderr) << "could not write " << target.filePath(name) << Qt::endl;
            ++failures;
        }
    };

    // The documents screen on the last document that may still be edited.
    TframeVorgang *documents = window.frameVorgang();
    dm.tblVorgang.locate(
        QStringLiteral("IDVorgang"),
        dm.db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang WHERE "
                                    "coalesce(VorgangsIDStatus, 0) = 0 AND VorgangsIDVorgangsart = 4")));
    documents->EditVorgang();
    save(QStringLiteral("documents-screen.png"));
    documents->pageControl()->setCurrentIndex(1);
    save(QStringLiteral("documents-screen-customer.png"));
    documents->pageControl()->setCurrentIndex(2);
    save(QStringLiteral("documents-screen-line-items.png"));

    // Its line items, one of them being edited.
    documents->OpenVorgangsartikel();
    TframeEditVorgangsartikel *lineItems = window.frameEditVorgangsartikel();
    lineItems->EditPosition();
    save(QStringLiteral("line-item-screen.png"));

    // Choosing an article for the line item, and a customer for the document.
    window.frameArtikel()->SetTakeArtikelMode(true);
    window.ShowScreen(window.frameArtikel(), true);
    save(QStringLiteral("articles-screen-take-over.png"));
    window.frameArtikel()->SetTakeArtikelMode(false);
    lineItems->BackToVorgangsliste();
    window.frameKunden()->SetTakeKundeMode(true);
    window.ShowScreen(window.frameKunden(), true);
    save(QStringLiteral("customers-screen-take-over.png"));
    window.frameKunden()->SetTakeKundeMode(false);
    window.ShowScreen(documents, true);
    documents->SaveVorgang();

    window.ShowScreen(window.frameKunden(), false);
    save(QStringLiteral("customers-screen.png"));
    window.ShowScreen(window.frameArtikel(), false);
    save(QStringLiteral("articles-screen.png"));
    window.ShowScreen(window.frameEinstellungen(), false);
    save(QStringLiteral("settings-screen.png"));

    // The open items on the partly paid invoice, its remaining amount being entered as a new payment.
    TframeOffenePosten *openItems = window.frameOffenePosten();
    window.ShowScreen(openItems, false);
    dm.tblOP.locate(QStringLiteral("IDVorgang"),
                    dm.db.scalar(QStringLiteral(
                        "SELECT v.IDVorgang FROM tblVorgang v JOIN tblZahlung z ON z.IDVorgang = v.IDVorgang "
                        "WHERE v.VorgangsIDStatus = 1 AND v.VorgangsIDVorgangsart = 4 GROUP BY v.IDVorgang "
                        "HAVING sum(z.Zahlungsbetrag) < v.VorgangsBrutto ORDER BY v.IDVorgang LIMIT 1")));
    const double rest = openItems->CalcOffenerBetrag();
    openItems->NewZahlung();
    QTest::keyClicks(openItems->amountEdit(), QLocale().toString(rest, 'f', 2));
    if (auto *remark = openItems->findChild<QLineEdit *>(QStringLiteral("dbedZahlungsbemerkung")))
        QTest::keyClicks(remark, QStringLiteral("Restzahlung"));
    save(QStringLiteral("open-items-screen.png"));

    window.close();
    setDialogService(nullptr);
    return failures == 0 ? 0 : 1;
}
