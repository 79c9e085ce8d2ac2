/*
 * Builds and runs a document's line-item screen. A grid and navigator over the data store's
 * line-item cursor sit above a detail form for the current line, split by a movable border, with a
 * button below that leads back to the documents list. The navigator's insert, delete, edit and
 * post run the screen's own methods. These call the shared position calculation and switch the
 * detail fields and the back button against each other. Leaving the quantity, price or rate field
 * recomputes the line, except while the screen itself moves the focus; going back stores the line,
 * writes the document's totals and signals the documents screen.
 */
#include "unitFrameEditVorgangsartikel.h"

#include "LineItemColumns.h"
#include "PositionCalculation.h"
#include "datastore/ErrorReporting.h"
#include "datastore/Tdm.h"
#include "support/DialogService.h"
#include "widgets/CentredButton.h"
#include "widgets/ControlEnabling.h"
#include "widgets/DbDateEdit.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/DbMemo.h"
#include "widgets/DbNavigator.h"
#include "widgets/HeaderBand.h"
#include "widgets/SplitterMemory.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QVBoxLayout>

// The order of steps matters: the detail group must exist before its size hint is passed as the
// fallback for the splitter's detail height.
TframeEditVorgangsartikel::TframeEditVorgangsartikel(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameEditVorgangsartikel"), QStringLiteral("Vorgangsartikel"), parent)
    , m_dm(dm)
{
    header()->setObjectName(QStringLiteral("headerVorgangsartikel"));

    // List and details share the height; the user moves the border between them.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitterVorgangsartikel"));
    m_splitter->setChildrenCollapsible(false);
    createList();
    createDetails();
    // The list takes the larger share at first and whatever the window grows by.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // The list starts at 420 pixels. The detail part gets what RememberedDetailSize returns, with
    // the form's preferred height passed to it as the fallback.
    m_splitter->setSizes({420, RememberedDetailSize(m_splitter, m_detailGroup->sizeHint().height())});
    RememberDetailSize(m_splitter);
    contentLayout()->addWidget(m_splitter, 1);
    // The back button goes below the splitter, so it stays visible whichever way the border is
    // moved.
    createBackButton();
}

void TframeEditVorgangsartikel::createList()
{
    m_listGroup = new QGroupBox(m_splitter);
    m_listGroup->setObjectName(QStringLiteral("grpVorgangsartikelListe"));

    // The grid, the navigator and every detail field are bound to the same cursor, so picking a
    // row in the list changes the line the form shows.
    m_grid = new DbGrid(&m_dm.tblVorgangsArtikel, LineItemColumns(LineItemList::LineItemScreen),
                        m_listGroup);
    m_grid->setObjectName(QStringLiteral("dbgridEditVorgangsartikel"));
    connect(m_grid, &DbGrid::rowDoubleClicked, this, &TframeEditVorgangsartikel::dbgridEditVorgangsartikelDblClick);
    // The documents screen lists the same cursor, so a title click there and here continue one sort.
    m_grid->setSortOnTitleClick(true);

    // Insert, delete, edit and post are the screen's own operations; cancel throws the pending
    // changes away, then closes the fields.
    m_navigator = new DbNavigator(&m_dm.tblVorgangsArtikel, m_listGroup);
    m_navigator->setObjectName(QStringLiteral("dbnavVorgangsArtikel"));
    m_navigator->setOperations({.insert = [this] { NewPosition(); },
                                .remove = [this] { DeletePosition(); },
                                .edit = [this] { EditPosition(); },
                                .post = [this] { SavePosition(); },
                                .cancelled =
                                    [this] {
                                        // Closing the fields makes the back button usable again;
                                        // cancel stores nothing and recomputes nothing.
                                        EnablePositionControls(false);
                                    }});

    auto *layout = new QVBoxLayout(m_listGroup);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_navigator);
}

void TframeEditVorgangsartikel::createDetails()
{
    m_detailGroup = new QGroupBox(m_splitter);
    m_detailGroup->setObjectName(QStringLiteral("grpVorgangsArtikel"));
    QGroupBox *group = m_detailGroup;
    Dataset *positions = &m_dm.tblVorgangsArtikel;

    // Every detail field is bound to the line-item cursor, placed in the detail group and named
    // for lookup by object name.
    const auto edit = [&](const QString &name, const QString &field) {
        auto *control = new DbEdit(positions, field, group);
        control->setObjectName(name);
        return control;
    };
    const auto label = [&](const QString &caption, QWidget *buddy) {
        auto *text = new QLabel(caption, group);
        text->setBuddy(buddy);
        return text;
    };

    // Created in the order the Tab key walks through them.
    m_posNr = edit(QStringLiteral("edArtPosNr"), QStringLiteral("ArtPosNr"));
    auto *datum = new DbDateEdit(positions, QStringLiteral("ArtPosDatum"), group);
    datum->setObjectName(QStringLiteral("datepickerArtPosDatum"));
    DbEdit *artNr = edit(QStringLiteral("edArtNr"), QStringLiteral("ArtNr"));
    auto *auswahl = new QPushButton(QStringLiteral("Auswahl Artikel"), group);
    auswahl->setObjectName(QStringLiteral("cmdAuswahlArtikel"));
    DbEdit *bez = edit(QStringLiteral("edArtBez"), QStringLiteral("ArtBez"));
    m_menge = edit(QStringLiteral("edArtMenge"), QStringLiteral("ArtMenge"));
    DbEdit *ep = edit(QStringLiteral("edArtEP"), QStringLiteral("ArtEP"));
    auto *einheit = new DbLookupCombo(positions, QStringLiteral("ArtEinh"), &m_dm.tblEinheit, QStringLiteral("Einheit"),
                                      QStringLiteral("Einheit"), group);
    einheit->setObjectName(QStringLiteral("comboEinheit"));
    // Both lists write the rate itself; the line keeps no link to the rate's row.
    auto *ust = new DbLookupCombo(positions, QStringLiteral("ArtUstSatz"), &m_dm.tblUst, QStringLiteral("UStSatz"),
                                  QStringLiteral("UStSatz"), group);
    ust->setObjectName(QStringLiteral("comboUST"));
    // A second view of the same rate field shows the rate's description instead of its value;
    // leaving either list recomputes the line.
    auto *ustBezeichnung = new DbLookupCombo(positions, QStringLiteral("ArtUstSatz"), &m_dm.tblUst,
                                             QStringLiteral("UStSatz"), QStringLiteral("UStBezeichnung"), group);
    ustBezeichnung->setObjectName(QStringLiteral("comboUSTBezeichnung"));
    DbEdit *gbNetto = edit(QStringLiteral("edArtGBNetto"), QStringLiteral("ArtGBNetto"));
    DbEdit *ustBetrag = edit(QStringLiteral("edArtUSt"), QStringLiteral("ArtUst"));
    DbEdit *gbBrutto = edit(QStringLiteral("edArtGBBrutto"), QStringLiteral("ArtGBBrutto"));
    // The three amounts follow from quantity, price and rate, so the user cannot type into them,
    // and the next computation would overwrite them anyway.
    for (DbEdit *computed : {gbNetto, ustBetrag, gbBrutto}) {
        computed->setReadOnly(true);
        ControlEnabling::markComputed(computed);
    }
    auto *memo = new DbMemo(positions, QStringLiteral("ArtBeschr"), group);
    memo->setObjectName(QStringLiteral("memoArtBeschr"));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A few lines show; a longer text scrolls, and the list keeps the height.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
    QList<DbEdit *> freifelder;
    // Five free fields are created, ArtFreifeld1 to ArtFreifeld5, and their edits are named to
    // match.
    for (int i = 1; i <= 5; ++i)
        freifelder.append(edit(QStringLiteral("edArtFreifeld%1").arg(i), QStringLiteral("ArtFreifeld%1").arg(i)));

    auto *grid = new QGridLayout(group);
    // Columns 1, 3 and 5 hold the fields and share any extra width; columns 0, 2 and 4 hold the
    // captions.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    int row = 0;
    grid->addWidget(label(QStringLiteral("Pos.-Nr."), m_posNr), row, 0);
    grid->addWidget(m_posNr, row, 1);
    grid->addWidget(label(QStringLiteral("Datum"), datum), row, 2);
    grid->addWidget(datum, row, 3);
    grid->addWidget(label(QStringLiteral("Artikelnummer"), artNr), row, 4);
    auto *artNrRow = new QHBoxLayout;
    artNrRow->addWidget(artNr, 1);
    artNrRow->addWidget(auswahl);
    grid->addLayout(artNrRow, row, 5);
    ++row;
    grid->addWidget(label(QStringLiteral("Bezeichnung"), bez), row, 0);
    grid->addWidget(bez, row, 1, 1, 5);
    ++row;
    grid->addWidget(label(QStringLiteral("Menge"), m_menge), row, 0);
    grid->addWidget(m_menge, row, 1);
    grid->addWidget(label(QStringLiteral("EP"), ep), row, 2);
    grid->addWidget(ep, row, 3);
    grid->addWidget(label(QStringLiteral("Einheit"), einheit), row, 4);
    grid->addWidget(einheit, row, 5);
    ++row;
    grid->addWidget(label(QStringLiteral("Mehrwertsteuersatz (%)"), ust), row, 0);
    grid->addWidget(ust, row, 1);
    grid->addWidget(ustBezeichnung, row, 2, 1, 2);
    ++row;
    grid->addWidget(label(QStringLiteral("GB Netto"), gbNetto), row, 0);
    grid->addWidget(gbNetto, row, 1);
    grid->addWidget(label(QStringLiteral("USt."), ustBetrag), row, 2);
    grid->addWidget(ustBetrag, row, 3);
    grid->addWidget(label(QStringLiteral("GB Brutto"), gbBrutto), row, 4);
    grid->addWidget(gbBrutto, row, 5);
    ++row;
    grid->addWidget(label(QStringLiteral("Langtext"), memo), row, 0, Qt::AlignTop);
    grid->addWidget(memo, row, 1, 1, 5);
    // Three free fields go on each row, as caption and field in columns 0/1, 2/3 and 4/5. Example:
    // i = 3 starts a new row at column 0, and i = 4 lands in column 2 of that row, since 4 % 3 =
    // 1.
    for (int i = 0; i < freifelder.size(); ++i) {
        if (i % 3 == 0)
            ++row;
        const int column = (i % 3) * 2;
        grid->addWidget(label(QStringLiteral("Freifeld %1").arg(i + 1), freifelder.at(i)), row, column);
        grid->addWidget(freifelder.at(i), row, column + 1);
    }

    // Only leaving one of the three amount inputs recomputes the line; the other fields do not
    // affect the amounts.
    connect(m_menge, &DbEdit::exited, this, &TframeEditVorgangsartikel::edArtMengeExit);
    connect(ep, &DbEdit::exited, this, &TframeEditVorgangsartikel::edArtEPExit);
    connect(ust, &DbLookupCombo::exited, this, &TframeEditVorgangsartikel::comboUSTExit);
    connect(ustBezeichnung, &DbLookupCombo::exited, this, &TframeEditVorgangsartikel::comboUSTExit);
    connect(auswahl, &QPushButton::clicked, this, &TframeEditVorgangsartikel::cmdAuswahlArtikelClick);
}

void TframeEditVorgangsartikel::createBackButton()
{
    m_backGroup = new QGroupBox(this);
    m_backGroup->setObjectName(QStringLiteral("grpBackToVorgang"));
    m_back =
        addCentredButton(m_backGroup, QStringLiteral("cmdBackToVorgang"), QStringLiteral("Zurück zur Vorgangsliste"));
    contentLayout()->addWidget(m_backGroup);
    connect(m_back, &QPushButton::clicked, this, &TframeEditVorgangsartikel::cmdBackToVorgangClick);
}

void TframeEditVorgangsartikel::edArtMengeExit()
{
    amountFieldLeft();
}

void TframeEditVorgangsartikel::edArtEPExit()
{
    amountFieldLeft();
}

void TframeEditVorgangsartikel::comboUSTExit()
{
    amountFieldLeft();
}

void TframeEditVorgangsartikel::cmdAuswahlArtikelClick()
{
    // This screen fills no line itself; choosing the article is left to whatever receives the
    // signal.
    emit articleChoiceRequested();
}

void TframeEditVorgangsartikel::cmdBackToVorgangClick()
{
    // Storing a line and writing the totals can fail, so the step runs through RunReportingErrors,
    // like every action on this screen that stores or computes.
    RunReportingErrors([this] { BackToVorgangsliste(); });
}

void TframeEditVorgangsartikel::dbgridEditVorgangsartikelDblClick()
{
    RunReportingErrors([this] { EditPosition(); });
}

void TframeEditVorgangsartikel::amountFieldLeft()
{
    // The flag is set while EnablePositionControls moves the focus, so those moves recompute
    // nothing.
    if (m_switchingControls)
        return;
    RunReportingErrors([this] { CalcPosition(); });
}

void TframeEditVorgangsartikel::EnablePositionControls(bool enabled)
{
    // Disabling the field that has the focus moves the focus on; that is no leaving by the user.
    const QScopedValueRollback switching(m_switchingControls, true);
    // The detail fields and the back button are always in opposite states, so the user cannot
    // leave the screen while a line is open in the form.
    setControlsEnabled(m_detailGroup, enabled);
    setControlsEnabled(m_backGroup, !enabled);
    if (enabled)
        m_posNr->setFocus(Qt::OtherFocusReason);
}

void TframeEditVorgangsartikel::UpdateVorgangsartikelHeader()
{
    // Shows the number of the document the cursor stands on; a document without a number shows
    // empty quotes.
    const QString number =
        Tdm::ReadFieldValue(m_dm.tblVorgang, QStringLiteral("Vorgangsnummer"), ResultType::String).toString();
    header()->setCaption(QStringLiteral("Vorgangsartikel zu Vorgang \"") + number + u'"');
}

// The :: prefix is needed because this member hides the free function of the same name.
void TframeEditVorgangsartikel::CalcPosition()
{
    ::CalcPosition(m_dm);
}

void TframeEditVorgangsartikel::CalcVorgangSummen()
{
    ::CalcVorgangSummen(m_dm);
}

// Stores the open line, adds a numbered line that is already stored and in edit, then opens the
// form on it.
void TframeEditVorgangsartikel::NewPosition()
{
    ::NewPosition(m_dm);
    EnablePositionControls(true);
}

void TframeEditVorgangsartikel::EditPosition()
{
    // CalcPosition stores any pending line and puts the current one into edit with fresh amounts.
    CalcPosition();
    m_dm.tblVorgangsArtikel.edit();
    EnablePositionControls(true);
}

void TframeEditVorgangsartikel::SavePosition()
{
    // CalcPosition leaves the line in edit with freshly computed amounts, so the post below stores
    // exactly those.
    CalcPosition();
    // The amounts just computed are stored with the line, so the totals written on the way back
    // count them even when the last input was not followed by leaving its field.
    m_dm.tblVorgangsArtikel.post();
    EnablePositionControls(false);
}

void TframeEditVorgangsartikel::DeletePosition()
{
    // The default answer is No, so pressing Enter alone removes nothing.
    if (AskBox(QStringLiteral("Aktuellen Artikel wirklich entfernen?"), QStringLiteral("Sicherheitsabfrage"),
               AskYesNoDefaultNo) != AnswerYes)
        return;
    // A line item that was never stored is only thrown away; the document's totals follow on the
    // way back to the list or when the document is saved.
    m_dm.tblVorgangsArtikel.remove();
}

// The line is stored before the totals are computed, because the totals are read from stored
// lines; the documents screen is signalled only afterwards, and the header is renewed last.
void TframeEditVorgangsartikel::BackToVorgangsliste()
{
    SavePosition();
    CalcVorgangSummen();
    // The document stays in edit; the documents screen is where it is saved.
    emit backToDocumentsRequested();
    UpdateVorgangsartikelHeader();
}

void TframeEditVorgangsartikel::focusQuantity()
{
    // A tab-like focus selects the whole text once the edit shows it in its editing form.
    m_menge->setFocus(Qt::TabFocusReason);
    // With the whole text selected, the first keystroke replaces the old quantity.
    m_menge->selectAll();
}
