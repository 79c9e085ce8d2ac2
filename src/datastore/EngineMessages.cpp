/*
 * Builds the error text for a refused statement from the engine's result code. Codes a user can
 * act on, such as a locked or full file, get a German explanation followed by the engine text in
 * brackets; any other code yields the engine text alone.
 */
#include "EngineMessages.h"

#include <sqlite3.h>

QString EngineFailureText(int code, const QString &engineText)
{
    QString explanation;
    // Extended result codes keep the primary code in their low byte, so one case covers them all.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        explanation = QStringLiteral("Die Datenbank wird gerade von einem anderen Programm benutzt; nach %1 Sekunden "
                                     "Warten wurde abgebrochen. Ihre Eingaben bleiben erhalten. Bitte versuchen Sie "
                                     "es gleich noch einmal.")
                          .arg(BusyTimeoutMs / 1000);
        break;
    case SQLITE_FULL:
        explanation = QStringLiteral("Der Datenträger der Datenbank ist voll. Ihre Eingaben bleiben erhalten; "
                                     "gespeicherte Daten gehen nicht verloren. Bitte schaffen Sie Platz und "
                                     "versuchen Sie es dann noch einmal.");
        break;
    case SQLITE_READONLY:
        explanation = QStringLiteral("Die Datenbank ist schreibgeschützt und kann nicht geändert werden. Ihre "
                                     "Eingaben bleiben erhalten; gespeicherte Daten gehen nicht verloren. Bitte "
                                     "prüfen Sie die Zugriffsrechte der Datei.");
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        explanation = QStringLiteral("Die Datenbankdatei kann nicht gelesen oder geschrieben werden. Ihre Eingaben "
                                     "bleiben erhalten. Bitte prüfen Sie den Datenträger und die Zugriffsrechte.");
        break;
    default:
        return engineText;
    }
    return explanation + QStringLiteral(" (") + engineText + u')';
}
