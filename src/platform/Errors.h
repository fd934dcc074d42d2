#pragma once

#include <QString>
#include <stdexcept>

// Base of the errors the platform layer raises. Handlers catch it at the end of an event and show
// message() in an error box, so the text is Czech and says what the user can do.
class TessoraError : public std::runtime_error
{
public:
    explicit TessoraError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A text that does not convert to the number or date asked for.
class ConvertError : public TessoraError
{
public:
    using TessoraError::TessoraError;
};

// Misuse of a dataset: unknown field, write outside edit mode, cursor on no row.
class DataSetError : public TessoraError
{
public:
    using TessoraError::TessoraError;
};
