#pragma once

#include "Database.h"
#include "Dataset.h"
#include "QueryCursor.h"

#include <QDate>
#include <QObject>
#include <functional>

// How a field value is read: the value converted to this type, or its default.
enum class ResultType { Integer, Double, Boolean, String, Date };

// The data store: the one connection to the database file, one cursor per
// table (and a second one on the documents for the open items), a scratch
// cursor for scalar queries, and the small shared services every part of the
// program uses.
class Tdm : public QObject
{
    Q_OBJECT
public:
    enum class CreateResult { Opened, OpenFailed, UpdateFailed };

    // useAppDir: the database and bare-named templates lie in the application
    // directory instead of the data folder.
    explicit Tdm(bool useAppDir, QObject *parent = nullptr);
    ~Tdm() override;

    // Finds and opens the database, stamps the program version and opens all
    // cursors. A failure to open is shown through the dialog service and the
    // cursors stay closed; a failed stamp shows "Fehler bei UpdateDB" and the
    // caller ends the program with exit code 1.
    CreateResult DataModuleCreate();
    // Opens (or closes) the connection and all table cursors together.
    void SetAllActive(bool active);
    // Posts the pending edit of every cursor that is in edit or insert state.
    void PostAllPending();
    // Stamps the program version into the settings row; false, with the reason in
    // updateError(), when it cannot.
    bool UpdateDB();
    QString updateError() const { return m_updateError; }
    QString TemplatePathForType(int vorgangsart);

    static QVariant ReadFieldValue(const RowReader &cursor, const QString &fieldName, ResultType type,
                                   const QVariant &dateDefault = {});
    static QVariant LookupFieldValue(const Dataset &cursor, const QString &keyField, ResultType type,
                                     const QVariant &keyValue, const QString &resultField);

    // Scalar queries on the scratch cursor; the statements bind their values.
    QVariant SqlResult(const QString &sql, ResultType type, const QVariantList &values = {});
    double SqlResultFloat(const QString &sql, const QVariantList &values = {});
    int MaxArtPosNr(int idVorgang);
    double SumZahlungen(int idVorgang, int excludedIdZahlung);
    // Runs one UPDATE or DELETE and returns the number of rows it changed.
    // No cursor reads again by itself.
    int ExecSql(const QString &sql, const QVariantList &values = {});

    bool useAppDir() const { return m_useAppDir; }
    // The password of a database server connection, from Belvaro.ini next to
    // the program ([Datenbank] Passwort). An SQLite file has none.
    static QString databasePassword();
    QString databasePath() const { return m_databasePath; }
    // All table cursors in the order they are opened.
    QList<Dataset *> tableCursors() { return m_openOrder; }

    Database db;
    Dataset tblArtikel;
    Dataset tblKunden;
    Dataset tblAnrede;
    Dataset tblEinheit;
    Dataset tblUst;
    Dataset tblVorgang;
    Dataset tblVorgangsArtikel;
    Dataset tblVorgangsArt;
    Dataset tblStatus;
    Dataset tblSettings;
    Dataset tblOP;
    Dataset tblZahlung;
    QueryCursor tbltmp2;

    // The name of the database file in the data directory.
    static QString databaseFileName();
    // The filter of the open items: booked invoices.
    static DatasetFilter openItemsFilter();

    // Today's date: new documents, carried-forward documents and the year of new numbers. Tests replace it.
    std::function<QDate()> today = [] {
        return QDate::currentDate();
    };

signals:
    // A document was recalculated and stored in full.
    void vorgangRecalculated(int idVorgang);

private:
    bool m_useAppDir;
    QString m_databasePath;
    QString m_updateError;
    QList<Dataset *> m_openOrder;
    QList<Dataset *> m_postOrder;
    QList<Dataset *> m_openWhenAsked;
};
