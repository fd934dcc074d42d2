/*
 * Runs the command-line PDF tools and scripts the print window for tests that print to PDF.
 */
#include "support/PdfTools.h"

#include "print/FormTisk.h"
#include "support/DialogScript.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

bool PdfToolsInstalled()
{
    return !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
        && !QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty();
}

QString CommandOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started ends here too, as waitForFinished then returns false;
    // callers cannot tell failure from empty output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

void ExpectPrintToPdf(DialogScript &dialogs, const QString &pdf)
{
    dialogs.expectModal(u"FormTisk"_s, [](QDialog &dialog) {
        // The cast is unchecked, so the window named FormTisk must be a TFormTisk.
        auto &print = static_cast<TFormTisk &>(dialog);
        print.SetPrinterName(u"PDF"_s);
        print.nxbTiskClick();
        return DialogScript::UseDialogResult;
    });
    dialogs.expectFile(pdf);
}
