#pragma once

#include "ReportContext.h"
#include "ReportTemplate.h"

#include <QString>
#include <memory>

class ReportDataSets;
class ReportLayout;

// One print: a template loaded from its file and, once prepared, its rendered
// HTML laid out on pages. Preparing reads the data store's cursors as they
// stand; it never writes, numbers or books anything.
class Report
{
public:
    explicit Report(ReportDataSets &dataSets);
    ~Report();

    // Loads the template from scratch; false with a German message.
    bool load(const QString &path, QString *error);
    // Takes template text instead of a file (the designer's live preview).
    bool setSource(const QString &source, QString *error);
    QString path() const { return m_path; }
    const ReportTemplate &reportTemplate() const { return m_template; }

    // Renders the template on the current data and lays it out; false with a German message, or
    // with none when the user stopped it through `progress` (wasCancelled()).
    bool prepare(QString *error, const ReportProgress &progress = {});
    bool wasCancelled() const { return m_cancelled; }
    // Walks at most this many rows of each outermost data set (0: all), for a quick preview.
    void setRowLimit(int rows) { m_rowLimit = rows; }
    bool isPrepared() const { return m_layout != nullptr; }
    const ReportLayout *layout() const { return m_layout.get(); }
    QString html() const { return m_html; }
    ReportDataSets &dataSets() const { return m_dataSets; }

private:
    ReportDataSets &m_dataSets;
    QString m_path;
    ReportTemplate m_template;
    QString m_html;
    std::unique_ptr<ReportLayout> m_layout;
    int m_rowLimit = 0;
    bool m_cancelled = false;
};
