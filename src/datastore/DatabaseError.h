#pragma once

#include <QString>
#include <exception>

// A failed database operation. It ends the operation that raised it; the
// application's error display shows text() to the user.
class DatabaseError : public std::exception
{
public:
    explicit DatabaseError(QString text)
        : m_text(std::move(text))
        , m_utf8(m_text.toUtf8())
    {}

    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
