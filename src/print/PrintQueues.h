#pragma once

#include <QString>
#include <QStringList>

// The system's print queues as the print window sees them. The program asks the system's
// printing (Qt and CUPS); tests install queues of their own.
class PrintQueues
{
public:
    virtual ~PrintQueues() = default;
    // The names of the system's printers.
    virtual QStringList names() const;
    // The system's default printer; empty when it has none.
    virtual QString defaultName() const;
    // Why the queue takes no job now, in Czech ("nepřijímá tisky"); empty when it takes them or
    // the system does not say.
    virtual QString refusal(const QString &name) const;
};

// Installs queues (tests); nullptr puts the system's back. The object is not owned.
void setPrintQueues(PrintQueues *queues);
PrintQueues &printQueues();
