/*
 * Holds one print job's template and the result of rendering it. load and setSource each discard
 * an earlier rendering before taking new template text. prepare reads the company data and VAT
 * rates, renders the template through a ReportContext over the shared data sets, and builds the
 * page layout from the HTML, the company logo and any rows kept out of the text. A database error
 * or a cancellation leaves the report unprepared.
 */
#include "Report.h"

#include "CompanyData.h"
#include "ReportDataSets.h"
#include "ReportGlobals.h"
#include "ReportLayout.h"
#include "ReportRowStore.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"

Report::Report(ReportDataSets &dataSets)
    : m_dataSets(dataSets)
{}

Report::~Report() = default;

bool Report::load(const QString &path, QString *error)
{
    m_path = path;
    m_layout.reset();
    m_html.clear();
    return m_template.load(path, error);
}

bool Report::setSource(const QString &source, QString *error)
{
    m_layout.reset();
    m_html.clear();
    return m_template.setSource(source, error);
}

bool Report::prepare(QString *error, const ReportProgress &progress)
{
    m_layout.reset();
    m_html.clear();
    m_cancelled = false;
    Tdm &dm = m_dataSets.dm();
    try {
        const CompanyData company = CompanyData::load(dm.db);
        ReportContext context(m_dataSets, ReportGlobals::make(dm, company));
        context.setList(QStringLiteral("UStSaetze"), ReportGlobals::vatRates(dm));
        context.setProgress(progress);
        context.setRowLimit(m_rowLimit);
        // A long list's rows are kept apart, compressed, and laid out page by page.
        ReportRowStore rows;
        context.setRowStore(&rows);
        QString html;
        if (!m_template.render(context, &html, error))
            return false;
        m_html = html;
        // The layout is built only after rendering succeeded, so isPrepared stays false on every
        // failure path.
        m_layout = std::make_unique<ReportLayout>(m_html, company.logo, &rows, progress);
    } catch (const DatabaseError &failure) {
        if (error)
            *error = failure.text();
        return false;
    } catch (const ReportCancelled &) {
        // Cancellation clears error, so callers tell it from a failure by wasCancelled and not by
        // the message.
        m_layout.reset();
        m_html.clear();
        m_cancelled = true;
        // The engine was left in the middle of the template; it starts from the parsed text again.
        m_template.setSource(m_template.source(), nullptr);
        if (error)
            error->clear();
        return false;
    }
    return true;
}
