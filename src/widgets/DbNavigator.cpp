/*
 * Builds a row of tool buttons, one per entry of buttonTexts, whose order matches NavigatorButton,
 * so an enum value indexes both that table and m_buttons. The signs are painted at run time in the
 * palette's button-text colour and painted again when palette or style change. Each click goes
 * through run: the before-action hook (setOperations installs one) may handle it, otherwise the
 * dataset's own action runs, and then the enabled states are updated and buttonClicked is emitted.
 * The enabled states also follow the dataset's scroll, state, reset and destroyed signals.
 */
#include "DbNavigator.h"

#include "ShownCursor.h"
#include "datastore/Dataset.h"
#include "datastore/ErrorReporting.h"
#include "support/DialogService.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

struct ButtonText
{
    NavigatorButton button;
    const char16_t *name;
    const char16_t *tip;
};

// The order must match NavigatorButton: buttonName, button and the m_buttons list all index by the
// enum's value.
constexpr ButtonText buttonTexts[] = {
    {NavigatorButton::First, u"navFirst", u"Erster Datensatz"},
    {NavigatorButton::Prior, u"navPrior", u"Vorheriger Datensatz"},
    {NavigatorButton::Next, u"navNext", u"Nächster Datensatz"},
    {NavigatorButton::Last, u"navLast", u"Letzter Datensatz"},
    {NavigatorButton::Insert, u"navInsert", u"Datensatz einfügen"},
    {NavigatorButton::Delete, u"navDelete", u"Datensatz löschen"},
    {NavigatorButton::Edit, u"navEdit", u"Datensatz bearbeiten"},
    {NavigatorButton::Post, u"navPost", u"Änderungen speichern"},
    {NavigatorButton::Cancel, u"navCancel", u"Änderungen verwerfen"},
    {NavigatorButton::Refresh, u"navRefresh", u"Daten aktualisieren"},
};

// Draws a button's sign on a 16-unit grid in the given colour.
void drawSign(QPainter &p, NavigatorButton which, qreal u, const QColor &color)
{
    // A filled triangle with its tip at (tipX, 8) and its base a vertical edge at baseX from 3.5
    // to 12.5; a tip left of its base points left.
    const auto triangle = [&](qreal tipX, qreal baseX) {
        QPainterPath path;
        path.moveTo(tipX * u, 8 * u);
        path.lineTo(baseX * u, 3.5 * u);
        path.lineTo(baseX * u, 12.5 * u);
        path.closeSubpath();
        p.fillPath(path, color);
    };
    // A bar 1.6 units wide, as tall as the triangles' bases.
    const auto bar = [&](qreal x) {
        p.fillRect(QRectF(x * u, 3.5 * u, 1.6 * u, 9 * u), color);
    };
    // Only lines, the polyline and the arc use this pen, 1.8 units wide with round ends;
    // triangles, bars and the arrow head are filled.
    QPen pen(color, 1.8 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (which) {
    case NavigatorButton::First:
        bar(3.5);
        triangle(5.5, 12);
        break;
    case NavigatorButton::Prior:
        triangle(4.5, 11);
        break;
    case NavigatorButton::Next:
        triangle(11.5, 5);
        break;
    case NavigatorButton::Last:
        triangle(10.5, 4);
        bar(10.9);
        break;
    case NavigatorButton::Insert:
        p.drawLine(QPointF(8 * u, 3.5 * u), QPointF(8 * u, 12.5 * u));
        p.drawLine(QPointF(3.5 * u, 8 * u), QPointF(12.5 * u, 8 * u));
        break;
    case NavigatorButton::Delete:
        p.drawLine(QPointF(3.5 * u, 8 * u), QPointF(12.5 * u, 8 * u));
        break;
    case NavigatorButton::Edit: {
        // A pencil.
        p.drawLine(QPointF(4 * u, 12 * u), QPointF(11.5 * u, 4.5 * u));
        p.drawLine(QPointF(3.5 * u, 12.5 * u), QPointF(5.5 * u, 12.5 * u));
        break;
    }
    case NavigatorButton::Post:
        p.drawPolyline(QPolygonF({QPointF(3.5 * u, 8.5 * u), QPointF(6.5 * u, 11.5 * u), QPointF(12.5 * u, 4.5 * u)}));
        break;
    case NavigatorButton::Cancel:
        p.drawLine(QPointF(4.5 * u, 4.5 * u), QPointF(11.5 * u, 11.5 * u));
        p.drawLine(QPointF(11.5 * u, 4.5 * u), QPointF(4.5 * u, 11.5 * u));
        break;
    case NavigatorButton::Refresh: {
        p.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree: the arc starts at 30° and sweeps 280°,
        // leaving an 80° gap on the right where the arrow head sits.
        p.drawArc(QRectF(3.5 * u, 3.5 * u, 9 * u, 9 * u), 30 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(13.5 * u, 2.5 * u);
        head.lineTo(13.5 * u, 7 * u);
        head.lineTo(9 * u, 7 * u);
        head.closeSubpath();
        p.fillPath(head, color);
        break;
    }
    }
}

QIcon signIcon(NavigatorButton which, const QColor &color)
{
    QIcon icon;
    // u = size / 16, so the 32-pixel sign doubles every coordinate of the 16-pixel one; QIcon
    // picks the pixmap that fits the size asked for.
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        drawSign(p, which, size / 16.0, color);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

DbNavigator::DbNavigator(Dataset *dataset, QWidget *parent)
    : QWidget(parent)
    , m_dataset(dataset)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const ButtonText &text : buttonTexts) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromUtf16(text.name));
        button->setToolTip(QString::fromUtf16(text.tip));
        button->setAccessibleName(button->toolTip());
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(16, 16));
        // Copied into the lambda so that each button runs its own action.
        const NavigatorButton which = text.button;
        connect(button, &QToolButton::clicked, this, [this, which] { run(which); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    layout->addStretch();
    updateIcons();
    if (m_dataset) {
        connect(m_dataset, &Dataset::afterScroll, this, &DbNavigator::updateButtons);
        connect(m_dataset, &Dataset::stateChanged, this, &DbNavigator::updateButtons);
        connect(m_dataset, &Dataset::rowsReset, this, &DbNavigator::updateButtons);
        connect(m_dataset, &QObject::destroyed, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

QList<NavigatorButton> DbNavigator::allButtons()
{
    QList<NavigatorButton> list;
    for (const ButtonText &text : buttonTexts)
        list.append(text.button);
    return list;
}

QString DbNavigator::buttonName(NavigatorButton which)
{
    // Relies on buttonTexts being in enum order.
    return QString::fromUtf16(buttonTexts[static_cast<int>(which)].name);
}

QToolButton *DbNavigator::button(NavigatorButton which) const
{
    // m_buttons was filled in the order of buttonTexts, so the enum value is the list position.
    return m_buttons.at(static_cast<int>(which));
}

void DbNavigator::showEvent(QShowEvent *event)
{
    // The bar hands its dataset to OpenShownCursor before it is shown, as FieldLink does for the
    // bound controls it watches.
    OpenShownCursor(m_dataset);
    QWidget::showEvent(event);
}

void DbNavigator::updateButtons()
{
    // A cursor waiting to be asked has no rows to go to yet; it is not asked for them here.
    const bool active = m_dataset && m_dataset->isActive() && !m_dataset->isWaitingToOpen();
    const Dataset::State state = active ? m_dataset->state() : Dataset::State::Inactive;
    const bool editing = active && m_dataset->isEditing();
    const int count = active ? m_dataset->recordCount() : 0;
    const int row = active ? m_dataset->currentIndex() : -1;
    // Leaving a row being inserted stores it; every listed row is then a place to go.
    const bool inserting = state == Dataset::State::Insert && count > 0;
    // With five rows and row 0 current, First and Prior are off and Next and Last on; on row 4 it
    // is the other way round. While a row is inserted into a non-empty list, all four are on.
    const bool canGoBack = active && (inserting || row > 0);
    const bool canGoOn = active && (inserting || (row >= 0 && row < count - 1));
    button(NavigatorButton::First)->setEnabled(canGoBack);
    button(NavigatorButton::Prior)->setEnabled(canGoBack);
    button(NavigatorButton::Next)->setEnabled(canGoOn);
    button(NavigatorButton::Last)->setEnabled(canGoOn);
    button(NavigatorButton::Insert)->setEnabled(active);
    // Delete also throws away an inserted row when the list is otherwise empty.
    button(NavigatorButton::Delete)->setEnabled(active && (count > 0 || state == Dataset::State::Insert));
    button(NavigatorButton::Edit)->setEnabled(active && !editing);
    // Post and Cancel follow isEditing alone, which already needs an active dataset.
    button(NavigatorButton::Post)->setEnabled(editing);
    button(NavigatorButton::Cancel)->setEnabled(editing);
    button(NavigatorButton::Refresh)->setEnabled(active);
}

void DbNavigator::run(NavigatorButton which)
{
    if (!m_dataset)
        return;
    // The hook may delete the dataset, so the QPointer is tested again after it ran; a hook
    // returning true skips the navigator's own action.
    if (!(m_beforeAction && m_beforeAction(which)) && m_dataset) {
        switch (which) {
        case NavigatorButton::First:
            m_dataset->first();
            break;
        case NavigatorButton::Prior:
            m_dataset->prior();
            break;
        case NavigatorButton::Next:
            m_dataset->next();
            break;
        case NavigatorButton::Last:
            m_dataset->last();
            break;
        case NavigatorButton::Insert:
            m_dataset->append();
            break;
        case NavigatorButton::Delete:
            // Only a yes answer removes the row.
            if (AskBox(u"Datensatz löschen?"_s, u"Belvaro"_s, AskYesNo) == AnswerYes)
                m_dataset->remove();
            break;
        case NavigatorButton::Edit:
            m_dataset->edit();
            break;
        case NavigatorButton::Post:
            m_dataset->post();
            break;
        case NavigatorButton::Cancel:
            m_dataset->cancel();
            break;
        case NavigatorButton::Refresh:
            m_dataset->refresh();
            break;
        }
    }
    // Also runs after the hook handled the click, so the buttons show what the screen's operation
    // left behind.
    updateButtons();
    emit buttonClicked(which);
}

void DbNavigator::setOperations(Operations operations)
{
    // Replaces any hook set before; the operations are moved into it.
    setBeforeAction([this, ops = std::move(operations)](NavigatorButton which) {
        std::function<void()> operation;
        switch (which) {
        case NavigatorButton::Insert:
            operation = ops.insert;
            break;
        case NavigatorButton::Delete:
            operation = ops.remove;
            break;
        case NavigatorButton::Edit:
            operation = ops.edit;
            break;
        case NavigatorButton::Post:
            operation = ops.post;
            break;
        case NavigatorButton::Cancel:
            // Cancel always has an operation, even with cancelled unset, so the hook handles every
            // cancel and the row's changes are thrown away before the screen's callback runs.
            operation = [this, cancelled = ops.cancelled] {
                if (m_dataset)
                    m_dataset->cancel();
                if (cancelled)
                    cancelled();
            };
            break;
        case NavigatorButton::Refresh:
            operation = ops.refresh;
            break;
        // The moving buttons keep an empty operation and stay the navigator's.
        default:
            break;
        }
        // A button whose function is unset, such as edit left empty, returns false, so the
        // navigator's own action runs.
        if (!operation)
            return false;
        // Once RunReportingErrors returns, true is returned, so the navigator never runs its own
        // action as well.
        RunReportingErrors(operation);
        return true;
    });
}

void DbNavigator::updateIcons()
{
    // The active palette's colour is used for every sign; QIcon derives the disabled look itself.
    const QColor color = palette().color(QPalette::Active, QPalette::ButtonText);
    for (const ButtonText &text : buttonTexts)
        button(text.button)->setIcon(signIcon(text.button, color));
}

void DbNavigator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Both events can change the button-text colour, so the signs are painted again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateIcons();
}
