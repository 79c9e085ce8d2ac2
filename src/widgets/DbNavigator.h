#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class Dataset;
class QToolButton;

enum class NavigatorButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

// The row of buttons that moves through a dataset and edits it. The buttons are
// enabled as the dataset allows (post and cancel only while editing, first and
// prior not on the first row). Before a button acts, the screen's hook may run its
// own operation and suppress the navigator's; without a hook, delete asks first.
// The buttons take no focus, so a bound control keeps it while the user posts.
class DbNavigator : public QWidget
{
    Q_OBJECT
public:
    // Runs before a button's action; true suppresses the navigator's own action.
    using BeforeAction = std::function<bool(NavigatorButton)>;

    explicit DbNavigator(Dataset *dataset, QWidget *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    void setBeforeAction(BeforeAction hook) { m_beforeAction = std::move(hook); }

    // A screen's own operations for the editing buttons.
    struct Operations
    {
        std::function<void()> insert = {};
        std::function<void()> remove = {};
        std::function<void()> edit = {};
        std::function<void()> post = {};
        // Runs after the pending changes of the row were thrown away.
        std::function<void()> cancelled = {};
        // Replaces the navigator's own re-read when set.
        std::function<void()> refresh = {};
    };
    // Insert, delete, edit and post run the screen's operations instead of the
    // navigator's own; cancel throws the changes away first and then runs
    // `cancelled`, so leaving a field on the way cannot store what is being
    // discarded. Errors go to the error box. Moving stays the navigator's.
    void setOperations(Operations operations);
    QToolButton *button(NavigatorButton which) const;
    static QList<NavigatorButton> allButtons();
    // The object name of a button, "navFirst" to "navRefresh".
    static QString buttonName(NavigatorButton which);
    // Enables the buttons as the dataset's state and position allow.
    void updateButtons();

signals:
    // A button was clicked and its action (or the hook's) has run.
    void buttonClicked(NavigatorButton which);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void run(NavigatorButton which);
    void updateIcons();

    QPointer<Dataset> m_dataset;
    BeforeAction m_beforeAction;
    QList<QToolButton *> m_buttons;
};
