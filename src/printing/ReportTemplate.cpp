/*
 * Turns a report template's text into a parsed Mustache template and renders it to HTML. setSource
 * first rejects delimiter changes, then rewrites unescaped tags into plain ones so the custom HTML
 * escape reaches every value. When parsing fails, it maps the error's byte offset back to a line
 * of the text. render reparses the stored source after a failure, because the engine keeps its
 * error. mainDataSet reads the stored source rather than the parsed form.
 */
#include "ReportTemplate.h"

#include "ReportContext.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The engine's messages, in the user's language.
QString germanMessage(const QString &message)
{
    // Each English phrase is replaced wherever it occurs in the message; any phrase not in this
    // list stays in English.
    static const QList<QPair<QString, QString>> phrases = {
        {QStringLiteral("Unclosed section"), QStringLiteral("Abschnitt wird nicht geschlossen:")},
        {QStringLiteral("Unopened section"), QStringLiteral("Abschnitt wird geschlossen, aber nicht geöffnet:")},
        {QStringLiteral("Unclosed tag"), QStringLiteral("Tag wird nicht geschlossen")},
        {QStringLiteral("Invalid set delimiter tag"), QStringLiteral("Ungültiges Tag")},
        {QStringLiteral("Lambda with render argument is not allowed for regular variables"),
         QStringLiteral("Ein Datensatz kann nur als Abschnitt {{#Name}}…{{/Name}} verwendet werden.")},
    };
    QString text = message;
    for (const auto &[english, german] : phrases)
        text.replace(english, german);
    // Drops the trailing byte offset, which the callers turn into a line number of their own.
    static const QRegularExpression at(QStringLiteral("\\s+at\\s+\\d+$"));
    text.remove(at);
    return text;
}

// The line (from 1) of a byte offset of the UTF-8 text.
int lineOfOffset(const QByteArray &utf8, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, utf8.size());
    return int(std::count(utf8.constBegin(), utf8.constBegin() + offset, '\n')) + 1;
}

} // namespace

ReportTemplate::ReportTemplate() = default;
ReportTemplate::~ReportTemplate() = default;
ReportTemplate::ReportTemplate(ReportTemplate &&) noexcept = default;
ReportTemplate &ReportTemplate::operator=(ReportTemplate &&) noexcept = default;

bool ReportTemplate::isValid() const
{
    return m_parsed && m_parsed->is_valid();
}

bool ReportTemplate::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Druckvorlage \"") + path + QStringLiteral("\" kann nicht gelesen werden: ") +
                     file.errorString();
        return false;
    }
    QString parseError;
    if (!setSource(QString::fromUtf8(file.readAll()), &parseError)) {
        if (error)
            *error =
                QStringLiteral("Die Druckvorlage \"") + path + QStringLiteral("\" enthält einen Fehler: ") + parseError;
        return false;
    }
    return true;
}

bool ReportTemplate::setSource(const QString &source, QString *error)
{
    m_source = source;
    // Cleared before any check, so a failed call leaves the template invalid rather than keeping
    // the previous parse.
    m_parsed.reset();
    const QByteArray utf8 = source.toUtf8();
    // Every value is written as text: triple braces and "&" get the same escaping
    // as plain tags, and delimiters cannot be changed to get around that.
    static const QRegularExpression delimiter(QStringLiteral("\\{\\{\\s*="));
    if (const auto match = delimiter.match(source); match.hasMatch()) {
        if (error)
            *error = QStringLiteral("Zeile %1: Begrenzer können in Druckvorlagen nicht umgestellt werden.")
                         .arg(lineOfOffset(utf8, source.left(match.capturedStart()).toUtf8().size()));
        return false;
    }
    QString escapedOnly = source;
    static const QRegularExpression triple(QStringLiteral("\\{\\{\\{\\s*([^}]*?)\\s*\\}\\}\\}"));
    // "{{{ name }}}" becomes "{{name}}", so triple braces give the same escaped output as a plain
    // tag.
    escapedOnly.replace(triple, QStringLiteral("{{\\1}}"));
    static const QRegularExpression ampersand(QStringLiteral("\\{\\{\\s*&\\s*"));
    escapedOnly.replace(ampersand, QStringLiteral("{{"));
    const QByteArray text = escapedOnly.toUtf8();
    auto parsed = std::make_unique<kainjow::mustache::basic_mustache<std::string>>(text.toStdString());
    if (!parsed->is_valid()) {
        if (error) {
            const QString message = QString::fromStdString(parsed->error_message());
            static const QRegularExpression offset(QStringLiteral("at (\\d+)$"));
            const auto match = offset.match(message);
            // The offset refers to the rewritten text, so lines are counted in that text. A
            // message without an offset names no line.
            const int line = match.hasMatch() ? lineOfOffset(text, match.captured(1).toLongLong()) : 0;
            *error = (line > 0 ? QStringLiteral("Zeile %1: ").arg(line) : QString()) + germanMessage(message);
        }
        return false;
    }
    // Set only on success, so m_parsed is either null or a valid template with the escape in
    // place.
    parsed->set_custom_escape(ReportHtmlEscape);
    m_parsed = std::move(parsed);
    return true;
}

bool ReportTemplate::render(ReportContext &context, QString *html, QString *error)
{
    if (!isValid()) {
        if (error)
            *error = QStringLiteral("Die Druckvorlage ist nicht gültig.");
        return false;
    }
    const std::string out = m_parsed->render(context);
    if (!m_parsed->is_valid()) {
        if (error)
            *error = QStringLiteral("Die Druckvorlage enthält einen Fehler: ") +
                     germanMessage(QString::fromStdString(m_parsed->error_message()));
        // The engine keeps the error; the next print starts from the parsed text again.
        setSource(m_source, nullptr);
        return false;
    }
    *html = QString::fromStdString(out);
    return true;
}

QString ReportTemplate::mainDataSet() const
{
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s+name\\s*=\\s*\"hauptdatensatz\"\\s+content\\s*=\\s*\"([^\"]+)\""),
        QRegularExpression::CaseInsensitiveOption);
    // The meta tag wins over any section. Only the tag is matched case-insensitively, and its
    // content is trimmed but otherwise taken as written.
    if (const auto match = meta.match(m_source); match.hasMatch())
        return match.captured(1).trimmed();
    static const QRegularExpression section(QStringLiteral("\\{\\{\\s*#\\s*(frDBDataSet\\w+)\\s*\\}\\}"));
    QString document;
    // Sections are scanned in text order. The first that is not the document's own is returned at
    // once; the document's name comes back only when nothing else appears, and an empty text when
    // no section appears at all.
    for (auto it = section.globalMatch(m_source); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (name != QStringLiteral("frDBDataSetVorgang"))
            return name;
        document = name;
    }
    return document;
}
