#pragma once

#include "Report.h"
#include "ReportDataSets.h"

#include <QString>
#include <functional>

class Tdm;

// What printing asks of the windows around it. Every hook has a sound default,
// so the operations also run without a window.
struct PrintHooks
{
    // Whether the documents screen is the visible screen (the booking offer is made only there).
    std::function<bool()> documentScreenVisible;
    // Reads the open items again after a booking (RefreshOP of the open-items screen).
    std::function<void()> refreshOpenItems;
    // Shows the loaded report in the preview window, which prepares it; printNow starts printing at once.
    std::function<void(Report &report, bool printNow)> showPreview;
    // Opens the template at path in the designer, modal.
    std::function<void(const QString &path)> openDesigner;
};

// The print operations of the main window: the booking offer, the template
// check, the list questions and ranges, and the hand-over to the preview or
// the designer. One report is loaded afresh for every print; only the ranges of
// the three list data sets carry over from one print to the next.
class PrintController
{
public:
    enum class List { Kunden, Artikel, OffenePosten };

    PrintController(Tdm &dm, PrintHooks hooks);

    // Prints (design false) or designs the template at path; printNow prints from the preview at once.
    void PrintReport(const QString &path, bool design, bool printNow);
    // "Vorgang &drucken" (design false) and "Druckdes&igner akt. Vorgangsart" (design true).
    void PrintVorgang(bool design);
    // "Kundenliste &drucken" and its kin ask whether only the current row is printed;
    // the designer items ask nothing.
    void PrintList(List list, bool design);

    ReportDataSets &dataSets() { return m_dataSets; }
    Report &report() { return m_report; }
    // The template path a list print uses.
    QString listTemplatePath(List list);

private:
    void offerBooking();

    Tdm &m_dm;
    PrintHooks m_hooks;
    ReportDataSets m_dataSets;
    Report m_report;
};
