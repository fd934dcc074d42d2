#include "print/PrintQueues.h"

#include <QPrinterInfo>

#ifdef TESSORA_HAVE_CUPS
#include <cups/cups.h>

#include <cstring>
#endif

using namespace Qt::StringLiterals;

namespace {

PrintQueues systemQueues;
PrintQueues *installedQueues = nullptr;

} // namespace

QStringList PrintQueues::names() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString PrintQueues::defaultName() const
{
    return QPrinterInfo::defaultPrinterName();
}

QString PrintQueues::refusal(const QString &name) const
{
#ifdef TESSORA_HAVE_CUPS
    // Qt's print engine hands the finished job to CUPS without looking at the answer: a queue
    // that rejects jobs (cupsreject) would lose it without a word. The queue says so beforehand.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest)
        return {};
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting && std::strcmp(accepting, "false") == 0;
    cupsFreeDests(1, dest);
    if (refuses)
        return u"nepřijímá tisky"_s;
#else
    Q_UNUSED(name);
#endif
    return {};
}

void setPrintQueues(PrintQueues *queues)
{
    installedQueues = queues;
}

PrintQueues &printQueues()
{
    return installedQueues ? *installedQueues : systemQueues;
}
