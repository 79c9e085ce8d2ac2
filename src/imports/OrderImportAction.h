#pragma once

#include <QString>
#include <functional>

class Tdm;
class TfrmMain;
struct OrderImportPlan;

// The order import as the main window runs it once at its first activation: asks whether to process
// the order, reads and checks both files, asks whether the buyer becomes a customer, then drives the
// customers, documents and line-item screens as a user would to create the customer, the invoice and
// its line items, and finally has the invoice printed.
//
// Everything is created in one transaction: when a step fails, nothing of the order stays, the
// screens go back to browsing and the error is shown. Printing comes after the commit.
class OrderImportAction
{
public:
    // Prints a report through a template: the path, whether to open the designer, whether to print
    // at once (the printing asks about booking itself).
    using PrintReport = std::function<void(const QString &templatePath, bool design, bool printNow)>;

    OrderImportAction(TfrmMain &window, Tdm &dm, PrintReport printReport);

    void run(const QString &customerFile, const QString &articleFile);

private:
    void create(const OrderImportPlan &plan, bool createCustomer);
    void backToBrowsing();

    TfrmMain &m_window;
    Tdm &m_dm;
    PrintReport m_printReport;
};
