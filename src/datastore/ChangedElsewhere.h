#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The message a user reads when a row they changed was changed meanwhile by
// another program on the same file: which document, customer, article or
// payment it is, and which of its fields the other program changed.
// value gives a field of the row as it is now stored.
QString ChangedElsewhereMessage(const QString &table, const std::function<QVariant(const QString &)> &value,
                                const QStringList &changedFields);
