/*
 * Brings rows from a spreadsheet file into the master and detail tables of the open job, and
 * offers buttons that empty those tables. SetImportMode picks the table pair and writes the
 * captions, so it has to follow buildWindow. An import reads the whole file into memory, turns the
 * radio buttons into ImportSettings, hands both to ImportPageRows, refreshes the page and reports
 * the counts. The delete buttons work independently of an import and act as soon as the user
 * confirms. RefreshPage and EnsureFirstMasterByPage are optional hooks, tested before each call.
 */
#include "editor/Form34imp.h"

#include "core/FormDB.h"
#include "core/FormInput.h"
#include "editor/PageSpreadsheet.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/SpreadsheetReader.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm34imp *Form34imp = nullptr;

namespace {

// Works for any widget class constructed from a text and a parent. Widgets given an empty text
// here get their caption from SetImportMode.
template<class Widget> Widget *named(const QString &name, const QString &text, QWidget *parent)
{
    auto *widget = new Widget(text, parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

TForm34imp::TForm34imp(QWidget *parent) : QDialog(parent)
{
    Form34imp = this;
    setObjectName(u"Form34imp"_s);
    setWindowTitle(u"xw Tessora - Import"_s);
    buildWindow();
    SetImportMode(3);
}

TForm34imp::~TForm34imp()
{
    // Cleared only while it still names this dialog, as a newer one may have replaced it.
    if (Form34imp == this)
        Form34imp = nullptr;
}

void TForm34imp::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    lNastaveni = named<QLabel>(u"lNastaveni"_s, u"Nastavení importu:"_s, this);
    lVyber = named<QLabel>(u"lVyber"_s, u"Vyberte, co si přejete importovat:"_s, this);
    lObsah = named<QLabel>(u"lObsah"_s, u"Možnosti podle obsahu řádků:"_s, this);
    rbJenMista = named<QRadioButton>(u"rbJenMista"_s, {}, this);
    rbJenObvody = named<QRadioButton>(u"rbJenObvody"_s, {}, this);
    rbVse = named<QRadioButton>(u"rbVse"_s, {}, this);
    // The rows come from a file the user picks: marked rows are those marked when it was saved.
    lOznaceni = named<QLabel>(
        u"lOznaceni"_s, u"Podle toho, který řádek byl v tabulce označený, když se soubor ukládal:"_s, this);
    rbJenOznaceny = named<QRadioButton>(u"rbJenOznaceny"_s, u"jen z označeného řádku / řádků"_s, this);
    rbOdOznPoPr = named<QRadioButton>(u"rbOdOznPoPr"_s, u"od označeného řádku po prázdný řádek"_s, this);
    // All five row choices exclude each other, although two labels split them on screen. Without
    // explicit groups Qt would treat every radio button of this parent as one set, and choosing
    // rbNovaMist would uncheck the row choice.
    auto *rows = new QButtonGroup(this);
    for (QRadioButton *button : { rbJenMista, rbJenObvody, rbVse, rbJenOznaceny, rbOdOznPoPr })
        rows->addButton(button);
    // The list type is spelled out because labels and radio buttons are different pointer types,
    // from which the compiler can't deduce a common one.
    for (QWidget *widget : std::initializer_list<QWidget *> {
             lNastaveni, lVyber, lObsah, rbJenMista, rbJenObvody, rbVse, lOznaceni, rbJenOznaceny, rbOdOznPoPr })
        layout->addWidget(widget);

    lUpresneni = named<QLabel>(u"lUpresneni"_s, u"Upřesnění:"_s, this);
    lBezMista1 = named<QLabel>(u"lBezMista1"_s, {}, this);
    lBezMista2 = named<QLabel>(u"lBezMista2"_s, {}, this);
    rbNovaMist = named<QRadioButton>(u"rbNovaMist"_s, {}, this);
    rbStavMist = named<QRadioButton>(u"rbStavMist"_s, {}, this);
    auto *orphans = new QButtonGroup(this);
    orphans->addButton(rbNovaMist);
    orphans->addButton(rbStavMist);
    for (QWidget *widget :
        std::initializer_list<QWidget *> { lUpresneni, lBezMista1, lBezMista2, rbNovaMist, rbStavMist })
        layout->addWidget(widget);

    lPoznamka = named<QLabel>(u"lPoznamka"_s,
        u"Poznámka: Po spuštění importu vyberete soubor tabulky (xlsx, xls nebo csv), ze kterého se řádky načtou. "
        u"Označené řádky se berou z listu, který byl v souboru otevřený; když soubor označení nemá, "
        u"program se zeptá na čísla řádků."_s,
        this);
    lPoznamka->setWordWrap(true);
    layout->addWidget(lPoznamka);
    lSmazat = named<QLabel>(u"lSmazat"_s,
        u"Před importem můžete smazat stávající data - pozor, data po smazání už není možné obnovit!"_s, this);
    lSmazat->setWordWrap(true);
    layout->addWidget(lSmazat);
    nxbDelVse = named<QPushButton>(u"nxbDelVse"_s, {}, this);
    nxbDelObvodyVse = named<QPushButton>(u"nxbDelObvodyVse"_s, {}, this);
    nxbDelObvody1m = named<QPushButton>(u"nxbDelObvody1m"_s, {}, this);
    for (QPushButton *button : { nxbDelVse, nxbDelObvodyVse, nxbDelObvody1m }) {
        // In a dialog a push button becomes the default one when it gets the focus. Switching that
        // off keeps Enter on nxbImport even while a delete button has the focus.
        button->setAutoDefault(false);
        layout->addWidget(button);
    }

    auto *buttons = new QHBoxLayout;
    nxbImport = named<QPushButton>(u"nxbImport"_s, u" Spustit import"_s, this);
    nxbImport->setDefault(true);
    nxbStop = named<QPushButton>(u"nxbStop"_s, u"STOP"_s, this);
    nxbStop->hide();
    nxbZpet = named<QPushButton>(u"nxbZpet"_s, u"Zpět"_s, this);
    buttons->addWidget(nxbImport);
    buttons->addWidget(nxbStop);
    buttons->addStretch();
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons);

    connect(nxbImport, &QPushButton::clicked, this, &TForm34imp::nxbImportClick);
    connect(nxbStop, &QPushButton::clicked, this, [this] { m_stop = true; });
    connect(nxbZpet, &QPushButton::clicked, this, &QDialog::reject);
    connect(nxbDelVse, &QPushButton::clicked, this, &TForm34imp::nxbDelVseClick);
    connect(nxbDelObvodyVse, &QPushButton::clicked, this, &TForm34imp::nxbDelObvodyVseClick);
    connect(nxbDelObvody1m, &QPushButton::clicked, this, &TForm34imp::nxbDelObvody1mClick);
    // Each group starts with a checked button, and an exclusive group can't be emptied by
    // clicking, so an import finds exactly one choice in each.
    rbVse->setChecked(true);
    rbNovaMist->setChecked(true);
}

void TForm34imp::SetImportMode(int mode)
{
    m_mode = &ExchangeModeOf(mode);
    const bool rooms = m_mode->mode == 4;
    // Both tables follow the same flag and so stay a matching pair. Without FormDB both are null,
    // and the import and delete handlers return at once.
    m_master = FormDB ? (rooms ? FormDB->cdsMist1 : FormDB->cdsRozv1) : nullptr;
    m_detail = FormDB ? (rooms ? FormDB->cdsMist2 : FormDB->cdsRozv2) : nullptr;
    rbJenMista->setText(rooms ? u"jen seznam místností"_s : u"jen seznam rozvaděčů"_s);
    rbJenObvody->setText(rooms ? u"jen spotřebiče"_s : u"jen obvody"_s);
    rbVse->setText(rooms ? u"všechno - všechny místnosti + všechny spotřebiče"_s
                         : u"všechno - všechny rozvaděče + všechny obvody"_s);
    rbNovaMist->setText(rooms ? u"nové místnosti"_s : u"nového rozvaděče"_s);
    rbStavMist->setText(rooms ? u"stávající místnosti"_s : u"stávajícího rozvaděče"_s);
    lBezMista1->setText(rooms ? u"Při importu spotřebičů bez místností"_s : u"Při importu obvodů bez rozvaděče"_s);
    lBezMista2->setText(rooms ? u"importovat spotřebiče do:"_s : u"importovat obvody do:"_s);
    nxbDelVse->setText(
        rooms ? u"Smazat všechny místnosti a všechny spotřebiče"_s : u"Smazat všechny rozvaděče a všechny obvody"_s);
    nxbDelObvodyVse->setText(
        rooms ? u"Smazat všechny spotřebiče ve všech místnostech"_s : u"Smazat všechny obvody u všech rozvaděčů"_s);
    nxbDelObvody1m->setText(
        rooms ? u"Smazat všechny spotřebiče v aktuální místnosti"_s : u"Smazat všechny obvody aktuálního rozvaděče"_s);
    // Sized for the captions of the mode, so that the opener can centre it before it shows.
    adjustSize();
}

int TForm34imp::mode() const
{
    return m_mode->mode;
}

// Asks for the first row and, with lastToo, for the last one. False means that a prompt was
// cancelled or an entry refused; there is no second attempt, and the caller drops the import.
// Without lastToo the value of last is left alone.
bool TForm34imp::askRows(bool lastToo, int &first, int &last)
{
    // The file keeps no selection: the user names the rows.
    const auto ask = [](const QString &prompt, int &row) {
        // A row of 0 or less opens an empty field rather than offering a number that would be
        // refused.
        QString text = row > 0 ? QString::number(row) : QString();
        if (!InputText(u"xw Tessora - Import"_s, prompt, text, imPlain, 7))
            return false;
        const std::optional<qint64> number = TryStrToInt(text.trimmed());
        // The range is checked on the 64-bit value, before the cast to int below.
        if (!number || *number < 1 || *number > ImportRowLimit) {
            ShowMessageBox(u"Zadejte číslo řádku od 1 do %1."_s.arg(ImportRowLimit), mkWarning, mbOK);
            return false;
        }
        row = int(*number);
        return true;
    };
    if (!ask(u"Importovat od řádku:"_s, first))
        return false;
    if (!lastToo)
        return true;
    // Offers the first row as the default for the last, so after entering 12 the second prompt
    // opens with 12 and confirming it imports that single row.
    last = first;
    return ask(u"Importovat do řádku:"_s, last);
}

void TForm34imp::nxbImportClick()
{
    if (!m_master || !m_detail)
        return;
    const QString file = GetOpenFileName(
        u"Import z tabulky"_s, ExchangeStartFolder(), u"Tabulky (*.xlsx *.xls *.csv);;Všechny soubory (*)"_s);
    if (file.isEmpty())
        return;
    // Done before reading, so the folder is remembered even when the file turns out to be
    // unreadable.
    RememberExchangeFolder(file);

    SpreadsheetContent content;
    QString error;
    bool read = false;
    {
        // The inner block ends the wait cursor before an error box can appear.
        const WaitCursor hourglass;
        // The sheet the user had open, whose rows the user marked.
        read = ReadSpreadsheetFile(file, &content, &error, SheetChoice::ActiveSheet);
    }
    if (!read) {
        ShowMessageBox(error.isEmpty() ? u"Soubor se nepodařilo přečíst."_s : error, mkError, mbOK);
        return;
    }

    // With rbVse checked none of the branches applies and the default of ImportSettings::rows
    // stays in force.
    ImportSettings options;
    options.newMasterForOrphans = rbNovaMist->isChecked();
    if (rbJenMista->isChecked())
        options.rows = ImportRows::MastersOnly;
    else if (rbJenObvody->isChecked())
        options.rows = ImportRows::DetailsOnly;
    else if (rbJenOznaceny->isChecked())
        options.rows = ImportRows::Selected;
    else if (rbOdOznPoPr->isChecked())
        options.rows = ImportRows::FromSelectedToEmpty;
    if (options.rows == ImportRows::Selected || options.rows == ImportRows::FromSelectedToEmpty) {
        options.firstRow = content.firstSelectedRow;
        // The last row is never below the first: a selection read as first 5 and last 0 becomes 5
        // to 5.
        options.lastRow = std::max(content.lastSelectedRow, content.firstSelectedRow);
        // A first row below 1 means the file gave no selection, so the user is asked. The end row
        // is needed only for Selected, as the other choice runs to an empty row. Cancelling
        // returns before any table is touched.
        if (options.firstRow < 1 && !askRows(options.rows == ImportRows::Selected, options.firstRow, options.lastRow))
            return;
    }

    ImportCounts counts;
    const QString caption = nxbImport->text();
    // Cleared for each run, otherwise an earlier STOP would end this import at its first progress
    // call.
    m_stop = false;
    nxbStop->show();
    nxbImport->setEnabled(false);
    {
        const WaitCursor hourglass;
        // Restores the buttons and the caption on every way out of the block, before the page
        // refresh and the message boxes.
        const auto restore = qScopeGuard([&] {
            nxbStop->hide();
            nxbImport->setText(caption);
            nxbImport->setEnabled(true);
        });
        // Shows the progress on the button and lets events through so that a click on STOP can set
        // m_stop; false asks ImportPageRows to end. nxbImport is disabled, so those events can't
        // start a second import from it.
        const ExchangeProgress progress = [this](const QString &text) {
            nxbImport->setText(text);
            QApplication::processEvents();
            return !m_stop;
        };
        counts = ImportPageRows(content, *m_mode, *m_master, *m_detail, options, NewMasterByPage, progress);
    }
    // Runs after a stop or an error as well, because the tables may have changed by then.
    if (RefreshPage)
        RefreshPage();
    // The error does not replace the report: the counts follow in a second box.
    if (!counts.error.isEmpty())
        ShowMessageBox(counts.error, mkError, mbOK);
    ShowMessageBox(ExchangeReport(counts.stopped ? u"Import byl přerušen."_s : u"Import byl dokončen."_s,
                       u"Počet importovaných "_s, m_mode->importMasterWord, counts.masters, m_mode->importDetailWord,
                       counts.details),
        mkInformation, mbOK);
}

// Builds the question from the button's caption, so "Smazat všechny obvody aktuálního rozvaděče"
// becomes "Opravdu nenávratně smazat všechny obvody aktuálního rozvaděče?". A new caption must
// therefore still read well after those two words. Any answer other than Yes, including closing
// with Cancel, keeps the data.
bool TForm34imp::confirmDelete(const QPushButton &button)
{
    return ShowMessageBox(
               u"Opravdu nenávratně "_s + button.text().toLower() + u'?', mkConfirmation, mbYes | mbNo | mbCancel)
        == mrYes;
}

void TForm34imp::nxbDelVseClick()
{
    if (!m_master || !confirmDelete(*nxbDelVse))
        return;
    // The hook runs once the master table has been emptied, and the details are cleared after it,
    // so the page is refreshed with all three steps complete.
    m_master->EmptyDataSet();
    if (EnsureFirstMasterByPage)
        EnsureFirstMasterByPage();
    m_detail->EmptyDataSet();
    if (RefreshPage)
        RefreshPage();
    ShowMessageBox(u"Vymazáno."_s, mkInformation, mbOK);
}

void TForm34imp::nxbDelObvodyVseClick()
{
    if (!m_detail || !confirmDelete(*nxbDelObvodyVse))
        return;
    m_detail->EmptyDataSet();
    if (RefreshPage)
        RefreshPage();
    ShowMessageBox(u"Vymazáno."_s, mkInformation, mbOK);
}

void TForm34imp::nxbDelObvody1mClick()
{
    if (!m_detail || !confirmDelete(*nxbDelObvody1m))
        return;
    // Deletes record by record instead of calling EmptyDataSet, which the handler for all details
    // uses. Going to the first record each time means the loop doesn't depend on where the cursor
    // lands after a deletion, and an empty table skips it.
    while (!m_detail->IsEmpty()) {
        m_detail->First();
        m_detail->Delete();
    }
    if (RefreshPage)
        RefreshPage();
    ShowMessageBox(u"Vymazáno."_s, mkInformation, mbOK);
}
