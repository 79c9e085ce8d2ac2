/*
 * Builds the navigation column from collapsible groups of flat item buttons and manages their Alt
 * accelerators. NavigationBar owns a vertical layout with one stretch: addGroup inserts above the
 * stretch and addBottomGroup appends below it. Both record the group and connect its
 * expandedChanged signal to updateAccelerators. Each item's click runs its operation through
 * RunReportingErrors. Only expanding or collapsing a group triggers updateAccelerators, so showing
 * or hiding a group needs an explicit call.
 */
#include "NavigationBar.h"

#include "datastore/ErrorReporting.h"

#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

NavigationGroup::NavigationGroup(const QString &name, const QString &header, QWidget *parent)
    : QWidget(parent)
    , m_header(new QToolButton(this))
    , m_body(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
{
    setObjectName(name);
    m_header->setObjectName(name + QStringLiteral("Header"));
    // The header text has no accelerator of its own: "&" would mark one.
    QString plain = header;
    // Doubling every "&" makes a header such as "Kauf & Verkauf" show its ampersand instead of
    // marking the following character as an accelerator.
    m_header->setText(plain.replace(u'&', QStringLiteral("&&")));
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setFocusPolicy(Qt::NoFocus);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_header->setStyleSheet(QStringLiteral(
        "QToolButton { background: palette(mid); color: palette(bright-text); border: none; border-radius: 4px;"
        " padding: 5px 6px; text-align: left; }"));
    // The header is checkable and its toggled signal drives setExpanded, so a click collapses or
    // expands the body.
    connect(m_header, &QToolButton::toggled, this, &NavigationGroup::setExpanded);

    m_bodyLayout->setContentsMargins(2, 2, 2, 6);
    m_bodyLayout->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
}

QAbstractButton *NavigationGroup::addItem(const QString &caption, std::function<void()> operation)
{
    auto *button = new QPushButton(caption, m_body);
    // Items are numbered in the order they are added: name + "Item0", name + "Item1", and so on.
    button->setObjectName(objectName() + QStringLiteral("Item") + QString::number(m_items.size()));
    button->setFlat(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    QString plain = caption;
    // The tooltip drops every "&", so "&Kunden" shows as "Kunden".
    button->setToolTip(plain.remove(u'&'));
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 3px 4px; border: none; }"
                                         "QPushButton:hover { background: palette(midlight); border-radius: 3px; }"));
    // The operation is moved into the lambda, and each click passes it to RunReportingErrors.
    connect(button, &QPushButton::clicked, this, [operation = std::move(operation)] { RunReportingErrors(operation); });
    m_bodyLayout->addWidget(button);
    m_items.append(button);
    return button;
}

QAbstractButton *NavigationGroup::item(const QString &caption) const
{
    for (QAbstractButton *button : m_items) {
        // The comparison uses the full caption including its "&", such as "&Kunden" rather than
        // "Kunden"; the first match wins.
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

QString NavigationGroup::header() const
{
    QString text = m_header->text();
    // Undoes the constructor's doubling, giving back the header text as it was passed in.
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void NavigationGroup::setExpanded(bool expanded)
{
    // changed is taken before the body's visibility is set: a hidden body with expanded true
    // counts as a change, and no signal is sent when the body already matches.
    const bool changed = m_body->isHidden() == expanded;
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
    if (changed)
        emit expandedChanged(expanded);
}

bool NavigationGroup::isExpanded() const
{
    // The header's check state stands for the group's expanded state.
    return m_header->isChecked();
}

NavigationBar::NavigationBar(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    setMinimumWidth(Width);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(this);
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(4, 6, 4, 6);
    m_layout->setSpacing(8);
    // The stretch is the layout's only spacer item, and addGroup searches for it to insert new
    // groups above it.
    m_layout->addStretch(); // keeps the bottom group at the bottom
    setWidget(content);
}

NavigationGroup *NavigationBar::addGroup(const QString &name, const QString &header)
{
    auto *group = new NavigationGroup(name, header, widget());
    // Above the stretch and the bottom group.
    int at = m_layout->count();
    for (int i = 0; i < m_layout->count(); ++i) {
        if (m_layout->itemAt(i)->spacerItem()) {
            at = i;
            break;
        }
    }
    m_layout->insertWidget(at, group);
    m_groups.append(group);
    connect(group, &NavigationGroup::expandedChanged, this, &NavigationBar::updateAccelerators);
    return group;
}

NavigationGroup *NavigationBar::addBottomGroup(const QString &name, const QString &header)
{
    auto *group = new NavigationGroup(name, header, widget());
    m_layout->addWidget(group);
    m_groups.append(group);
    connect(group, &NavigationGroup::expandedChanged, this, &NavigationBar::updateAccelerators);
    return group;
}

namespace {

// The letter that follows the single "&" of a caption, in lower case; none without one.
QChar acceleratorLetter(const QString &caption)
{
    // The condition i + 1 < size skips a trailing "&", which marks no letter.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1).toLower();
        // Example: "A&&b&Cd" skips the "&&" at index 1 and returns 'c' from "&C".
        ++i; // "&&" is a plain ampersand
    }
    return {};
}

} // namespace

void NavigationBar::updateAccelerators()
{
    // A group is active when it is shown and expanded; hidden or collapsed groups contribute no
    // letters.
    const auto active = [](const NavigationGroup *g) {
        return !g->isHidden() && g->isExpanded();
    };
    QSet<QChar> actionLetters;
    // Only action groups contribute letters. A caption without "&" adds a null QChar, which can
    // only match fixed items that have no accelerator anyway.
    for (const NavigationGroup *g : std::as_const(m_groups)) {
        if (!g->isFixed() && active(g)) {
            for (const QAbstractButton *button : g->items())
                actionLetters.insert(acceleratorLetter(button->text()));
        }
    }
    for (NavigationGroup *g : std::as_const(m_groups)) {
        for (QAbstractButton *button : g->items()) {
            // Only items of fixed groups give up a letter. Items of collapsed or hidden groups
            // keep their mnemonic, which Qt does not trigger while the button is not visible.
            const bool yields = g->isFixed() && actionLetters.contains(acceleratorLetter(button->text()));
            button->setShortcut(yields ? QKeySequence() : QKeySequence::mnemonic(button->text()));
        }
    }
}

void NavigationBar::fitWidthToItems()
{
    int widest = 0;
    for (const NavigationGroup *g : std::as_const(m_groups)) {
        for (const QAbstractButton *button : g->items())
            widest = std::max(widest, button->sizeHint().width());
    }
    // The column's and the group's margins, and room for the scroll bar of a low window.
    const int margins = m_layout->contentsMargins().left() + m_layout->contentsMargins().right() + 4 +
                        style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The column is never narrower than Width. For example, a widest item of 190 plus layout
    // margins 4 + 4, the 4 and a 16-pixel scroll bar gives 190 + 28 = 218.
    setMinimumWidth(std::max(Width, widest + margins));
}

NavigationGroup *NavigationBar::group(const QString &name) const
{
    // The lookup uses the object name given at creation, not the header text; the first match
    // wins.
    for (NavigationGroup *g : m_groups) {
        if (g->objectName() == name)
            return g;
    }
    return nullptr;
}
