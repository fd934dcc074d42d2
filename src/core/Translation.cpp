/*
 * Turns Czech interface texts into Slovak ones by looking them up in a table read from a CSV file.
 * LoadTranslationTable has to run first: it sets Globals.SlovakMode and fills the paired lists
 * Globals.lbCZ and Globals.lbSK, which the lookups then read. The control functions pass each
 * caption through TranslateUiText and write the result back in its place. No Czech original is
 * kept, so a second pass over the same control would look up the Slovak text.
 */
#include "core/Translation.h"
#include "platform/FileLimits.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "platform/CodePages.h"
#include "platform/DataGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QString ProductName = u"xw Tessora"_s;
const QString ProductSeparator = u" - "_s;
constexpr int MaxCaptionRest = 1000;

// The two cells of one line of the table.
std::pair<QString, QString> lineCells(const QString &line)
{
    // Two cell ends are always found: the line is closed with two commas, a quote (that ends an
    // open quoted cell) and two commas more.
    const QString padded = line + u",,\",,"_s;
    // For the line "Ano, hned",Áno with its first cell quoted, the comma at 4 lies inside quotes
    // and is passed over; the cells end at 11 and 15, which gives Ano, hned and Áno.
    bool inQuotes = false;
    int ends[2] = { -1, -1 };
    int found = 0;
    for (int i = 0; i < padded.size() && found < 2; ++i) {
        if (padded[i] == u'"')
            inQuotes = !inQuotes;
        else if (padded[i] == u',' && !inQuotes)
            ends[found++] = i;
    }
    if (found < 2)
        return {};
    QString czech = padded.left(ends[0]);
    QString slovak = padded.mid(ends[0] + 1, ends[1] - ends[0] - 1);
    // Every quote goes, doubled ones included, so a cell never keeps a quote character.
    czech.remove(u'"');
    slovak.remove(u'"');
    return { czech, slovak };
}

} // namespace

TranslationRows ParseTranslationTable(const QString &text)
{
    TranslationRows rows;
    // Lines are split before quotes are looked at, so a quoted cell cannot run over a line break.
    QStringList lines = text.split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The table is held as the program's own texts are stored.
        line = DecodeCp1250(EncodeCp1250(line));
        auto [czech, slovak] = lineCells(line);
        if (czech.isEmpty() && slovak.isEmpty())
            continue;
        if (slovak.isEmpty() && czech.startsWith(u'['))
            continue;
        // Both lists grow together; the shared index is what pairs a Czech text with its Slovak
        // one.
        rows.czech << czech;
        rows.slovak << slovak;
    }
    return rows;
}

bool LoadTranslationTable(QString *error)
{
    Globals.SlovakMode = QFileInfo::exists(Globals.DataDir + DataLayout::SlovakSwitchFile);
    // Cleared before any return, so a missing or unreadable table leaves nothing to find and texts
    // stay Czech even with SlovakMode on.
    Globals.lbCZ.clear();
    Globals.lbSK.clear();
    const QString path = Globals.DataDir + DataLayout::SlovakTranslationFile;
    if (!Globals.SlovakMode || !QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    QString why;
    if (!ReadFileWithin(path, FileLimits::TextFile, &bytes, &why)) {
        if (error)
            *error = u"Soubor překladu nelze načíst: %1 Texty zůstanou česky."_s.arg(why);
        return false;
    }
    const TranslationRows rows = ParseTranslationTable(QString::fromUtf8(bytes));
    Globals.lbCZ = rows.czech;
    Globals.lbSK = rows.slovak;
    return true;
}

QString TranslateToSlovak(const QString &text)
{
    if (text.isEmpty() || text.startsWith(u'!'))
        return text;
    const qsizetype index = Globals.lbCZ.indexOf(text);
    // The two lists are separate globals, so the index found in one is checked against the length
    // of the other.
    if (index < 0 || index >= Globals.lbSK.size())
        return text;
    return Globals.lbSK[index];
}

QString TranslateUiText(const QString &text)
{
    if (!Globals.SlovakMode)
        return text;
    // "xw Tessora - Tisk" is cut after 10 + 3 characters, and "xw Tessora" and "Tisk" are looked
    // up separately.
    if (text.startsWith(ProductName + ProductSeparator)) {
        const QString rest = text.mid(ProductName.size() + ProductSeparator.size(), MaxCaptionRest);
        return TranslateToSlovak(ProductName) + ProductSeparator + TranslateToSlovak(rest);
    }
    // "Datum:" is looked up as "Datum", so one table entry serves both forms.
    if (text.endsWith(u':'))
        return TranslateToSlovak(text.chopped(1)) + u':';
    return TranslateToSlovak(text);
}

void TranslateButton(QAbstractButton &button)
{
    button.setText(TranslateUiText(button.text()));
}

void TranslateLabel(QLabel &label)
{
    label.setText(TranslateUiText(label.text()));
}

void TranslateCheckBox(QAbstractButton &box)
{
    TranslateButton(box);
}

void TranslateRadioButton(QAbstractButton &button)
{
    TranslateButton(button);
}

void TranslateStrings(QStringList &strings)
{
    for (QString &s : strings)
        s = TranslateUiText(s);
}

void TranslateComboBox(QComboBox &box)
{
    for (int i = 0; i < box.count(); ++i)
        box.setItemText(i, TranslateUiText(box.itemText(i)));
    // The text in an editable box need not match an item, so it is translated on its own.
    if (box.isEditable())
        box.setEditText(TranslateUiText(box.currentText()));
}

void TranslateGridColumns(DataGrid &grid)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.column(c).caption = TranslateUiText(grid.column(c).caption);
    // The captions are changed directly in the columns, so the header is asked to repaint.
    grid.horizontalHeader()->viewport()->update();
}

void TranslateHeaderPanel(QWidget &panel)
{
    TranslatePanel(panel);
}

void TranslatePanel(QWidget &panel)
{
    // findChildren searches all levels below the panel but leaves out the panel itself, hence the
    // two casts first.
    if (auto *box = qobject_cast<QGroupBox *>(&panel))
        box->setTitle(TranslateUiText(box->title()));
    if (auto *label = qobject_cast<QLabel *>(&panel))
        TranslateLabel(*label);
    for (QLabel *label : panel.findChildren<QLabel *>())
        TranslateLabel(*label);
    for (QGroupBox *box : panel.findChildren<QGroupBox *>())
        box->setTitle(TranslateUiText(box->title()));
}
