#include "BelvaroApplication.h"
#include "DemoWindow.h"
#include "MessageBoxDialogService.h"
#include "datastore/DatabaseError.h"
#include "datastore/DemoData.h"
#include "datastore/Tdm.h"
#include "support/AppLocation.h"
#include "support/DialogService.h"
#include "support/SettingsAccess.h"

#include <QCommandLineParser>

namespace {

// The demo set goes only into a database that holds no business data yet.
bool holdsNoBusinessData(const Database &db)
{
    return db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM tblKunden) + (SELECT count(*) FROM tblArtikel) + "
                                    "(SELECT count(*) FROM tblVorgang)"))
               .toInt() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    BelvaroApplication app(argc, argv);
    MessageBoxDialogService messageBoxes;
    setDialogService(&messageBoxes);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Belvaro Auftragsbearbeitung"));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Füllt eine neue, leere Datenbank mit Beispieldaten."));
    parser.addOption(demo);
    parser.process(app);

    const bool useAppDir = IniReadBool(GetAppDir() + QStringLiteral("Belvaro.ini"), QStringLiteral("Einstellungen"),
                                       QStringLiteral("UseAllwaysAppDir"), false);
    Tdm dataStore(useAppDir);
    switch (dataStore.DataModuleCreate()) {
    case Tdm::CreateResult::UpdateFailed:
        return 1;
    case Tdm::CreateResult::OpenFailed:
        break; // the error was shown; the window opens on closed cursors
    case Tdm::CreateResult::Opened:
        if (parser.isSet(demo)) {
            try {
                if (holdsNoBusinessData(dataStore.db))
                    FillDemoData(dataStore.db);
                dataStore.SetAllActive(false);
                dataStore.SetAllActive(true);
            } catch (const DatabaseError &error) {
                dialogs().showError(error.text());
            }
        }
        break;
    }

    DemoWindow window(dataStore);
    window.show();
    const int result = app.exec();
    try {
        dataStore.PostAllPending();
    } catch (const DatabaseError &error) {
        dialogs().showError(error.text());
    }
    setDialogService(nullptr);
    return result;
}
