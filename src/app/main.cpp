#include "BelvaroApplication.h"
#include "CommandLineJobs.h"
#include "MessageBoxDialogService.h"
#include "StartupSequence.h"
#include "imports/OrderCommandLine.h"
#include "support/DialogService.h"
#include "unitMain.h"

#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char *argv[])
{
    // A job named on the command line runs without a window and ends the program.
    if (const std::optional<int> code = RunCommandLineJob(argc, argv))
        return *code;
    BelvaroApplication app(argc, argv);
    MessageBoxDialogService messageBoxes;
    setDialogService(&messageBoxes);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Belvaro Auftragsbearbeitung"));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Füllt eine neue, leere Datenbank mit Beispieldaten."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"), QStringLiteral("Speichert ein Bild des Hauptfensters und beendet das Programm."),
        QStringLiteral("datei"));
    parser.addOption(demo);
    parser.addOption(screenshot);
    // The order import reads its switches itself (TfrmMain::ParseCommandLine); the parser only has
    // to accept them. The Windows-style ones ("/AUTO", "/A:FILE") are positional arguments to it.
    AddOrderImportOptions(parser);
    parser.process(app);

    StartupSequence startup;
    StartupSequence::Options options;
    options.demo = parser.isSet(demo);
    options.maximized = !parser.isSet(screenshot);
    if (!startup.run(options))
        return 1;
    if (parser.isSet(screenshot)) {
        // A picture of the window as a user sees it after the start, for the documentation.
        const QString file = parser.value(screenshot);
        TfrmMain &window = startup.mainWindow();
        window.resize(1366, 768);
        QTimer::singleShot(500, &window, [&window, file] {
            window.grab().save(file);
            window.close();
        });
    }
    const int result = app.exec();
    setDialogService(nullptr);
    return result;
}
