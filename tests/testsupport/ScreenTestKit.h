#pragma once

// Helpers for tests that drive windows and screens as a user would: find a control
// by its object name, type into it, leave it. Header-only; needs Qt Widgets.

#include <QApplication>
#include <QKeySequence>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace ScreenTestKit {

// Names the children of root of type T, for a failure message that shows what is there.
template <typename T> QString childNames(const QObject *root)
{
    QStringList names;
    const auto children = root->findChildren<T *>();
    for (const T *child : children) {
        if (!child->objectName().isEmpty())
            names.append(child->objectName());
    }
    names.sort();
    return names.isEmpty() ? QStringLiteral("(none)") : names.join(QStringLiteral(", "));
}

template <typename T> QString missingChildText(const QObject *root, const QString &name, const char *typeName)
{
    return QStringLiteral("No %1 named \"%2\" in %3; there are: %4")
        .arg(QString::fromLatin1(typeName), name, root->objectName(), childNames<T>(root));
}

// Shows the window and waits until it is active, so that focus moves as it does for a user.
inline bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Types text key by key into control; unlike QTest::keyClicks it also types umlauts and ß.
inline void typeText(QWidget *control, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(control, ch.toLatin1());
        } else {
            const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, control, key, QString(ch), Qt::NoModifier);
        }
    }
}

// Puts the focus into control, selects what it shows and types text over it, key by key.
inline void replaceText(QWidget *control, const QString &text)
{
    control->setFocus(Qt::MouseFocusReason);
    QTest::keySequence(control, QKeySequence::SelectAll);
    if (text.isEmpty())
        QTest::keyClick(control, Qt::Key_Delete);
    else
        typeText(control, text);
}

// Leaves the control with Tab, as a user moves on to the next field.
inline void leave(QWidget *control)
{
    QTest::keyClick(control, Qt::Key_Tab);
}

} // namespace ScreenTestKit

// Declares `var` as the child of root of type Type named name, or fails the test
// with the names of the children of that type that do exist.
#define FIND_CHILD(Type, var, root, name)                                                                              \
    auto *var = (root)->findChild<Type *>(name);                                                                       \
    QVERIFY2(var, qPrintable(ScreenTestKit::missingChildText<Type>((root), (name), #Type)))
