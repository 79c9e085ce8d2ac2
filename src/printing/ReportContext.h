#pragma once

#include "ReportDataSets.h"
#include "ReportProgress.h"

#include <QHash>
#include <QString>
#include <deque>
#include <functional>
#include <kainjow/mustache.hpp>
#include <string>
#include <vector>

class Dataset;
class ReportRowStore;
class Tdm;

using MustacheData = kainjow::mustache::basic_data<std::string>;

// What a template's tags find while it is rendered: the rows of the data sets it
// walks, the report variables, the company data, today's date and the page
// markers. Inside a data set, "ZeileNr" is the row's number in the walk and
// "LetzteZeile" is true on its last row. A data-set section walks its cursor row by row, so a list of any
// length is read a page of rows at a time and never held whole; the table rows of a long outermost
// walk go to a row store, the text keeps a marker in their place. Names are
// compared exactly; an unknown name gives nothing.
class ReportContext : public kainjow::mustache::basic_context<std::string>
{
public:
    ReportContext(ReportDataSets &dataSets, QHash<QString, QString> globals);

    // Reports each row of an outermost data-set walk (ReportStep::Reading); a stop throws ReportCancelled.
    void setProgress(ReportProgress progress) { m_progress = std::move(progress); }
    // Takes the table rows of the first outermost walk of more than ReportRowStore::MinimumRows rows.
    void setRowStore(ReportRowStore *store) { m_rowStore = store; }
    // Walks at most this many rows of an outermost data set (0: all); the designer's preview uses it.
    void setRowLimit(int rows) { m_rowLimit = rows; }
    // Extra named values of the document, for example the VAT amounts per rate.
    void setList(const QString &name, MustacheData list);

    void push(const MustacheData *data) override;
    void pop() override;
    const MustacheData *get(const std::string &name) const override;
    const MustacheData *get_partial(const std::string &name) const override;

private:
    struct Frame
    {
        const MustacheData *data = nullptr; // a section's value pushed by the engine
        Dataset *cursor = nullptr;          // a data set being walked
        int row = 0;                        // its row, from 1
        int rows = 0;                       // its rows in the walk
    };

    const MustacheData *keep(MustacheData value) const;
    const MustacheData *text(const QString &value) const;
    const MustacheData *dataSetSection(const QString &name) const;
    const MustacheData *fieldOf(Dataset *cursor, const QString &name) const;
    std::string walk(const QString &name, const std::string &text,
                     const kainjow::mustache::basic_renderer<std::string> &render) const;

    ReportDataSets &m_dataSets;
    QHash<QString, QString> m_globals;
    QHash<QString, MustacheData> m_lists;
    ReportProgress m_progress;
    ReportRowStore *m_rowStore = nullptr;
    int m_rowLimit = 0;
    mutable std::vector<Frame> m_frames;
    mutable int m_walkDepth = 0;
    // Field indexes by name per data set (-1 unknown; -2 - index for the raw value "Feld_roh").
    mutable QHash<const Dataset *, QHash<QString, int>> m_fieldIndexes;
    // Values handed to the engine live here until the row they belong to is done.
    mutable std::deque<MustacheData> m_values;
};

// Values as HTML text: the five markup characters as entities, line breaks as <br>.
std::string ReportHtmlEscape(const std::string &text);
