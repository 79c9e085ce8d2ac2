/*
 * Supplies values to the mustache renderer. A name is resolved against a stack of frames, each
 * holding section data or the row of a data set being walked, and then against data-set names,
 * dotted field names, report variables, named lists and globals. Every value handed out is kept in
 * m_values, so the renderer's pointers stay valid, and walk trims that store back after each row.
 * A data set used as a section becomes a lambda that walks its rows under a frame of its own; for
 * a long outermost list, the rendered rows go to the row store and the text keeps only a marker.
 */
#include "ReportContext.h"

#include "ReportRowStore.h"
#include "ReportVariables.h"
#include "datastore/Dataset.h"

namespace {

// A field name ending in this suffix asks for the field's raw text instead of its display text.
const QString RawSuffix = QStringLiteral("_roh");

} // namespace

ReportContext::ReportContext(ReportDataSets &dataSets, QHash<QString, QString> globals)
    : m_dataSets(dataSets)
    , m_globals(std::move(globals))
{}

void ReportContext::setList(const QString &name, MustacheData list)
{
    m_lists.insert(name, std::move(list));
}

void ReportContext::push(const MustacheData *data)
{
    m_frames.push_back(Frame{data, nullptr});
}

void ReportContext::pop()
{
    m_frames.pop_back();
}

const MustacheData *ReportContext::get_partial(const std::string &) const
{
    // A template cannot pull in other files.
    return nullptr;
}

const MustacheData *ReportContext::keep(MustacheData value) const
{
    // Returns the address of the stored copy; walk trims m_values back to its mark after each row.
    return &m_values.emplace_back(std::move(value));
}

const MustacheData *ReportContext::text(const QString &value) const
{
    // An empty value is false, so that {{#Feld}}…{{/Feld}} shows only what is filled in.
    if (value.isEmpty())
        return keep(MustacheData(false));
    return keep(MustacheData(value.toStdString()));
}

const MustacheData *ReportContext::fieldOf(Dataset *cursor, const QString &name) const
{
    // A name is looked up once per data set; a long list asks for the same few names on every row.
    QHash<QString, int> &known = m_fieldIndexes[cursor];
    auto index = known.constFind(name);
    if (index == known.constEnd()) {
        const bool raw = name.endsWith(RawSuffix);
        const int field = cursor->fieldIndex(raw ? name.left(name.size() - RawSuffix.size()) : name);
        // One int encodes three cases: -1 for an unknown name, the field index for a display value
        // and -2 - index for a raw value; raw field 3 is stored as -5 and decoded as -2 - (-5) =
        // 3.
        index = known.insert(name, field < 0 ? -1 : (raw ? -2 - field : field));
    }
    if (index.value() == -1)
        return nullptr;
    const bool raw = index.value() < -1;
    const int field = raw ? -2 - index.value() : index.value();
    const FieldInfo &info = cursor->fields().at(field);
    // A data set without a current row gives false, so sections on its fields show nothing.
    if (!cursor->hasCurrentRow())
        return keep(MustacheData(false));
    // In browse state the value is read from the stored row by index; in any other state the
    // cursor's current value is read by name.
    const QVariant value = cursor->state() == Dataset::State::Browse ? cursor->valueAt(cursor->currentIndex(), field)
                                                                     : cursor->value(info.name);
    if (raw)
        return text(ReportVariables::rawText(value));
    // A boolean field becomes a real bool, so {{#Feld}} follows its truth; null counts as false.
    if (info.kind == FieldInfo::Kind::Bool)
        return keep(MustacheData(!value.isNull() && value.toBool()));
    return text(ReportVariables::displayText(value, info));
}

const MustacheData *ReportContext::get(const std::string &stdName) const
{
    const QString name = QString::fromStdString(stdName);
    // Innermost first: a value of a section, then the row of the data set being walked.
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
        if (frame->data && frame->data->is_object()) {
            if (const MustacheData *value = frame->data->get(stdName))
                return value;
        } else if (frame->cursor) {
            if (const MustacheData *value = fieldOf(frame->cursor, name))
                return value;
            // ZeileNr and LetzteZeile are answered only when the walked data set has no field of
            // that name; on the third of three rows they give "3" and true.
            if (name == u"ZeileNr")
                return keep(MustacheData(std::to_string(frame->row)));
            if (name == u"LetzteZeile")
                return keep(MustacheData(frame->row == frame->rows));
        }
    }
    // A data set's own name becomes a section over its rows.
    if (m_dataSets.cursor(name))
        return dataSetSection(name);
    // "frDBDataSetKunden.Firma": a field of a data set's current row, walked or not.
    if (const qsizetype dot = name.indexOf(u'.'); dot > 0) {
        if (Dataset *cursor = m_dataSets.cursor(name.left(dot)))
            return fieldOf(cursor, name.mid(dot + 1));
    }
    if (ReportVariables::isVariable(name))
        return text(ReportVariables::value(m_dataSets.dm(), name));
    if (const auto list = m_lists.constFind(name); list != m_lists.constEnd())
        return &list.value();
    if (const auto global = m_globals.constFind(name); global != m_globals.constEnd())
        return text(global.value());
    return nullptr;
}

const MustacheData *ReportContext::dataSetSection(const QString &name) const
{
    Dataset *cursor = m_dataSets.cursor(name);
    // In the CurrentRow range only a current row counts as content; in the other range, any row
    // does.
    const bool empty =
        !cursor->isActive() ||
        (m_dataSets.range(name) == ReportDataSets::Range::CurrentRow ? !cursor->hasCurrentRow() : cursor->isEmpty());
    // An empty data set is false, so that {{^Name}}…{{/Name}} can say so.
    if (empty)
        return keep(MustacheData(false));
    // The section is a lambda, so the renderer passes the section's inner text to walk instead of
    // iterating on its own.
    kainjow::mustache::basic_lambda2<std::string> section =
        [this, name](const std::string &text, const kainjow::mustache::basic_renderer<std::string> &render) {
            return walk(name, text, render);
        };
    return keep(MustacheData(section));
}

std::string ReportContext::walk(const QString &name, const std::string &text,
                                const kainjow::mustache::basic_renderer<std::string> &render) const
{
    Dataset *cursor = m_dataSets.cursor(name);
    const bool outermost = m_walkDepth == 0;
    ++m_walkDepth;
    // total is 1 for CurrentRow and the record count otherwise; it feeds the progress report and
    // LetzteZeile.
    const int total = m_dataSets.range(name) == ReportDataSets::Range::CurrentRow ? 1 : cursor->recordCount();
    m_frames.push_back(Frame{nullptr, cursor, 0, total});
    // walked is the number of rows that will be rendered, capped by the row limit when one is set.
    const int walked = m_rowLimit > 0 ? std::min(total, m_rowLimit) : total;
    // A long list keeps its rows out of the text, so that it can be laid out a page at a time.
    bool storing = outermost && m_rowStore && m_rowStore->isEmpty() && walked > ReportRowStore::MinimumRows;
    std::string out;
    int done = 0;
    try {
        ReportDataSets::walk(*cursor, m_dataSets.range(name), [&] {
            // Values created while rendering this row are dropped by resizing back to mark, so
            // m_values does not grow with the list.
            const size_t mark = m_values.size();
            m_frames.back().row = done + 1;
            std::string row = render(text);
            if (storing && ReportRowStore::isTableRows(row)) {
                m_rowStore->append(row);
            } else {
                if (storing) {
                    // Not table rows after all: the list stays in the text.
                    out = m_rowStore->takeAll();
                    storing = false;
                }
                out += row;
            }
            m_values.resize(mark);
            ++done;
            if (outermost)
                reportProgress(m_progress, ReportStep::Reading, done, total);
            // Returning false stops the walk; only the outermost list obeys the row limit.
            return !(outermost && m_rowLimit > 0 && done >= m_rowLimit);
        });
    } catch (...) {
        m_frames.pop_back();
        --m_walkDepth;
        throw;
    }
    if (storing && !m_rowStore->isEmpty())
        out = ReportRowStore::markerUtf8();
    m_frames.pop_back();
    --m_walkDepth;
    return out;
}

// Escapes text for HTML and turns line breaks into <br>: a CR LF pair gives one <br> because the
// CR is skipped and the LF emits it, and a lone CR or LF gives one as well.
std::string ReportHtmlEscape(const std::string &text)
{
    std::string out;
    // Reserves an eighth more room for the longer entities.
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                break;
            out += "<br>";
            break;
        case '\n':
            out += "<br>";
            break;
        case '\xEE':
            // The row store's marker (U+E002) in a value is written as a character reference.
            if (i + 2 < text.size() && text[i + 1] == '\x80' && text[i + 2] == '\x82') {
                out += "&#57346;";
                i += 2;
                break;
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}
