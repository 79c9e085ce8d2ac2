#pragma once

#include <QString>

class Tdm;
class TfrmMain;
struct OrderImportPlan;

// The order import as the main window runs it once at its first activation: asks whether to process
// the order, reads and checks both files, asks whether the buyer becomes a customer, then drives the
// customers, documents and line-item screens as a user would to create the customer, the invoice and
// its line items, and finally prints the invoice through the window's PrintReport, at once (which
// offers to book it first).
//
// Everything is created in one transaction: when a step fails, nothing of the order stays, the
// screens go back to browsing and the error is shown. Printing comes after the commit.
class OrderImportAction
{
public:
    OrderImportAction(TfrmMain &window, Tdm &dm);

    void run(const QString &customerFile, const QString &articleFile);

private:
    void create(const OrderImportPlan &plan, bool createCustomer);
    void backToBrowsing();

    TfrmMain &m_window;
    Tdm &m_dm;
};
