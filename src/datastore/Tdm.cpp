/*
 * Keeps the program's single database connection and the table cursors built on it, and sets up
 * how they relate: detail cursors follow their masters, the open-items cursor is filtered, and
 * fixed lists decide the order in which cursors are opened and posted. DataModuleCreate picks the
 * file, opens it, stamps the version through UpdateDB and only then opens the cursors with
 * SetAllActive. ReadFieldValue is the one place that turns a stored value into a typed result or a
 * default, and LookupFieldValue and the scalar queries go through it. The scalar helpers share the
 * scratch cursor tbltmp2 and close and reopen it on each call, so the rows of one call are gone
 * after the next.
 */
#include "Tdm.h"

#include "DatabaseError.h"
#include "documents/DocumentKinds.h"
#include "documents/PositionCalculation.h"
#include "support/AppLocation.h"
#include "support/DialogService.h"
#include "support/SettingsAccess.h"
#include "support/VersionInfo.h"

#include <QCoreApplication>

// db is declared before the cursors in the class, so it is constructed before they receive a
// reference to it. tblOP passes tblVorgang as its third argument, which makes it the second cursor
// on the documents.
Tdm::Tdm(bool useAppDir, QObject *parent)
    : QObject(parent)
    , tblArtikel(db, QStringLiteral("tblArtikel"), QStringLiteral("tblArtikel"), this)
    , tblKunden(db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"), this)
    , tblAnrede(db, QStringLiteral("tblAnrede"), QStringLiteral("tblAnrede"), this)
    , tblEinheit(db, QStringLiteral("tblEinheit"), QStringLiteral("tblEinheit"), this)
    , tblUst(db, QStringLiteral("tblUst"), QStringLiteral("tblUSt"), this)
    , tblVorgang(db, QStringLiteral("tblVorgang"), QStringLiteral("tblVorgang"), this)
    , tblVorgangsArtikel(db, QStringLiteral("tblVorgangsArtikel"), QStringLiteral("tblVorgangsArtikel"), this)
    , tblVorgangsArt(db, QStringLiteral("tblVorgangsArt"), QStringLiteral("tblVorgangsart"), this)
    , tblStatus(db, QStringLiteral("tblStatus"), QStringLiteral("tblStatus"), this)
    , tblSettings(db, QStringLiteral("tblSettings"), QStringLiteral("tblSettings"), this)
    , tblOP(db, QStringLiteral("tblOP"), QStringLiteral("tblVorgang"), this)
    , tblZahlung(db, QStringLiteral("tblZahlung"), QStringLiteral("tblZahlung"), this)
    , tbltmp2(db)
    , m_useAppDir(useAppDir)
{
    // The cursors as the program starts with them; the view settings may
    // replace the sort orders later.
    tblVorgangsArtikel.setMasterLink(&tblVorgang, QStringLiteral("IDVorgang"), QStringLiteral("IDVorgang"));
    tblKunden.setSortText(QStringLiteral("[Firma] ASC"));
    tblArtikel.setSortText(QStringLiteral("[Artikelnummer] ASC"));
    // The reminder fields are hidden on the open-items cursor only; tblVorgang is left as it is.
    tblOP.setHiddenFields({QStringLiteral("VorgangsMahnungsNr"), QStringLiteral("VorgangsMahnungsdatum"),
                           QStringLiteral("VorgangsMahnungstext"), QStringLiteral("VorgangsMahngebuehr"),
                           QStringLiteral("VorgangsMahnfrist")});
    // The filter is set and then enabled, so tblOP starts out with booked invoices only.
    tblOP.setFilter(openItemsFilter());
    tblOP.setFiltered(true);
    // Payments follow the current open item, matched on IDVorgang, and tblZahlung is opened after
    // tblOP in m_openOrder.
    tblZahlung.setMasterLink(&tblOP, QStringLiteral("IDVorgang"), QStringLiteral("IDVorgang"));

    // Each detail cursor comes after its master here: tblVorgangsArtikel after tblVorgang, and
    // tblZahlung after tblOP.
    m_openOrder = {&tblArtikel, &tblKunden,          &tblAnrede,      &tblEinheit,  &tblUst, &tblVorgang,
                   &tblStatus,  &tblVorgangsArtikel, &tblVorgangsArt, &tblSettings, &tblOP,  &tblZahlung};
    // The first screen shows neither the line items nor the open items: they are read when first
    // shown or asked for.
    m_openWhenAsked = {&tblVorgangsArtikel, &tblOP, &tblZahlung};
    // Documents are posted before line items, and tblOP before tblZahlung. PostAllPending has
    // already handled a pending line item before it walks this list.
    m_postOrder = {&tblVorgang,         &tblKunden, &tblVorgangsArt, &tblAnrede,   &tblArtikel, &tblEinheit,
                   &tblVorgangsArtikel, &tblUst,    &tblStatus,      &tblSettings, &tblOP,      &tblZahlung};
    // Whichever way a line item is stored, its amounts follow from its quantity, price and rate.
    connect(&tblVorgangsArtikel, &Dataset::beforeWrite, this, [this] { UpdateLineAmounts(*this); });
}

Tdm::~Tdm() = default;

QString Tdm::databaseFileName()
{
    return QStringLiteral("Belvaro.db");
}

// Reads section Datenbank, key Passwort of Belvaro.ini in the share directory, with an empty text
// as the default.
QString Tdm::databasePassword()
{
    return IniReadString(GetShareDir() + QStringLiteral("Belvaro.ini"), QStringLiteral("Datenbank"),
                         QStringLiteral("Passwort"), QString());
}

DatasetFilter Tdm::openItemsFilter()
{
    // Both conditions must hold: status Booked and type Invoice.
    return DatasetFilter::equals(QStringLiteral("VorgangsIDStatus"), DocumentStatus::Booked) &&
           DatasetFilter::equals(QStringLiteral("VorgangsIDVorgangsart"), DocumentType::Invoice);
}

Tdm::CreateResult Tdm::DataModuleCreate()
{
    try {
        // Everything is closed first, so a second call reopens at a path that may have changed
        // instead of keeping the old connection's cursors.
        if (db.isOpen())
            SetAllActive(false);
        // With useAppDir the file is expected beside the program; otherwise LocateDataFile looks
        // for it in the data folder.
        m_databasePath = m_useAppDir ? GetAppDir() + databaseFileName() : LocateDataFile(databaseFileName());
        db.open(m_databasePath);
        // The version is stamped before any other cursor opens. On failure only the connection and
        // tblSettings are open, and the caller gets UpdateFailed.
        if (!UpdateDB()) {
            dialogs().showMessage(QStringLiteral("Fehler bei UpdateDB: ") + m_updateError);
            return CreateResult::UpdateFailed;
        }
        // The connection is already open here, so SetAllActive only opens the cursors.
        SetAllActive(true);
        return CreateResult::Opened;
    } catch (const DatabaseError &error) {
        // The program goes on with closed cursors; every later use reports its error.
        for (Dataset *cursor : std::as_const(m_openOrder))
            cursor->close();
        dialogs().showError(error.text());
        return CreateResult::OpenFailed;
    }
}

bool Tdm::UpdateDB()
{
    m_updateError.clear();
    try {
        tblSettings.open();
        const QString programVersion = GetVersionInfoItem(QCoreApplication::applicationFilePath(), 2);
        // This read comes before the row check because with no current row ReadFieldValue returns
        // an empty string instead of throwing, which lets the check below report the empty table.
        const QString stored = ReadFieldValue(tblSettings, QStringLiteral("DBVersion"), ResultType::String).toString();
        if (!tblSettings.hasCurrentRow()) {
            // A database without its settings row cannot be used.
            m_updateError = QStringLiteral("Die Datenbank enthält keine Einstellungen (Tabelle tblSettings ist leer).");
            return false;
        }
        // When the versions match nothing is written, so opening the same database again leaves
        // tblSettings unchanged.
        if (stored == programVersion)
            return true;
        // The stamp always goes into the first row of tblSettings.
        tblSettings.first();
        tblSettings.edit();
        tblSettings.setValue(QStringLiteral("DBVersion"), programVersion);
        tblSettings.post();
        return true;
    } catch (const DatabaseError &error) {
        m_updateError = error.text();
        // Cancelling takes tblSettings out of edit state if edit or setValue had already started
        // when the error came.
        tblSettings.cancel();
        return false;
    }
}

void Tdm::SetAllActive(bool active)
{
    if (active) {
        // The connection reopens from m_databasePath, so DataModuleCreate must have set it before
        // this runs.
        if (!db.isOpen())
            db.open(m_databasePath);
        for (Dataset *cursor : std::as_const(m_openOrder)) {
            // Cursors in m_openWhenAsked are only set to open on first use; the others read their
            // rows now.
            if (m_openWhenAsked.contains(cursor))
                cursor->openWhenAsked();
            else
                cursor->open();
        }
    } else {
        // Cursors close in open order, then the scratch cursor, and the connection goes last, once
        // no cursor is left on it.
        for (Dataset *cursor : std::as_const(m_openOrder))
            cursor->close();
        tbltmp2.close();
        db.close();
    }
}

void Tdm::PostAllPending()
{
    // A line item goes first, with its amounts, and the document it belongs to
    // counts it before the document is stored.
    if (tblVorgangsArtikel.isEditing()) {
        // CalcVorgangSummen runs after the item is stored and before tblVorgang is posted, so the
        // document's totals include the item. The loop below then finds tblVorgangsArtikel no
        // longer editing.
        tblVorgangsArtikel.post();
        CalcVorgangSummen(*this);
    }
    for (Dataset *cursor : std::as_const(m_postOrder)) {
        if (cursor->isEditing())
            cursor->post();
    }
}

QVariant Tdm::ReadFieldValue(const RowReader &cursor, const QString &fieldName, ResultType type,
                             const QVariant &dateDefault)
{
    // Each type starts from its default, which is returned whenever the row, field or value is
    // missing. The Date default is whatever the caller passes, an empty QVariant unless one is
    // given.
    QVariant result;
    switch (type) {
    case ResultType::Integer:
        result = 0;
        break;
    case ResultType::Double:
        result = 0.0;
        break;
    case ResultType::Boolean:
        result = false;
        break;
    case ResultType::String:
        result = QString();
        break;
    case ResultType::Date:
        result = dateDefault;
        break;
    }
    // An empty name, a missing field or no current row is not an error; the default comes back.
    if (fieldName.isEmpty() || !cursor.hasCurrentRow() || !cursor.hasField(fieldName))
        return result;
    const QVariant value = cursor.fieldValue(fieldName);
    if (value.isNull() || !value.isValid())
        return result;

    bool ok = true;
    switch (type) {
    case ResultType::Integer:
        // A stored double is cut toward zero, so 2.7 gives 2 and -2.7 gives -2. Any other value
        // goes through toInt, where text such as "12a" sets ok to false and leads to the exception
        // below.
        result = value.metaType().id() == QMetaType::Double ? static_cast<int>(value.toDouble()) : value.toInt(&ok);
        break;
    case ResultType::Double:
        result = value.toDouble(&ok);
        break;
    case ResultType::Boolean:
        // A boolean conversion never fails.
        result = value.toBool();
        break;
    case ResultType::String:
        // Dates come back as text in the short German form, 24.12.2010; any other value is
        // returned as toString gives it.
        result = value.metaType().id() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                           : value.toString();
        break;
    case ResultType::Date:
        // A stored date is kept as it is. Text must be ISO, such as 2010-12-24, and text that does
        // not parse throws, unlike a null value, which gives the default.
        result = value.metaType().id() == QMetaType::QDate ? value
                                                           : QVariant(QDate::fromString(value.toString(), Qt::ISODate));
        ok = result.toDate().isValid();
        break;
    }
    // Only Integer, Double and Date can arrive here with ok false.
    if (!ok)
        throw DatabaseError(QStringLiteral("Der Wert \"") + value.toString() + QStringLiteral("\" des Feldes \"") +
                            fieldName + QStringLiteral("\" ist keine gültige Angabe dieses Typs."));
    return result;
}

QVariant Tdm::LookupFieldValue(const Dataset &cursor, const QString &keyField, ResultType type,
                               const QVariant &keyValue, const QString &resultField)
{
    // The same defaults and conversions as a read of the current row.
    class LookedUp : public RowReader
    {
    public:
        QString name;
        QVariant value;
        bool found = false;
        // found stands in for the current row, so when a precondition fails, ReadFieldValue
        // returns the default.
        bool hasCurrentRow() const override { return found; }
        // Only resultField counts as present, compared without regard to case.
        bool hasField(const QString &n) const override { return n.compare(name, Qt::CaseInsensitive) == 0; }
        QVariant fieldValue(const QString &) const override { return value; }
    } row;
    row.name = resultField;
    // Both names must be non-empty, and the cursor must be on a row and have both fields.
    // Otherwise found stays false and the result is the type's default.
    if (!keyField.isEmpty() && !resultField.isEmpty() && cursor.hasCurrentRow() && cursor.hasField(keyField) &&
        cursor.hasField(resultField)) {
        // When the lookup finds nothing, a null or invalid value here again becomes the default.
        row.value = cursor.lookup(keyField, keyValue, resultField);
        row.found = true;
    }
    // No date default is passed, so a Date lookup without a value gives an empty QVariant.
    return ReadFieldValue(row, resultField, type);
}

QString Tdm::TemplatePathForType(int vorgangsart)
{
    const QString stored = LookupFieldValue(tblVorgangsArt, QStringLiteral("IDVorgangsart"), ResultType::String,
                                            vorgangsart, QStringLiteral("VorgangsartDruckvorlage"))
                               .toString();
    // A text with a folder in it is taken as it stands; a stored path may use
    // either separator.
    const qsizetype cut = std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\'));
    const QString fileName = stored.mid(cut + 1);
    // "Vorlagen/Rechnung.fr3" gives the file name "Rechnung.fr3", which differs, so the stored
    // path is used as it stands. "Rechnung.fr3" alone matches and is placed in the application
    // directory or found by LocateDataFile, and an empty text takes that same branch.
    if (fileName.compare(stored, Qt::CaseInsensitive) != 0)
        return stored;
    return m_useAppDir ? GetAppDir() + stored : LocateDataFile(stored);
}

QVariant Tdm::SqlResult(const QString &sql, ResultType type, const QVariantList &values)
{
    // Closing first lets setSql replace the statement of a cursor still open from an earlier call.
    tbltmp2.close();
    tbltmp2.setSql(sql);
    tbltmp2.open(values);
    // The statement must name its value result, as in SELECT sum(x) AS result; without such a
    // column the type's default comes back.
    return ReadFieldValue(tbltmp2, QStringLiteral("result"), type);
}

double Tdm::SqlResultFloat(const QString &sql, const QVariantList &values)
{
    return SqlResult(sql, ResultType::Double, values).toDouble();
}

int Tdm::MaxArtPosNr(int idVorgang)
{
    tbltmp2.close();
    tbltmp2.setSql(QStringLiteral("SELECT max(ArtPosNr) AS max FROM tblVorgangsartikel WHERE IDVorgang = ?"));
    tbltmp2.open({idVorgang});
    // With no line items max() yields NULL, which ReadFieldValue turns into 0.
    return ReadFieldValue(tbltmp2, QStringLiteral("max"), ResultType::Integer).toInt();
}

double Tdm::SumZahlungen(int idVorgang, int excludedIdZahlung)
{
    tbltmp2.close();
    tbltmp2.setSql(QStringLiteral("SELECT * FROM tblZahlung WHERE IDVorgang = ?"));
    tbltmp2.open({idVorgang});
    double sum = 0.0;
    // Every payment except excludedIdZahlung is added. Payments of 100 (ID 7) and 50 (ID 8) with 8
    // excluded sum to 100; an ID that no payment has sums them all, and no payments give 0.0.
    for (tbltmp2.first(); !tbltmp2.eof(); tbltmp2.next()) {
        if (ReadFieldValue(tbltmp2, QStringLiteral("IDZahlung"), ResultType::Integer).toInt() != excludedIdZahlung)
            sum += ReadFieldValue(tbltmp2, QStringLiteral("Zahlungsbetrag"), ResultType::Double).toDouble();
    }
    return sum;
}

int Tdm::ExecSql(const QString &sql, const QVariantList &values)
{
    // Runs directly on the connection and bypasses every cursor.
    return db.execute(sql, values);
}
