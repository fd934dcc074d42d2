/*
 * Lets the user choose what to export, builds the workbook in memory, saves it and reports the
 * counts. The constructor creates the widgets first and then applies mode 3, because SetExportMode
 * writes captions into them; a later call switches captions and tables together. A click on
 * nxbExport asks for the file, then fills the workbook through ExportSwitchboardSheets or
 * ExportPageRows. The STOP button and the running export meet in m_stop, which the progress
 * callback reads after letting pending events run. Without FormDB both tables stay null and the
 * export click does nothing.
 */
#include "editor/Form34exp.h"

#include "core/FormDB.h"
#include "core/TextHelpers.h"
#include "editor/PageSpreadsheet.h"
#include "platform/Dialogs.h"
#include "platform/ExportedFiles.h"
#include "platform/Spreadsheet.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm34exp *Form34exp = nullptr;

namespace {

// Made without a caption, since SetExportMode supplies the text that fits the mode.
QRadioButton *radio(const QString &name, QWidget *parent)
{
    auto *button = new QRadioButton(parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TForm34exp::TForm34exp(const JobContext &job, QWidget *parent) : QDialog(parent), m_job(job)
{
    Form34exp = this;
    setObjectName(u"Form34exp"_s);
    setWindowTitle(u"xw Tessora - Export"_s);
    buildWindow();
    SetExportMode(3);
}

TForm34exp::~TForm34exp()
{
    // A newer dialog may have taken over the pointer, so it is cleared only while it still names
    // this one.
    if (Form34exp == this)
        Form34exp = nullptr;
}

void TForm34exp::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    lVyber = new QLabel(u"Vyberte, co si přejete exportovat:"_s, this);
    lVyber->setObjectName(u"lVyber"_s);
    layout->addWidget(lVyber);
    auto *group = new QButtonGroup(this);
    rbJenMista = radio(u"rbJenMista"_s, this);
    rbJenObvodyVsechny = radio(u"rbJenObvodyVsechny"_s, this);
    rbJenObvodyMisto = radio(u"rbJenObvodyMisto"_s, this);
    rbJenObvod = radio(u"rbJenObvod"_s, this);
    rbVse = radio(u"rbVse"_s, this);
    rb1MistoObvody = radio(u"rb1MistoObvody"_s, this);
    for (QRadioButton *button :
        { rbJenMista, rbJenObvodyVsechny, rbJenObvodyMisto, rbJenObvod, rbVse, rb1MistoObvody }) {
        group->addButton(button);
        layout->addWidget(button);
        connect(button, &QRadioButton::toggled, this, &TForm34exp::updateSeparateSheets);
    }
    cbZvlast
        = new QCheckBox(u"exportovat každý rozvaděč na samostatný list (vhodné pro umístění do rozvaděče)"_s, this);
    cbZvlast->setObjectName(u"cbZvlast"_s);
    layout->addWidget(cbZvlast);
    // The export writes a workbook file and hands it to the spreadsheet program: no spreadsheet
    // needs to be running beforehand.
    lTip = new QLabel(
        u"Tip: Export uloží tabulku do souboru, který zvolíte, a otevře ji v tabulkovém programu."_s, this);
    lTip->setWordWrap(true);
    lTip->setObjectName(u"lTip"_s);
    layout->addWidget(lTip);

    auto *buttons = new QHBoxLayout;
    nxbExport = new QPushButton(u" Spustit export"_s, this);
    nxbExport->setObjectName(u"nxbExport"_s);
    nxbExport->setDefault(true);
    nxbStop = new QPushButton(u"STOP"_s, this);
    nxbStop->setObjectName(u"nxbStop"_s);
    nxbStop->hide();
    nxbZpet = new QPushButton(u"Zpět"_s, this);
    nxbZpet->setObjectName(u"nxbZpet"_s);
    buttons->addWidget(nxbExport);
    buttons->addWidget(nxbStop);
    buttons->addStretch();
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons);

    connect(nxbExport, &QPushButton::clicked, this, &TForm34exp::nxbExportClick);
    connect(nxbStop, &QPushButton::clicked, this, [this] { m_stop = true; });
    connect(nxbZpet, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because checking the button fires toggled, and updateSeparateSheets then reads
    // rb1MistoObvody and cbZvlast, which must exist by then.
    rbVse->setChecked(true);
}

void TForm34exp::SetExportMode(int mode)
{
    // Only the address is kept, so the object ExchangeModeOf returns must outlive the dialog.
    m_mode = &ExchangeModeOf(mode);
    const bool rooms = m_mode->mode == 4;
    m_master = FormDB ? (rooms ? FormDB->cdsMist1 : FormDB->cdsRozv1) : nullptr;
    m_detail = FormDB ? (rooms ? FormDB->cdsMist2 : FormDB->cdsRozv2) : nullptr;
    rbJenMista->setText(rooms ? u"jen seznam místností"_s : u"jen seznam rozvaděčů"_s);
    rbJenObvodyVsechny->setText(rooms ? u"jen spotřebiče (všechny)"_s : u"jen obvody (všechny)"_s);
    rbJenObvodyMisto->setText(rooms ? u"jen spotřebiče (jen z právě vybrané místnosti)"_s
                                    : u"jen obvody (jen z právě vybraného rozvaděče)"_s);
    rbJenObvod->setText(
        rooms ? u"jen spotřebič (jen jeden právě označený)"_s : u"jen obvod  (jen jeden právě označený)"_s);
    rbVse->setText(rooms ? u"všechno - všechny místnosti včetně všech spotřebičů v každé z ní"_s
                         : u"všechno - všechny rozvaděče včetně všech obvodů v každém z nich"_s);
    rb1MistoObvody->setText(
        rooms ? u"jednu právě vybranou místnost a její spotřebiče"_s : u"jeden právě vybraný rozvaděč a jeho obvody"_s);
    cbZvlast->setVisible(!rooms);
    updateSeparateSheets();
    // Sized for the captions of the mode, so that the opener can centre it before it shows.
    adjustSize();
}

int TForm34exp::mode() const
{
    return m_mode->mode;
}

// Separate sheets make sense only for choices that export switchboards together with their
// circuits. The check states are read afresh because toggled also fires for the button being
// switched off. Leaving those choices removes the tick, so nxbExportClick never finds it set
// beside another choice.
void TForm34exp::updateSeparateSheets()
{
    const bool allowed = rb1MistoObvody->isChecked() || rbVse->isChecked();
    cbZvlast->setEnabled(allowed);
    if (!allowed)
        cbZvlast->setChecked(false);
}

// Returns an empty string when the user cancels; otherwise the path ends in xlsx and its folder is
// remembered for the next exchange.
QString TForm34exp::chooseFile()
{
    const QString name = SafeFileName(
        m_job.CurrentJobNumber + (m_mode->mode == 4 ? u" místnosti a spotřebiče"_s : u" rozvaděče a obvody"_s));
    QString path = GetSaveFileName(
        u"Export do tabulky"_s, ExchangeStartFolder() + u'/' + name + u".xlsx"_s, u"Excel (*.xlsx)"_s);
    if (path.isEmpty())
        return {};
    // The comparison ignores case, so "plan.XLSX" stays as it is, while "plan.v2" has the suffix
    // "v2" and becomes "plan.v2.xlsx".
    if (QFileInfo(path).suffix().compare(u"xlsx"_s, Qt::CaseInsensitive) != 0)
        path += u".xlsx"_s;
    RememberExchangeFolder(path);
    return path;
}

void TForm34exp::nxbExportClick()
{
    if (!m_master || !m_detail)
        return;
    // Asked before anything changes, so cancelling leaves the dialog as it was.
    const QString file = chooseFile();
    if (file.isEmpty())
        return;

    Spreadsheet book;
    ExportCounts counts;
    const QString caption = nxbExport->text();
    // A stop left over from an earlier run would end this one at its first progress call.
    m_stop = false;
    nxbStop->show();
    nxbExport->setEnabled(false);
    {
        const WaitCursor hourglass;
        // Puts the button row back however the block is left; the caption was saved because the
        // progress text overwrites it.
        const auto restore = qScopeGuard([&] {
            nxbStop->hide();
            nxbExport->setText(caption);
            nxbExport->setEnabled(true);
        });
        // The STOP click can arrive only while processEvents runs, and returning false then asks
        // the export to end. The disabled nxbExport keeps a second run from starting in the
        // meantime.
        const ExchangeProgress progress = [this](const QString &text) {
            nxbExport->setText(text);
            QApplication::processEvents();
            return !m_stop;
        };
        // The mode is tested as well because a tick set in mode 3 survives a switch to mode 4,
        // where the box is merely hidden.
        const bool separate = m_mode->mode == 3 && cbZvlast->isChecked();
        if (separate) {
            counts = ExportSwitchboardSheets(book, *m_master, *m_detail, rb1MistoObvody->isChecked(), progress);
        } else {
            // The starting value stands for rbVse, which is why that button has no branch below.
            ExportChoice choice = ExportChoice::Everything;
            if (rbJenMista->isChecked())
                choice = ExportChoice::MastersOnly;
            else if (rbJenObvodyVsechny->isChecked())
                choice = ExportChoice::AllDetails;
            else if (rbJenObvodyMisto->isChecked())
                choice = ExportChoice::DetailsOfCurrent;
            else if (rbJenObvod->isChecked())
                choice = ExportChoice::CurrentDetail;
            else if (rb1MistoObvody->isChecked())
                choice = ExportChoice::CurrentWithDetails;
            counts = ExportPageRows(book, *m_mode, *m_master, *m_detail, choice, progress);
        }
    }
    QString error;
    // A stopped export is saved and opened too, with the rows gathered so far; only the heading of
    // the report differs.
    if (!book.SaveAs(file, &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    OpenExportedFile(file);
    ShowMessageBox(ExchangeReport(counts.stopped ? u"Export byl přerušen."_s : u"Export byl dokončen."_s,
                       u"Počet exportovaných "_s, m_mode->exportMasterWord, counts.masters, m_mode->exportDetailWord,
                       counts.details),
        mkInformation, mbOK);
}
