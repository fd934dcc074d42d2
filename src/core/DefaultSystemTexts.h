#pragma once

#include <QString>
#include <QStringList>

// The default system texts that come with the program: the sections the wizards of the text pages
// I and II of an electrical report offer, and what "Obnovit původní text od výrobce" of the text
// library puts back. A new data folder gets them as DataDir + "Texty/00000000.tx1" and ".tx2".
//
// Text 1 ("Systém - Vymezení", page I): sections headed by a line "[ ]" + title; the last section,
// headed "[D]" (listed without the leading "- "), is the list of documents, one a line. The first
// section is the one the wizard ticks for an initial inspection, the second for a periodic one.
// Text 2 ("Systém - Popis", page II): sections headed by ">" + title, each with its preset text.

// The lines of default system text 1 or 2; none for any other number.
QStringList DefaultSystemTextLines(int which);

// Writes each default system text whose file is missing, in the page text format (Windows-1250,
// CR LF between lines). A file that is there is the installation's own, edited or not, and is
// never written over. False (with *error naming the file) when a file could not be written.
bool InstallDefaultSystemTexts(QString *error = nullptr);
