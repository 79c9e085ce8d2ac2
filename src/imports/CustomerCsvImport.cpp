/*
 * Turns a decoded customer CSV text into new tblKunden rows in two passes over the same stored
 * text. load, loadBytes and loadText parse it once, map each header column to a customer field
 * through readHeader and check every record with convert, without touching the database. run then
 * parses the text again and converts each record the same way. rowValues adds the salutation text
 * and the postal address, and the rows go to a CustomerRowWriter inside one transaction. Any fault
 * becomes one message through failure, naming the file, the line and the column.
 */
#include "CustomerCsvImport.h"

#include "CsvReader.h"
#include "CustomerRowWriter.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "masterdata/PostalAddress.h"

#include <QHash>
#include <QSqlQuery>
#include <array>

namespace {

// There is one entry for each of the 20 names in columnNames(). The index of a name is the field
// number used by m_limits, Values::text and rowValues.
constexpr int ColumnCount = 20;
// The index of "IDAnrede" in columnNames(). That field is read as a whole number, not as text.
constexpr int AnredeColumn = 2;
// The customer fields of the columns, in the order of columnNames().
enum Column { Firma, Abteilung, IDAnrede, Vorname, Name, Strasse, Land, PLZ, Ort };

// Characters as the database counts them: a pair of surrogates is one.
qsizetype characterCount(QStringView text)
{
    // Starts from the UTF-16 units and drops one for each low surrogate. An 'a' followed by one
    // character above U+FFFF is 3 units and counts 2.
    qsizetype count = text.size();
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            --count;
    }
    return count;
}

// The first `length` characters, never half of a pair of surrogates.
void cutToCharacters(QString &text, int length)
{
    // No more units than `length` means no more characters either, so nothing is cut.
    if (text.size() <= length)
        return;
    qsizetype units = 0;
    // Each step takes one character: two units for a high surrogate with a unit after it, one unit
    // otherwise. For length 2 on a surrogate pair followed by "ab", units reach 2 and then 3,
    // keeping the pair and "a".
    for (int chars = 0; chars < length && units < text.size(); ++chars)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    text.truncate(units);
}

QVariant textOrNull(const QString &text)
{
    // Empty text goes to the database as NULL rather than as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// One converted record, reused from record to record. text holds each text value at its field
// index, and idAnrede counts only when hasAnrede is set.
struct CustomerCsvImport::Values
{
    std::array<QString, ColumnCount> text;
    bool hasAnrede = false;
    int idAnrede = 0;
};

// Built once, on the first call. Its order fixes the field numbers and the order of the values in
// each inserted row.
const QStringList &CustomerCsvImport::columnNames()
{
    static const QStringList names = {
        QStringLiteral("Firma"),     QStringLiteral("Abteilung"), QStringLiteral("IDAnrede"),
        QStringLiteral("Vorname"),   QStringLiteral("Name"),      QStringLiteral("Strasse"),
        QStringLiteral("Land"),      QStringLiteral("PLZ"),       QStringLiteral("Ort"),
        QStringLiteral("Postfach"),  QStringLiteral("Telefon"),   QStringLiteral("Fax"),
        QStringLiteral("Email"),     QStringLiteral("Internet"),  QStringLiteral("Freifeld1"),
        QStringLiteral("Freifeld2"), QStringLiteral("Freifeld3"), QStringLiteral("Freifeld4"),
        QStringLiteral("Freifeld5"), QStringLiteral("KdUstID"),
    };
    return names;
}

CustomerCsvImport::CustomerCsvImport(Tdm &dm)
    : m_dm(dm)
{
    // m_limits gets one entry per name, in the same order, so m_limits.at(field) matches the
    // field. A name the table does not know gets 0, which convert treats as no limit.
    for (const QString &name : columnNames()) {
        const FieldInfo *field = m_dm.tblKunden.field(name);
        m_limits.append(field ? field->maxLength : 0);
    }
}

bool CustomerCsvImport::load(const QString &path, QString *error)
{
    // loadText runs only when the file could be read.
    TextFileDecoder::DecodedText decoded;
    return TextFileDecoder::readFile(path, &decoded, error) && loadText(std::move(decoded), path, error);
}

bool CustomerCsvImport::loadBytes(const QByteArray &bytes, const QString &path, QString *error)
{
    return loadText(TextFileDecoder::decode(bytes), path, error);
}

bool CustomerCsvImport::loadText(TextFileDecoder::DecodedText decoded, const QString &path, QString *error)
{
    // All state is reset, so one object can load another file. m_text is kept because run parses
    // it again.
    m_path = path;
    m_text = std::move(decoded.text);
    m_encoding = decoded.encoding;
    m_hasHeader = false;
    m_recordCount = 0;
    m_fieldOfColumn.clear();
    m_headerNames.clear();

    // Every record is converted once here, so that a fault is found before anything is written.
    CsvError fault;
    // Tells whether the callback stopped the reader. fault is filled either by the callback or by
    // the reader itself.
    bool faulty = false;
    Values values;
    // Returning false from the callback stops the reader at the first faulty record. The first
    // record, whatever it holds, is the header. values is overwritten for each record and then
    // dropped, since only the check counts here.
    const bool readable = CsvReader().read(
        m_text,
        [&](const CsvRecord &record) {
            if (!m_hasHeader) {
                m_hasHeader = true;
                faulty = !readHeader(record, &fault);
            } else {
                faulty = !convert(record, values, &fault);
                ++m_recordCount;
            }
            return !faulty;
        },
        &fault);
    // After a failure recordCount() reads 0, while hasHeader() may still be true. A text that
    // yields no records returns true, with no header and no records.
    if (!readable || faulty) {
        *error = failure(fault);
        m_recordCount = 0;
        return false;
    }
    return true;
}

bool CustomerCsvImport::readHeader(const CsvRecord &header, CsvError *error)
{
    // Example: a header cell holding a zero-width space, then "firma" in quotes, then a blank,
    // loses the space and the blank, then its quotes. It then matches "Firma", since case is
    // ignored.
    for (int i = 0; i < header.fields.size(); ++i) {
        // Zero-width spaces come with a header copied from the import's notice; quotes behind one
        // (or behind a blank) were no field quotes to the reader.
        QString name = QString(header.fields.at(i)).remove(QChar(0x200B)).trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.sliced(1, name.size() - 2).trimmed();
        // The name is kept before the checks, so columnLabel can name even the column that failed.
        m_headerNames.append(name);
        int field = -1;
        // The names in columnNames() all differ, even ignoring case, so at most one f matches.
        for (int f = 0; f < ColumnCount; ++f) {
            if (name.compare(columnNames().at(f), Qt::CaseInsensitive) == 0)
                field = f;
        }
        *error = {header.line, i + 1, {}};
        // The line and the 1-based column are set beforehand, so each failure below only fills in
        // the text. After success the caller never reads them.
        if (name.isEmpty()) {
            error->text = QStringLiteral("Die Kopfzeile nennt keinen Spaltennamen.");
            return false;
        }
        if (field < 0) {
            error->text = QStringLiteral("Die Spalte \"") + name + QStringLiteral("\" ist unbekannt. Erlaubt sind: ") +
                          columnNames().join(QStringLiteral(", ")) + u'.';
            return false;
        }
        // A second naming of a field would fill the same value slot twice, so it is refused.
        if (m_fieldOfColumn.contains(field)) {
            error->text = QStringLiteral("Die Spalte \"") + name + QStringLiteral("\" wird zweimal genannt.");
            return false;
        }
        // m_fieldOfColumn.at(i) is the field filled by file column i.
        m_fieldOfColumn.append(field);
    }
    return true;
}

bool CustomerCsvImport::convert(const CsvRecord &record, Values &values, CsvError *error) const
{
    const qsizetype columns = m_fieldOfColumn.size();
    // More fields than header columns is an error at the first extra column; fewer fields are
    // allowed, and the missing ones stay empty. A 3-column header with a 5-field record reports
    // column 4.
    if (record.fields.size() > columns) {
        *error = {record.line, int(columns) + 1,
                  QStringLiteral("Der Datensatz hat %1 Felder, die Kopfzeile nennt nur %2 Spalten.")
                      .arg(record.fields.size())
                      .arg(columns)};
        return false;
    }
    // values is reused, so everything from the previous record is cleared first.
    for (QString &text : values.text)
        text.clear();
    values.hasAnrede = false;
    values.idAnrede = 0;
    for (qsizetype column = 0; column < record.fields.size(); ++column) {
        const int field = m_fieldOfColumn.at(column);
        const QString &value = record.fields.at(column);
        if (field == AnredeColumn) {
            // The number is trimmed, and an empty one stores NULL. "2" gives 2, while "Herr" or
            // "2.5" fail toInt.
            const QString number = value.trimmed();
            if (number.isEmpty())
                continue;
            bool ok = false;
            values.idAnrede = number.toInt(&ok);
            if (!ok) {
                *error = {record.line, int(column) + 1, u'"' + number + QStringLiteral("\" ist keine ganze Zahl.")};
                return false;
            }
            values.hasAnrede = true;
            continue;
        }
        // Text is taken as written, not trimmed. It is first cut to TextLength and then checked
        // against the field's limit. With limit 50 a 60-character value fails, while a
        // 100-character value in a field without a limit is stored as its first 80 characters.
        QString &text = values.text[field];
        text = value;
        cutToCharacters(text, TextLength);
        const int limit = m_limits.at(field);
        if (limit > 0 && characterCount(text) > limit) {
            *error = {record.line, int(column) + 1,
                      QStringLiteral("Der Wert \"") + text +
                          QStringLiteral("\" ist länger als %1 Zeichen.").arg(limit)};
            return false;
        }
    }
    return true;
}

QString CustomerCsvImport::columnLabel(int field) const
{
    // `field` is the 1-based column of the file. A column whose header name is empty, or one
    // beyond the header, is named by its number instead.
    if (field >= 1 && field <= m_headerNames.size() && !m_headerNames.at(field - 1).isEmpty())
        return QStringLiteral("Spalte \"") + m_headerNames.at(field - 1) + u'"';
    return QStringLiteral("Spalte %1").arg(field);
}

QString CustomerCsvImport::failure(const CsvError &error) const
{
    // A database error names its field itself ("Feld PLZ: höchstens 50 Zeichen").
    QString place = QStringLiteral("Zeile %1").arg(error.line);
    // A field of 0 comes from database errors, whose text names the field itself, so no column is
    // added. Otherwise the place reads like: Zeile 7, Spalte "PLZ".
    if (error.field > 0)
        place += QStringLiteral(", ") + columnLabel(error.field);
    return failure(place + QStringLiteral(": ") + error.text);
}

QString CustomerCsvImport::failure(const QString &reason) const
{
    return QStringLiteral("Die Datei \"") + m_path + QStringLiteral("\" wurde nicht importiert: ") + reason +
           QStringLiteral(" Es wurde kein Kunde hinzugefügt.");
}

CustomerCsvImport::Result CustomerCsvImport::run(const Progress &progress, QString *error)
{
    // The insert gets a 21st column, Postanschrift, which rowValues fills last.
    QStringList columns = columnNames();
    columns.append(QStringLiteral("Postanschrift"));
    Result result = Result::Imported;
    CsvError fault;
    try {
        // A customer being edited is stored first, as moving to a new row would store it.
        m_dm.tblKunden.checkBrowseMode();
        // Read inside the try, so a database error here also ends in Failed with its text.
        const QHash<int, QString> anreden = salutations();
        // Only an Imported result reaches commit. After a cancel or a fault, the transaction ends
        // without it.
        Transaction transaction(m_dm.db);
        CustomerRowWriter writer(m_dm.db, columns);
        Values values;
        // The same text is parsed again. Its first record is the header already read by loadText,
        // so it is skipped.
        bool header = true;
        int done = 0;
        const bool readable = CsvReader().read(
            m_text,
            [&](const CsvRecord &record) {
                if (header) {
                    header = false;
                    return true;
                }
                // The record is converted again, as in loadText. A fault here or a refused row
                // stops the read, with fault naming the line.
                if (!convert(record, values, &fault) || !writer.add(record.line, rowValues(values, anreden), &fault)) {
                    result = Result::Failed;
                    return false;
                }
                ++done;
                // Called after every BatchRows records and after the last one; with 600 records
                // that is at 250, 500 and 600. A false answer cancels.
                if (progress && (done % CustomerRowWriter::BatchRows == 0 || done == m_recordCount) &&
                    !progress(done, m_recordCount)) {
                    result = Result::Cancelled;
                    return false;
                }
                return true;
            },
            &fault);
        if (!readable)
            result = Result::Failed;
        // The rows still queued, fewer than BatchRows, are stored only when nothing failed.
        if (result == Result::Imported && !writer.flush(&fault))
            result = Result::Failed;
        if (result == Result::Imported)
            transaction.commit();
    } catch (const DatabaseError &e) {
        // The transaction could not begin or end: nothing of it is stored.
        *error = failure(e.text());
        return Result::Failed;
    }
    // fault was filled by whichever stopped the run: the reader, convert or the writer.
    if (result == Result::Failed)
        *error = failure(fault);
    // The customers list is reloaded only when rows were committed.
    if (result == Result::Imported)
        m_dm.tblKunden.refresh();
    return result;
}

QHash<int, QString> CustomerCsvImport::salutations() const
{
    QHash<int, QString> anreden;
    // Maps IDAnrede to its text. An id missing from the table later gives an empty salutation in
    // the address.
    QSqlQuery query = m_dm.db.prepare(QStringLiteral("SELECT IDAnrede, Anrede FROM tblAnrede"));
    m_dm.db.exec(query);
    while (query.next())
        anreden.insert(query.value(0).toInt(), query.value(1).toString());
    return anreden;
}

QVariantList CustomerCsvImport::rowValues(const Values &values, const QHash<int, QString> &anreden)
{
    QVariantList row;
    row.reserve(ColumnCount + 1);
    // Field f of the row is values.text[f], except IDAnrede, which is a number or NULL. This order
    // must match the columns given to the writer in run.
    for (int f = 0; f < ColumnCount; ++f) {
        if (f == AnredeColumn)
            row.append(values.hasAnrede ? QVariant(values.idAnrede) : QVariant());
        else
            row.append(textOrNull(values.text[f]));
    }
    // The postal address as the customers screen builds it, from the values as they are stored.
    PostalAddress address;
    // The address is built from the values after cutting to TextLength, the same ones the row
    // stores.
    address.firma = values.text[Firma];
    address.abteilung = values.text[Abteilung];
    address.anrede = values.hasAnrede ? anreden.value(values.idAnrede) : QString();
    address.vorname = values.text[Vorname];
    address.name = values.text[Name];
    address.strasse = values.text[Strasse];
    address.land = values.text[Land];
    address.plz = values.text[PLZ];
    address.ort = values.text[Ort];
    row.append(PostanschriftText(address));
    return row;
}
