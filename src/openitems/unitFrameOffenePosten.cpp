/*
 * Builds the open-items screen: a vertical splitter with the invoice list above and the payments
 * panel below. The panel holds the open-amount label, the payment grid, the edit fields and a
 * navigator. Every payment operation is passed on to an OpenItemsWorkflow, which reaches back into
 * the screen only through the hooks set up in the constructor. Creation order matters: the payment
 * fields exist before the workflow, and m_amount must exist before any hook runs. Moving in tblOP
 * and every workflow step refresh the open-amount label.
 */
#include "unitFrameOffenePosten.h"

#include "OpenItemsWorkflow.h"
#include "PaymentRules.h"
#include "datastore/DatabaseError.h"
#include "datastore/ErrorReporting.h"
#include "datastore/Tdm.h"
#include "widgets/ControlEnabling.h"
#include "widgets/DbDateEdit.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"
#include "widgets/SplitterMemory.h"
#include "widgets/FieldText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

} // namespace

TframeOffenePosten::TframeOffenePosten(Tdm &dm, QWidget *parent)
    : ScreenFrame(u"frameOffenePosten"_s, u"Offene Posten"_s, parent)
    , m_dm(dm)
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(u"splitterOP"_s);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(createOpenItemsGroup());
    m_splitter->addWidget(createPaymentsPanel());
    // Equal stretch factors let both halves share any extra height evenly when the window grows.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    // The division the user last chose comes back.
    if (const int payments = RememberedDetailSize(m_splitter, 0); payments > 0)
        m_splitter->setSizes({1, payments});
    // Registered after the restore, so the size read back above is the one from the previous run.
    RememberDetailSize(m_splitter);
    contentLayout()->addWidget(m_splitter, 1);

    // Made after the payment fields: they hand their input over before the
    // workflow checks a payment that is about to be stored.
    OpenItemsScreenHooks hooks;
    // What the user typed is handed over first, so that the amount read is the one
    // stored: an amount typed as "119,004" counts as such after the field shows it
    // rounded. Text the field cannot read stays there for the save to name it.
    hooks.amountText = [this] {
        // Hands the typed text to the row before it is read, so the amount judged is the amount
        // that will be stored.
        try {
            m_amount->commit();
        } catch (const DatabaseError &) {
            // An unreadable entry such as "12x" makes commit throw, and the raw text goes to
            // ReadPaymentAmount, whose message quotes it.
            return m_amount->text();
        }
        // Formats the row's stored value back into edit text, the same form ReadPaymentAmount
        // expects.
        return FieldText::edit(m_dm.tblZahlung.value(u"Zahlungsbetrag"_s), FieldInfo::Kind::Real);
    };
    hooks.enableControls = [this](bool enabled) {
        EnableZahlungControls(enabled);
    };
    hooks.focusAmount = [this] {
        focusAmount();
    };
    hooks.showOpenAmount = [this] {
        ShowOffenerBetrag();
    };
    hooks.refreshDocuments = [this] {
        emit documentsChanged();
    };
    // Each hook captures this, so the workflow must not run its operations after the frame is
    // gone; it is owned through m_workflow.
    m_workflow = std::make_unique<OpenItemsWorkflow>(dm, std::move(hooks));

    // Every move to another open item shows its open amount.
    connect(&dm.tblOP, &Dataset::afterScroll, this, [this] { ShowOffenerBetrag(); });
    // Starts in browse state with the payment fields disabled, and the label shows the current
    // open item's amount, or 0 when there is none.
    EnableZahlungControls(false);
    ShowOffenerBetrag();
}

TframeOffenePosten::~TframeOffenePosten() = default;

QWidget *TframeOffenePosten::createOpenItemsGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(u"grpOP"_s);

    m_chkFilterOP = new QCheckBox(u"Alle Rechnungen anzeigen (auch erledigte und bezahlte)"_s, group);
    m_chkFilterOP->setObjectName(u"chkFilterOP"_s);
    // The caption stands left of the box.
    m_chkFilterOP->setLayoutDirection(Qt::RightToLeft);
    // clicked fires only on user action, so setting the checkbox from code does not refilter the
    // list.
    connect(m_chkFilterOP, &QCheckBox::clicked, this, [this] { chkFilterOPClick(); });

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Each column gives field, title and width, with an optional alignment; the money columns are
    // right-aligned.
    m_gridOP = new DbGrid(&m_dm.tblOP,
                          {{u"VorgangsStatus"_s, u"Status"_s, 70},
                           {u"Vorgangsnummer"_s, u"Vorgangsnummer"_s, 120},
                           {u"Vorgangsdatum"_s, u"Vorgangsdatum"_s, 105},
                           {u"VorgangsZahlungsziel"_s, u"Zahlungsziel"_s, 80},
                           {u"VorgangsNettosumme"_s, u"Netto "_s, 90, right},
                           {u"VorgangsUSt"_s, u"USt "_s, 80, right},
                           {u"VorgangsBrutto"_s, u"Brutto "_s, 90, right},
                           {u"VorgangsKdFirma"_s, u"Firma"_s, 180},
                           {u"VorgangsKdName"_s, u"Name"_s, 110},
                           {u"VorgangsKdVorname"_s, u"Vorname"_s, 100},
                           {u"VorgangsKdStrasse"_s, u"Strasse"_s, 150},
                           {u"VorgangsKdLand"_s, u"Land"_s, 45},
                           {u"VorgangsKdPLZ"_s, u"PLZ"_s, 60},
                           {u"VorgangsKdOrt"_s, u"Ort"_s, 120},
                           {u"VorgangsKdUstID"_s, u"USt.-ID"_s, 110}},
                          group);
    m_gridOP->setObjectName(u"dbgridOP"_s);
    m_gridOP->setSortOnTitleClick(true);

    auto *strip = new QHBoxLayout;
    strip->addWidget(m_chkFilterOP);
    strip->addStretch();
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(strip);
    layout->addWidget(m_gridOP, 1);
    return group;
}

QWidget *TframeOffenePosten::createPaymentsPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(u"panelZahlung"_s);

    m_lbOffenerBetrag = new QLabel(panel);
    m_lbOffenerBetrag->setObjectName(u"lbOffenerBetrag"_s);
    m_lbOffenerBetrag->setAlignment(Qt::AlignCenter);
    QFont bold = m_lbOffenerBetrag->font();
    bold.setBold(true);
    m_lbOffenerBetrag->setFont(bold);
    QPalette red = m_lbOffenerBetrag->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_lbOffenerBetrag->setPalette(red);
    // Room for two lines, because ShowOffenerBetrag always writes a leading line break before the
    // text.
    m_lbOffenerBetrag->setMinimumHeight(2 * m_lbOffenerBetrag->fontMetrics().lineSpacing() + 4);

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m_gridZahlung = new DbGrid(&m_dm.tblZahlung,
                               {{u"Zahlungsdatum"_s, u"Zahlungsdatum"_s, 100},
                                {u"Zahlungsbetrag"_s, u"Zahlungsbetrag "_s, 110, right},
                                {u"Zahlungsbemerkung"_s, u"Zahlungsbemerkung"_s, 300}},
                               panel);
    m_gridZahlung->setObjectName(u"dbgridZahlung"_s);
    m_gridZahlung->setSortOnTitleClick(true);
    // Double-clicking a payment starts editing it, the same path as the navigator's edit button.
    connect(m_gridZahlung, &DbGrid::rowDoubleClicked, this, [this] { dbgridZahlungDblClick(); });

    // Must run before the navigator and the hooks are used, since they reach m_amount.
    m_grpEditZahlung = createPaymentFields(panel);

    m_navigator = new DbNavigator(&m_dm.tblZahlung, panel);
    m_navigator->setObjectName(u"dbnavZahlung"_s);
    // Each navigator button goes to a frame method that passes it on to the workflow; cancel calls
    // the workflow directly.
    m_navigator->setOperations({.insert = [this] { NewZahlung(); },
                                .remove = [this] { DeleteZahlung(); },
                                .edit = [this] { EditZahlung(); },
                                .post = [this] { SaveZahlung(); },
                                .cancelled = [this] { m_workflow->ZahlungCancelled(); },
                                .refresh =
                                    [this] {
                                        RefreshZahlung();
                                    }});

    auto *payments = new QHBoxLayout;
    payments->addWidget(m_gridZahlung, 1);
    payments->addWidget(m_grpEditZahlung);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lbOffenerBetrag);
    layout->addLayout(payments, 1);
    layout->addWidget(m_navigator);
    return panel;
}

QGroupBox *TframeOffenePosten::createPaymentFields(QWidget *parent)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(u"grpEditZahlung"_s);
    Dataset *zahlung = &m_dm.tblZahlung;

    // In tab order; every control is a direct child of the group, which is what the enable rule works on.
    auto *date = new DbDateEdit(zahlung, u"Zahlungsdatum"_s, group);
    date->setObjectName(u"datepickerZahlungsdatum"_s);
    m_amount = new DbEdit(zahlung, u"Zahlungsbetrag"_s, group);
    m_amount->setObjectName(u"dbedZahlungsbetrag"_s);
    auto *remark = new DbEdit(zahlung, u"Zahlungsbemerkung"_s, group);
    remark->setObjectName(u"dbedZahlungsbemerkung"_s);
    // Tab order follows the layout: date, amount, remark.
    QWidget::setTabOrder(date, m_amount);
    QWidget::setTabOrder(m_amount, remark);

    auto *layout = new QGridLayout(group);
    int row = 0;
    // One grid row per caption and control; the label is the control's buddy and stands in column
    // 0.
    for (const auto &[caption, control] : {std::pair<QString, QWidget *>{u"Zahlungsdatum"_s, date},
                                           {u"Zahlungsbetrag"_s, m_amount},
                                           {u"Zahlungsbemerkung"_s, remark}}) {
        auto *label = new QLabel(caption, group);
        label->setBuddy(control);
        layout->addWidget(label, row, 0);
        layout->addWidget(control, row++, 1);
    }
    layout->setColumnStretch(1, 1);
    // Stretching the row below the last field keeps the fields at the top of the group.
    layout->setRowStretch(row, 1);
    group->setMinimumWidth(360);
    return group;
}

void TframeOffenePosten::EnableZahlungControls(bool enabled)
{
    // Enables or disables all direct children of the group together.
    setControlsEnabled(m_grpEditZahlung, enabled);
    // Focus is taken only while the field is shown, so a hidden screen does not take focus.
    if (enabled && m_amount->isVisible())
        m_amount->setFocus(Qt::OtherFocusReason);
}

void TframeOffenePosten::focusAmount()
{
    // Skipped while the screen is hidden, as in EnableZahlungControls.
    if (!m_amount->isVisible())
        return;
    m_amount->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the first key typed replaces the old amount instead of
    // appending to it.
    m_amount->selectAll();
}

void TframeOffenePosten::RefreshOP()
{
    m_workflow->RefreshOP();
}

double TframeOffenePosten::CalcOffenerBetrag() const
{
    return m_workflow->CalcOffenerBetrag();
}

// Example in a German locale: gross 238.00 with 119.00 paid gives the text "Noch offener
// Restbetrag:     119,00", the amount padded to ten characters.
void TframeOffenePosten::ShowOffenerBetrag()
{
    // The first of the label's two lines stays empty.
    m_lbOffenerBetrag->setText(u'\n' + OpenAmountText(CalcOffenerBetrag()));
}

void TframeOffenePosten::NewZahlung()
{
    m_workflow->NewZahlung();
}

void TframeOffenePosten::EditZahlung()
{
    m_workflow->EditZahlung();
}

void TframeOffenePosten::SaveZahlung()
{
    m_workflow->SaveZahlung();
}

void TframeOffenePosten::DeleteZahlung()
{
    m_workflow->DeleteZahlung();
}

void TframeOffenePosten::RefreshZahlung()
{
    m_workflow->RefreshZahlung();
}

void TframeOffenePosten::chkFilterOPClick()
{
    // Checked lists every invoice and unchecked only the booked ones; any error from refiltering
    // goes through RunReportingErrors.
    RunReportingErrors([this] { m_workflow->ShowAllInvoices(m_chkFilterOP->isChecked()); });
}

void TframeOffenePosten::dbgridZahlungDblClick()
{
    // Wrapped like the filter click, because this is a signal handler and not a navigator
    // operation.
    RunReportingErrors([this] { EditZahlung(); });
}
