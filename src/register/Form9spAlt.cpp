/*
 * Lets the user pick or type an alternative report heading and norm for a register job and writes
 * both to the job's settings. The choices come from list files in the job's type folder, or from
 * the built-in lists below, and a third box fills heading and norm together from a list of named
 * pairs. The constructor builds the widgets, loads lists and saved texts and starts a timer, so
 * the opener has to set the picker mode before the event loop runs. That mode decides what the
 * timer does: place the caret, or clear both texts and save without the user. While the window
 * shows, its owner is normally hidden.
 */
#include "register/Form9spAlt.h"

#include "core/TextHelpers.h"
#include "core/WindowPlacement.h"
#include "platform/CellComboBox.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "register/RegisterTables.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int ShownRows = 20;

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// NoInsert keeps Enter from adding typed text to the list as a new row.
QComboBox *box(const QString &name, bool editable, QWidget *parent)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(name);
    b->setEditable(editable);
    if (editable)
        KeepTypedText(*b);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMaxVisibleItems(ShownRows);
    b->setMinimumWidth(560);
    return b;
}

// The note beside a box, in grey.
QLabel *note(const QString &name, const QString &text, QWidget *parent)
{
    QLabel *l = label(name, text, parent);
    l->setStyleSheet(u"color: gray;"_s);
    return l;
}

// The box must be editable. The index goes first, because setting it to -1 also empties the edit
// line and would wipe the new text. Neither call emits activated or textEdited, so the change
// handlers stay quiet.
void setText(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

} // namespace

// The empty first entry lets the user choose no heading. BuiltInAltPairLines picks entries by
// position, so a new heading belongs at the end, or the indexes there must move with it.
const QStringList &BuiltInAltHeadings()
{
    static const QStringList headings = { QString(), u"SOUHRNNÁ ZPRÁVA O REVIZI ELEKTRICKÝCH SPOTŘEBIČŮ"_s,
        u"SOUHRNNÁ ZPRÁVA O OPAKOVANÉ ZKOUŠCE ELEKTRICKÝCH SPOTŘEBIČŮ"_s,
        u"TESSORA A KONTROLY ELEKTRICKÝCH SPOTŘEBIČŮ BĚHEM UŽÍVÁNÍ"_s, u"OPAKOVANÉ ZKOUŠKY ELEKTRICKÝCH SPOTŘEBIČŮ"_s,
        u"OVĚŘENÍ ÚČINNOSTI OCHRANNÝCH OPATŘENÍ EL. SPOTŘEBIČŮ PO OPRAVĚ"_s,
        u"PROTOKOL O OPAKOVANÉ KONTROLE/REVIZI ELEKTRICKÉHO SPOTŘEBIČE"_s };
    return headings;
}

// Starts with an empty entry and is indexed by position from BuiltInAltPairLines, just like the
// headings.
const QStringList &BuiltInAltNorms()
{
    static const QStringList norms = { QString(), u"provedené dle ČSN 33 1600 ed.2"_s,
        u"provedené dle ČSN 33 1600 ed.2 Z2"_s, u"provedené dle ČSN EN 50699 (ČSN 33 1600)"_s,
        u"provedené dle ČSN EN 50678 (ČSN 33 1600)"_s, u"provedené dle ČSN EN 50699"_s, u"provedené dle ČSN EN 50678"_s,
        u"dle ČBÚ 123/2022 Sb. a ČSN 33 1600 ed.2 Z2"_s };
    return norms;
}

// The pairs as flat text, in the same layout as the pair list file: four lines each, holding name,
// heading, norm and a blank separator. AltPairNames and AltPairTexts depend on this step of four.
const QStringList &BuiltInAltPairLines()
{
    static const QStringList lines = [] {
        const QStringList &h = BuiltInAltHeadings();
        const QStringList &n = BuiltInAltNorms();
        const std::pair<QString, std::pair<QString, QString>> pairs[] = {
            { u"Žádný alternativní nadpis a norma"_s, { QString(), QString() } },
            { u"Tessora (starší)"_s, { h[1], n[1] } },
            { u"Tessora a kontroly (nové - Z2)"_s, { h[3], n[2] } },
            { u"Opakované zkoušky"_s, { h[4], n[5] } },
            { u"Ověření po opravě"_s, { h[5], n[6] } },
            { u"Opakovaná kontrola/tessora"_s, { h[6], n[2] } },
            { u"Opakovaná zkouška"_s, { h[2], n[5] } },
            { u"Hornické prostředí - tessora a kontroly (nové - Z2)"_s, { h[3], n[7] } },
        };
        QStringList all;
        for (const auto &[name, texts] : pairs)
            all << name << texts.first << texts.second << QString();
        return all;
    }();
    return lines;
}

QStringList AltPairNames(const QStringList &pairLines)
{
    QStringList names;
    for (qsizetype line = 0; line < pairLines.size(); line += 4)
        names.append(pairLines.at(line));
    return names;
}

std::pair<QString, QString> AltPairTexts(const QStringList &pairLines, int pair)
{
    if (pair < 1)
        return {};
    const qsizetype first = 4 * qsizetype(pair - 1);
    return { pairLines.value(first + 1), pairLines.value(first + 2) };
}

// ---------------------------------------------------------------------------------------------

TForm9spAlt::TForm9spAlt(const RegisterJob &job, QWidget *owner) : m_job(job), m_owner(owner)
{
    setObjectName(u"Form9spAlt"_s);
    setWindowTitle(u"xw Tessora - Alternativní nadpisy a normy"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildWindow();
    FormCreate();
    // The opener centres the picker by its size before it shows; the layout settles it only then.
    adjustSize();
}

void TForm9spAlt::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);

    Label30 = label(u"Label30"_s, u"Alternativní nadpis:"_s, this);
    cbAltNadpis = box(u"cbAltNadpis"_s, true, this);
    Label4 = note(u"Label4"_s, u"(pokud vyplníte, vytiskne se místo výchozího nadpisu)"_s, this);
    Label31 = label(u"Label31"_s, u"Alternativní norma:"_s, this);
    cbAltNorma = box(u"cbAltNorma"_s, true, this);
    Label5 = note(u"Label5"_s, u"(pokud vyplníte, vytiskne se místo výchozí normy)"_s, this);
    Label1 = label(u"Label1"_s, u"Alternativní nadpis + norma:"_s, this);
    Label2 = note(u"Label2"_s, u"(pro snadné nastavení nadpisu a normy současně)"_s, this);
    cbAltNaN = box(u"cbAltNaN"_s, false, this);
    int row = 0;
    // Each group takes two grid rows: caption and note side by side, then the box across both
    // columns.
    for (const auto &[caption, control, remark] : { std::tuple { Label30, cbAltNadpis, Label4 },
             std::tuple { Label31, cbAltNorma, Label5 }, std::tuple { Label1, cbAltNaN, Label2 } }) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(remark, row, 1);
        grid->addWidget(control, row + 1, 0, 1, 2);
        row += 2;
    }

    // Never shown: it holds the pair list as text, which pairLines splits into lines again.
    mAltPom = new QPlainTextEdit(this);
    mAltPom->setObjectName(u"mAltPom"_s);
    mAltPom->setEnabled(false);
    mAltPom->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    nxbUlozit = new QPushButton(u"ULOŽIT"_s, this);
    nxbUlozit->setObjectName(u"nxbUlozit"_s);
    // Without this, Enter pressed in a box would push a dialog button and could save half-finished
    // text.
    nxbUlozit->setAutoDefault(false);
    nxbZpet = new QPushButton(u"Zpět"_s, this);
    nxbZpet->setObjectName(u"nxbZpet"_s);
    nxbZpet->setAutoDefault(false);
    buttons->addWidget(nxbUlozit);
    buttons->addWidget(nxbZpet);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // Short enough to fire as soon as the event loop runs, yet not before the code that created
    // the window has had its chance to call SetPickerMode.
    Timer1->setInterval(1);

    connect(nxbUlozit, &QPushButton::clicked, this, &TForm9spAlt::nxbUlozitClick);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(cbAltNaN, &QComboBox::activated, this, &TForm9spAlt::cbAltNaNSelect);
    // Only what the user types or picks in a box leaves the chosen pair; the texts a pair puts
    // into the boxes do not.
    connect(cbAltNadpis->lineEdit(), &QLineEdit::textEdited, this, &TForm9spAlt::cbAltNadpisChange);
    connect(cbAltNadpis, &QComboBox::activated, this, &TForm9spAlt::cbAltNadpisChange);
    connect(cbAltNorma->lineEdit(), &QLineEdit::textEdited, this, &TForm9spAlt::cbAltNormaChange);
    connect(cbAltNorma, &QComboBox::activated, this, &TForm9spAlt::cbAltNormaChange);
    connect(Timer1, &QTimer::timeout, this, &TForm9spAlt::Timer1Timer);
}

void TForm9spAlt::FormCreate()
{
    PickerMode = 0;
    cbAltNadpis->addItems(listOf(u"AltNadpisy.ini"_s, BuiltInAltHeadings()));
    cbAltNorma->addItems(listOf(u"AltNormy.ini"_s, BuiltInAltNorms()));
    mAltPom->setPlainText(listOf(u"AltNadpisyNormy.ini"_s, BuiltInAltPairLines()).join(u'\n'));
    // The blank row 0 stands for no chosen pair. It also moves the names down by one, so a row
    // number in this box equals the pair number AltPairTexts expects.
    cbAltNaN->addItem(QString());
    cbAltNaN->addItems(AltPairNames(pairLines()));
    cbAltNaN->setCurrentIndex(0);

    const RegisterSettings settings = ReadRegisterSettings(m_job, {});
    // Must follow addItems: filling an empty box selects its first entry, which would replace the
    // saved text.
    setText(cbAltNadpis, settings.AltHeading);
    setText(cbAltNorma, settings.AltNorm);
    Timer1->start();
}

// A list file replaces the built-in list as a whole; the two are not merged. A missing file is
// normal and passes silently, while one that fails to load is reported first. The folder and name
// are simply joined, so typeDir has to end with a separator.
QStringList TForm9spAlt::listOf(const QString &fileName, const QStringList &builtIn)
{
    const QString path = m_job.typeDir + fileName;
    if (!QFileInfo::exists(path))
        return builtIn;
    try {
        return ReadListFile(path);
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message() + u"\r\n\r\nNabídne se výchozí seznam."_s, mkError, mbOK);
    }
    return builtIn;
}

QStringList TForm9spAlt::pairLines() const
{
    return mAltPom->toPlainText().split(u'\n');
}

// Takes effect only if set before the window shows and the timer fires, since both read the mode
// at that moment. 1 starts in the heading, 2 in the norm, -1 clears and saves at once, and 0 does
// nothing special.
void TForm9spAlt::SetPickerMode(int mode)
{
    PickerMode = mode;
}

void TForm9spAlt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TForm9spAlt::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    FormClose();
}

// Mode -1 leaves the owner visible, as that window closes itself once the save succeeds. The flag
// keeps a repeated show event from hiding the owner twice.
void TForm9spAlt::FormActivate()
{
    // The picker stands in for its owner while it shows.
    if (PickerMode != -1 && m_owner && !m_ownerHidden)
        m_ownerHidden = HideOpener(*m_owner);
}

void TForm9spAlt::FormClose()
{
    // The flag is cleared before the owner is shown, so a second hide event does nothing, and an
    // owner this window did not hide is left alone.
    if (std::exchange(m_ownerHidden, false) && m_owner)
        ShowOpenerAgain(*m_owner);
}

void TForm9spAlt::Timer1Timer()
{
    // The timer repeats by default; stopping it first makes this a single run, even if the save
    // below opens a message box.
    Timer1->stop();
    const auto caretAtEnd = [](QComboBox *box) {
        box->setFocus();
        box->lineEdit()->deselect();
        // The caret goes behind the saved text with nothing selected, so typing extends the text
        // instead of replacing it.
        box->lineEdit()->end(false);
    };
    switch (PickerMode) {
    case 1:
        caretAtEnd(cbAltNadpis);
        break;
    case 2:
        caretAtEnd(cbAltNorma);
        break;
    case -1:
        setText(cbAltNadpis, {});
        setText(cbAltNorma, {});
        // Goes through the same handler as a user's click, so a failed write shows its message and
        // leaves the window open here too.
        nxbUlozit->click();
        break;
    default:
        break;
    }
}

void TForm9spAlt::cbAltNaNSelect(int index)
{
    if (index <= 0)
        return;
    const auto [heading, norm] = AltPairTexts(pairLines(), index);
    setText(cbAltNadpis, heading);
    setText(cbAltNorma, norm);
}

// Once the heading is changed by hand it may no longer match the pair, so the pair box returns to
// its blank row.
void TForm9spAlt::cbAltNadpisChange()
{
    cbAltNaN->setCurrentIndex(0);
}

void TForm9spAlt::cbAltNormaChange()
{
    cbAltNaN->setCurrentIndex(0);
}

// Saves the text as it stands in the boxes, whether or not it is in a list; two empty boxes save
// empty texts. The window closes with mrOk only after a successful write, so the opener can take
// that result as saved.
void TForm9spAlt::nxbUlozitClick()
{
    QString error;
    if (!WriteAltHeading(
            EnsureFolderFor(m_job.settingsFile()), cbAltNadpis->currentText(), cbAltNorma->currentText(), &error)) {
        // The window stays open: nothing was saved, and the user may still go back.
        ShowMessageBox(u"Alternativní nadpis a normu se nepodařilo uložit. "_s + error, mkError, mbOK);
        return;
    }
    done(mrOk);
}
