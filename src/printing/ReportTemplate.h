#pragma once

#include <QString>
#include <memory>

class ReportContext;

namespace kainjow::mustache {
template <typename StringType> class basic_mustache;
}

// A report template: an HTML file with Mustache tags. Loading checks its syntax
// and tells where it is wrong; rendering fills it from a context, every value
// escaped as HTML.
class ReportTemplate
{
public:
    ReportTemplate();
    ~ReportTemplate();
    ReportTemplate(ReportTemplate &&) noexcept;
    ReportTemplate &operator=(ReportTemplate &&) noexcept;

    // Reads and parses a file; false with a German message when it cannot be read or is not a valid template.
    bool load(const QString &path, QString *error);
    // Parses template text; false with a German message naming the line of the fault.
    bool setSource(const QString &source, QString *error);
    QString source() const { return m_source; }
    bool isValid() const;

    // The HTML the template gives on the context's data; false with a German message when the
    // template misuses a tag (a data set written as a value). Throws what the data store throws.
    bool render(ReportContext &context, QString *html, QString *error);

    // The data set whose rows are the report's rows (CSV export): the one named in
    // <meta name="hauptdatensatz" content="…">, else the first one the template walks
    // other than the document itself, else the document.
    QString mainDataSet() const;

private:
    QString m_source;
    std::unique_ptr<kainjow::mustache::basic_mustache<std::string>> m_parsed;
};
