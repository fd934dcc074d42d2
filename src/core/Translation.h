#pragma once

#include <QString>
#include <QStringList>

class DataGrid;
class QAbstractButton;
class QComboBox;
class QLabel;
class QWidget;

// The interface can be shown in Slovak: with the switch file "sk.ini" in the data folder, the
// texts of the main window, the page navigation, chapter captions, report headings and window
// captions pass through TranslateUiText, which looks them up in the table "Překlad - sk.csv".
// The language is fixed for the run; a switch takes effect through a restart.

// The Czech and Slovak columns of the table file's rows, in the order of the file.
struct TranslationRows
{
    QStringList czech;
    QStringList slovak;
};

// The rows of a table file's text (UTF-8 decoded, line ends CR LF or LF). The first line is a
// header. Each further line gives two cells: a comma outside double quotes ends a cell, and the
// quotes are then dropped; a line with fewer cells gets empty ones. Characters the Windows-1250
// code page lacks become "?". A line with both cells empty is skipped, and so is a line whose
// Slovak cell is empty and whose Czech cell starts with "[".
TranslationRows ParseTranslationTable(const QString &text);

// Sets SlovakMode from the switch file of the data folder and, in Slovak mode, loads the table
// into Globals.lbCZ / lbSK (a missing table leaves it empty). A table that exists but cannot be
// read leaves every text Czech; false then, with a Czech message naming the file in *error.
bool LoadTranslationTable(QString *error = nullptr);

// The text itself in the Czech interface. In the Slovak one: a text that starts with the product
// name and " - " is translated in its two parts (the rest at most 1000 characters) joined again
// with " - "; a text ending in ":" is translated without it and gets it back; any other text is
// translated whole (TranslateToSlovak).
QString TranslateUiText(const QString &text);
// The Slovak entry of the first Czech entry equal to the text (letter case counts); the text
// itself when there is none, when it is empty or when it starts with "!".
QString TranslateToSlovak(const QString &text);

// Each puts the translation in place of a control's caption or texts.
void TranslateButton(QAbstractButton &button);
void TranslateLabel(QLabel &label);
void TranslateCheckBox(QAbstractButton &box);
void TranslateRadioButton(QAbstractButton &button);
void TranslateStrings(QStringList &strings);
// The box's text and every item.
void TranslateComboBox(QComboBox &box);
// Every column caption.
void TranslateGridColumns(DataGrid &grid);
// Every label inside the panel, nested panels included; a panel with a title (a group box) gets
// its title translated as well.
void TranslateHeaderPanel(QWidget &panel);
void TranslatePanel(QWidget &panel);
