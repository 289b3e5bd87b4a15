#pragma once

#include <QString>

#include <stdexcept>

namespace korvat {

// An error the clerk reads: the message is Indonesian and says what failed.
// Every layer throws this (or a subtype); Dialogs::guarded reports it.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The database engine refused: the message says in Indonesian what happened
// and what to do (the engine's own English text goes to the log; only a
// statement's own errors, such as a trigger's text, keep it); the guard puts
// it behind the sentence of what was being done.
class DatabaseError : public Error
{
public:
    explicit DatabaseError(const QString &engineText, int code = 0)
        : Error(engineText), m_code(code)
    {}
    // The engine's result code, 0 when it gave none.
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace korvat
