#pragma once

#include <QString>
#include <QStringList>

// The tools the tests read printed PDF files with (pdftotext, pdfinfo of poppler-utils).

// True when both are installed.
bool PdfToolsInstalled();

class DialogScript;

// Scripts the print window that opens next to print its document to the PDF file and close.
void ExpectPrintToPdf(DialogScript &dialogs, const QString &pdf);

// What a program writes to its standard output; empty when it fails or runs longer than a minute.
QString CommandOutput(const QString &program, const QStringList &arguments);
