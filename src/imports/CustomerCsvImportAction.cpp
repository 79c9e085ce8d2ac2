/*
 * Walks the user through a customer import. A notice shows the expected header, then comes the
 * file choice and loading and checking through CustomerCsvImport. A yes/no question gives the
 * record count, and run follows with a progress dialog whose cancel button stops the import. Each
 * outcome ends in one message box.
 */
#include "CustomerCsvImportAction.h"

#include "CustomerCsvImport.h"
#include "support/DialogService.h"

#include <QFileDialog>
#include <QProgressDialog>

namespace CustomerCsvImportAction {

namespace {

// The title of every notice box shown here.
const QString Hinweis = QStringLiteral("Hinweis");

// The expected header is one long word to a message box; a zero-width space after each ";" lets the
// box wrap it instead of cutting it off. The header reader ignores these, should a user copy the text.
QString prompt()
{
    QStringList quoted;
    // Each name is shown in double quotes; readHeader strips such quotes when a user copies the
    // line into a file.
    for (const QString &name : CustomerCsvImport::columnNames())
        quoted.append(u'"' + name + u'"');
    return QStringLiteral("Bitte wählen Sie nachfolgend eine CSV-Datei aus. Die CSV-Datei muss den folgenden Aufbau "
                          "inkl. Feldnamen enthalten:\n\n") +
           quoted.join(QStringLiteral(";\u200B")) +
           QStringLiteral("\n\nBitte beachten Sie auch, dass die zu importierenden Datensätze immer hinzugefügt werden "
                          "und keinerlei Datenabgleich stattfindet.");
}

} // namespace

QString fileFilter()
{
    // Two entries separated by ";;": CSV files first, then all files.
    return QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*.*)");
}

void run(Tdm &dm, const std::function<QString()> &chooseFile, QWidget *parent)
{
    ShowInfoBox(prompt(), Hinweis);
    // A given chooseFile replaces the file dialog. An empty name means the choice was cancelled
    // and ends the import here.
    const QString file =
        chooseFile ? chooseFile() : QFileDialog::getOpenFileName(parent, QString(), QString(), fileFilter());
    if (file.isEmpty())
        return;

    CustomerCsvImport import(dm);
    QString error;
    // A file that cannot be read or checked ends with its message, before any question is asked.
    if (!import.load(file, &error)) {
        dialogs().showError(error);
        return;
    }
    // Covers both a file without a header and a header without records.
    if (import.recordCount() == 0) {
        ShowInfoBox(QStringLiteral("Es sind keine Kundendatensätze in der gewählten Datei vorhanden."), Hinweis);
        return;
    }
    if (AskBox(QStringLiteral("Sollen die ") + QString::number(import.recordCount()) +
                   QStringLiteral(" Kundendatensätze hinzugefügt werden?"),
               QStringLiteral("Sicherheitsabfrage"), AskYesNo) != AnswerYes)
        return;

    // Shown only when storing takes a moment; setValue lets the cancel button be pressed.
    QProgressDialog progress(QStringLiteral("Die Kunden werden importiert …"), QStringLiteral("Abbrechen"), 0,
                             import.recordCount(), parent);
    progress.setWindowTitle(QStringLiteral("CSV-Import"));
    progress.setWindowModality(Qt::WindowModal);
    // Waits 400 ms before appearing, so short imports show no dialog.
    progress.setMinimumDuration(400);
    // Without this, reaching the maximum at the last record would close the dialog before run
    // returns; it is closed explicitly below.
    progress.setAutoClose(false);
    // Setting the first value starts the clock for the minimum duration.
    progress.setValue(0);
    const CustomerCsvImport::Result result = import.run(
        [&progress](int done, int) {
            progress.setValue(done);
            // A cancel pressed since the last call becomes Result::Cancelled.
            return !progress.wasCanceled();
        },
        &error);
    progress.close();

    switch (result) {
    case CustomerCsvImport::Result::Imported:
        ShowInfoBox(QStringLiteral("Import abgeschlossen"), Hinweis);
        break;
    case CustomerCsvImport::Result::Cancelled:
        ShowInfoBox(QStringLiteral("Der Import wurde abgebrochen; es wurde kein Kunde hinzugefügt."), Hinweis);
        break;
    case CustomerCsvImport::Result::Failed:
        dialogs().showError(error);
        break;
    }
}

} // namespace CustomerCsvImportAction
