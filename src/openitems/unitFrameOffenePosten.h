#pragma once

#include "widgets/ScreenFrame.h"

#include <memory>

class DbEdit;
class DbGrid;
class DbNavigator;
class OpenItemsWorkflow;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSplitter;
class Tdm;

// The open-items screen: the booked invoices (or all invoices), the amount
// still open of the current one, and the payments recorded against it.
class TframeOffenePosten : public ScreenFrame
{
    Q_OBJECT
public:
    TframeOffenePosten(Tdm &dm, QWidget *parent = nullptr);
    ~TframeOffenePosten() override;

    // Browse state (false) or editing one payment (true).
    void EnableZahlungControls(bool enabled);
    // Reads the open items again under the current filter; booking, undoing a
    // booking, carrying forward and printing call it after a status change.
    void RefreshOP();
    // The gross amount of the current open item minus all its payments.
    double CalcOffenerBetrag() const;
    // Writes the open amount of the current open item into the label.
    void ShowOffenerBetrag();

    void NewZahlung();
    void EditZahlung();
    void SaveZahlung();
    void DeleteZahlung();
    void RefreshZahlung();

    QCheckBox *filterCheckBox() const { return m_chkFilterOP; }
    QLabel *openAmountLabel() const { return m_lbOffenerBetrag; }
    DbEdit *amountEdit() const { return m_amount; }

signals:
    // An invoice was closed here: the documents list shows its new status.
    void documentsChanged();

private:
    QWidget *createOpenItemsGroup();
    QWidget *createPaymentsPanel();
    QGroupBox *createPaymentFields(QWidget *parent);
    void focusAmount();

    void chkFilterOPClick();
    void dbgridZahlungDblClick();

    Tdm &m_dm;
    std::unique_ptr<OpenItemsWorkflow> m_workflow;
    QCheckBox *m_chkFilterOP = nullptr;
    DbGrid *m_gridOP = nullptr;
    QSplitter *m_splitter = nullptr;
    QLabel *m_lbOffenerBetrag = nullptr;
    DbGrid *m_gridZahlung = nullptr;
    QGroupBox *m_grpEditZahlung = nullptr;
    DbEdit *m_amount = nullptr;
    DbNavigator *m_navigator = nullptr;
};
