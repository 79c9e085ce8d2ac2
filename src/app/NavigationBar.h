#pragma once

#include <QScrollArea>
#include <QString>
#include <functional>

class QAbstractButton;
class QToolButton;
class QVBoxLayout;

// One group of the navigation bar: a header that collapses and expands the
// group, and its items. An item's caption carries its accelerator ("&Kunden");
// it reacts only while its group is shown and expanded.
class NavigationGroup : public QWidget
{
    Q_OBJECT
public:
    NavigationGroup(const QString &name, const QString &header, QWidget *parent = nullptr);

    QAbstractButton *addItem(const QString &caption, std::function<void()> operation);
    QAbstractButton *item(const QString &caption) const;
    QList<QAbstractButton *> items() const { return m_items; }
    QString header() const;

    void setExpanded(bool expanded);
    bool isExpanded() const;

    // A fixed group ("Ansicht", "Info") stays shown whatever screen is visible; the others are the
    // action groups of one screen each.
    void setFixed(bool fixed) { m_fixed = fixed; }
    bool isFixed() const { return m_fixed; }

signals:
    void expandedChanged(bool expanded);

private:
    QToolButton *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QList<QAbstractButton *> m_items;
    bool m_fixed = false;
};

// The navigation column on the left of the main window: groups stacked from
// the top, one group anchored at the bottom, scrollable when the window is low.
class NavigationBar : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int Width = 186;

    explicit NavigationBar(QWidget *parent = nullptr);

    NavigationGroup *addGroup(const QString &name, const QString &header);
    NavigationGroup *addBottomGroup(const QString &name, const QString &header);
    NavigationGroup *group(const QString &name) const;
    QList<NavigationGroup *> groups() const { return m_groups; }

    // Gives each shown item its Alt accelerator. Two shown items with the same underlined letter
    // would make the letter do nothing; the shown action group then keeps it and the fixed group's
    // item gives it up (its letter stays underlined and it is still clicked with the mouse).
    void updateAccelerators();
    // Makes the column wide enough for its longest item.
    void fitWidthToItems();

private:
    QVBoxLayout *m_layout;
    QList<NavigationGroup *> m_groups;
};
