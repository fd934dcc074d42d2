// The components of the register window and where they sit.

#include "register/Form9SpNar.h"

#include "core/EditColor.h"
#include "core/Translation.h"
#include "core/xwMax.h"
#include "platform/CellComboBox.h"
#include "platform/CellMetrics.h"
#include "platform/DataGrid.h"
#include "platform/PositionLabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Pixel positions on a fixed grid. The rooms end at 250, the list runs from 255 to 555 and the
// card from 560 to 1232, which leaves gaps of 5 and a right margin of 8. A change to one width has
// to be carried through the others.
constexpr int WindowWidth = 1240;
constexpr int TopHeight = 258;
constexpr int MainTop = 262;
constexpr int MainHeight = 560;
constexpr int RoomsWidth = 250;
constexpr int ListLeft = 255;
constexpr int ListWidth = 300;
constexpr int CardLeft = 560;
constexpr int CardWidth = 672;
constexpr int HeaderHeight = 22;
// A heading of the measurements stands this far right of the column it names.
constexpr int HeadingIndent = 3;
// Where the tip starts on the card's caption line in the wide list.
constexpr int PomTipLeft = 200;
// The card's fields: fourteen rows of editors.
constexpr int CardRowHeight = 20;
constexpr int CardRows = 14;
// Fourteen rows of 20, thirteen gaps of 1 and margins of 2 above and below make 297. The gap and
// the margins must match the spacing and margins that buildCard gives its grid, or the rows are
// squeezed or spread.
constexpr int CardFieldsHeight = CardRows * CardRowHeight + (CardRows - 1) + 4;
constexpr int CardLeftEditorWidth = 150;
// The measurement buttons' first row, in the card.
constexpr int MeasurementButtonsTop = MainHeight - 66;

// Auto-default is off because Qt would otherwise let Enter in a dialog's field press a button. The
// tag is kept as a property, which printButtonClicked reads back as the print type.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent, int tag = 0)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setProperty("Tag", tag);
    return b;
}

// A maxLength of 0 leaves Qt's own limit in place instead of forbidding input.
QLineEdit *lineEdit(const QString &name, QWidget *parent, int maxLength = 0, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox *comboBox(const QString &name, QWidget *parent, bool editable, int maxLength = 0)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable)
        KeepTypedText(*c);
    // The length limit sits on the box's inner line edit, which exists only in an editable box;
    // for a plain drop-down lineEdit() is null.
    if (editable && maxLength > 0)
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

QLabel *label(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A header panel of the main panel: caption line at the top, content below it.
void placeCaption(RegisterHeaderPanel *panel)
{
    // Far wider than any panel here. The panel cuts off the rest, so the caption still reaches the
    // right edge when a panel is widened, with no need to place it again.
    panel->captionLabel->setGeometry(0, 0, 4000, HeaderHeight);
}

// The width of a caption's words: its leader dots are cut by the field they lead to, and a
// caption that wraps needs its longest word.
int captionWordsWidth(const QLabel &caption)
{
    QString words = caption.text();
    // Takes dots and spaces off the end alone, so "Délka ······" is measured as "Délka". Dots
    // inside the text would stay.
    while (!words.isEmpty() && (words.back() == u'·' || words.back().isSpace()))
        words.chop(1);
    const QFontMetrics &metrics = caption.fontMetrics();
    if (!caption.wordWrap())
        return metrics.horizontalAdvance(words);
    // For "MAJITEL / PROVOZOVATEL:" the result is the width of "PROVOZOVATEL:", since the line can
    // break at the spaces.
    int widest = 0;
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

} // namespace

// The order of the calls matters. The top row's panels stand from left to right in the order they
// are built, buildCard places a panel inside the list made by buildItems, and the colours and
// connections come last because they need the finished controls.
void TForm9SpNar::buildWindow()
{
    // 262 + 560 + 8 gives a height of 830. The minimum equals the starting size because the panels
    // below have fixed positions and would be cut in a smaller window.
    setMinimumSize(WindowWidth, MainTop + MainHeight + 8);
    resize(WindowWidth, MainTop + MainHeight + 8);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    outer->addWidget(Panel1);

    auto *top = new QWidget(Panel1);
    top->setGeometry(0, 0, WindowWidth, TopHeight);
    // The panel builders fetch this layout from their parent with an unchecked cast to
    // QHBoxLayout, so the kind of layout must not be changed here alone.
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    buildTopRow(top);
    buildFilterPanels(top);
    buildPrintPanel(top);
    buildExportPanel(top);
    buildSubjectPanel(top);

    pMain = new QWidget(Panel1);
    pMain->setObjectName(u"pMain"_s);
    pMain->setGeometry(0, MainTop, WindowWidth, MainHeight);
    buildRooms(pMain);
    buildItems(pMain);
    buildCard(pMain);
    useEditColours();
    connectTables();
    connectEditing();
}

void TForm9SpNar::useEditColours()
{
    // The card's edits and boxes (room, group and class among them), the subject memo and the
    // job name are yellow while the user is in them; the grid's drop-down is always.
    QList<QWidget *> editors { mObjekt, dbeAkceNazevAkce };
    // An editable box carries its own line edit as a child. That inner edit is passed over,
    // because the box itself is already in the list and would otherwise be coloured twice.
    for (QWidget *w : nxhpKarta->findChildren<QWidget *>()) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || (qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget())))
            editors.append(w);
    }
    for (QWidget *editor : editors)
        UseEditColorWhileFocused(*editor);
    // nxcbX belongs to the list and not to the card, so the search above does not find it. Its
    // palette is changed in a copy and then set, as palette() gives read access only.
    QPalette palette = nxcbX->palette();
    palette.setColor(QPalette::Base, EditColor());
    nxcbX->setPalette(palette);
}

void TForm9SpNar::buildTopRow(QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    nxbAkce = button(u"nxbAkce"_s, TranslateUiText(u"ZPĚT"_s), column, 101);
    nxbZpet = button(u"nxbZpet"_s, TranslateUiText(u"ZPĚT"_s), column, 101);
    nxbPlan = button(u"nxbPlan"_s, TranslateUiText(u"zpět - plán"_s), column, 111);
    nxbZpet->hide(); // the second back button of the list layout; the same action
    // The three buttons share one handler and differ in their tags: 101 for both general ones, 111
    // for the plan.
    for (QPushButton *b : { nxbAkce, nxbZpet, nxbPlan }) {
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, &TForm9SpNar::nxbAkceClick);
    }
    auto *jobPanel = new QFrame(column);
    jobPanel->setFrameShape(QFrame::StyledPanel);
    auto *jobLayout = new QVBoxLayout(jobPanel);
    jobLayout->setContentsMargins(4, 4, 4, 4);
    jobLayout->addWidget(label(u"Interní název"_s, jobPanel));
    jobLayout->addWidget(label(u"(netiskne se)"_s, jobPanel));
    dbeAkceNazevAkce = lineEdit(u"dbeAkceNazevAkce"_s, jobPanel, 50);
    jobLayout->addWidget(dbeAkceNazevAkce);
    connect(dbeAkceNazevAkce, &QLineEdit::editingFinished, this, &TForm9SpNar::dbeAkceNazevAkceChange);
    layout->addWidget(jobPanel);

    auto *views = new QFrame(column);
    views->setFrameShape(QFrame::StyledPanel);
    auto *viewLayout = new QGridLayout(views);
    viewLayout->setContentsMargins(4, 4, 4, 4);
    viewLayout->addWidget(label(u"                 Zobrazení"_s, views), 0, 0, 1, 2);
    nxbKarty = button(u"nxbKarty"_s, u"karty"_s, views, 2);
    nxbSeznam = button(u"nxbSeznam"_s, u"seznam"_s, views, 1);
    // As wide as the longer word of the two, not the style's wider default: the filters and the
    // subject need the row's width.
    const int viewButtonWidth = nxbSeznam->fontMetrics().horizontalAdvance(nxbSeznam->text()) + 10;
    for (QPushButton *b : { nxbKarty, nxbSeznam })
        b->setFixedWidth(viewButtonWidth);
    // The window is built in the card layout, so the button of the view already shown starts
    // disabled.
    nxbKarty->setEnabled(false);
    viewLayout->addWidget(nxbKarty, 1, 0);
    viewLayout->addWidget(nxbSeznam, 1, 1);
    viewLayout->addWidget(label(u"F3"_s, views), 2, 0, Qt::AlignCenter);
    viewLayout->addWidget(label(u"F4"_s, views), 2, 1, Qt::AlignCenter);
    // The numbers passed are the same as the buttons' tags: 2 for the cards, 1 for the list.
    connect(nxbKarty, &QPushButton::clicked, this, [this] { nxbKartySeznamXClick(2); });
    connect(nxbSeznam, &QPushButton::clicked, this, [this] { nxbKartySeznamXClick(1); });
    layout->addWidget(views);
    layout->addStretch();
    // The fixed width keeps this column at what its content needs. The subject column, added last
    // with a stretch, takes the spare width of the row.
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    static_cast<QHBoxLayout *>(parent->layout())->addWidget(column);
}

RegisterHeaderPanel *TForm9SpNar::filterGroup(
    const QString &name, const QString &caption, int tag, QWidget *parent, int captionColumns)
{
    auto *group = new RegisterHeaderPanel(name, caption, tag, parent);
    auto *layout = new QGridLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    // The caption takes row 0 over captionColumns columns. xPanel later reads this span back to
    // find the first free column, so the caption must be in the grid before an X is added.
    layout->addWidget(group->captionLabel, 0, 0, 1, captionColumns);
    connect(group, &RegisterHeaderPanel::clicked, this, [this, group] { nxhpFiltrXClick(group); });
    return group;
}

RegisterPanel *TForm9SpNar::choice(RegisterHeaderPanel *group, const QString &name, const QString &text, int tag)
{
    auto *layout = static_cast<QGridLayout *>(group->layout());
    // rowCount() is the first free row. The caption holds row 0, so the first choice lands in row
    // 1, the second in row 2 and so on. buildFilterPanels counts on this when it places other
    // controls beside certain choices.
    const int row = layout->rowCount();
    auto *panel = new RegisterPanel(name, QString(), tag, group);
    // Without a text the panel fills both columns and carries its own wording. With one, the
    // wording stands on the left and the panel on the right starts empty.
    if (text.isEmpty()) {
        layout->addWidget(panel, row, 0, 1, 2);
    } else {
        layout->addWidget(label(text, group), row, 0);
        layout->addWidget(panel, row, 1);
    }
    group->choices.append(panel);
    return panel;
}

RegisterPanel *TForm9SpNar::xPanel(RegisterHeaderPanel *group, const QString &name)
{
    auto *panel = new RegisterPanel(name, u"X"_s, 255, group);
    panel->setMinimumWidth(16);
    // The group keeps the X's room while it is hidden, so that choosing a filter moves nothing
    // and the caption beside it stays whole.
    QSizePolicy policy = panel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    panel->setSizePolicy(policy);
    // The X closes the caption line, in the first column the caption leaves.
    auto *layout = static_cast<QGridLayout *>(group->layout());
    int row = 0, column = 0, rows = 0, columns = 0;
    // Reads the caption's cell span. A caption over two columns gives 0 + 2, so the X goes to
    // column 2, next to it.
    layout->getItemPosition(layout->indexOf(group->captionLabel), &row, &column, &rows, &columns);
    layout->addWidget(panel, 0, column + columns, Qt::AlignRight);
    // Starts hidden. The panel is also stored in the group, so that code which knows just the
    // group can reach its X.
    panel->hide();
    group->xPanel = panel;
    connect(panel, &RegisterPanel::clicked, this, [this, panel] { pFiltrXVypClick(panel); });
    return panel;
}

void TForm9SpNar::buildFilterPanels(QWidget *parent)
{
    auto *area = new QWidget(parent);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);

    // In each group here the header's tag equals the tag of the choice that lifts the filter: 2
    // for the rooms and the text, 3 for the state and both measurement types, 13 for the dates. A
    // new choice must not break this pairing.
    nxhpFiltrMist = filterGroup(u"nxhpFiltrMist"_s, u"FILTR podle místností"_s, 2, area);
    pFiltrMist1 = choice(nxhpFiltrMist, u"pFiltrMist1"_s, {}, 1);
    pFiltrMist1->setText(u"jen z označené"_s);
    pFiltrMistVse = choice(nxhpFiltrMist, u"pFiltrMistVse"_s, {}, 2);
    pFiltrMistVse->setText(u"ze všech"_s);
    pFiltrMistVyp = xPanel(nxhpFiltrMist, u"pFiltrMistVyp"_s);
    for (RegisterPanel *p : { pFiltrMist1, pFiltrMistVse })
        connect(p, &RegisterPanel::clicked, this, [this, p] { pFiltrMistXClick(p); });

    NxHeaderPanel2 = filterGroup(u"NxHeaderPanel2"_s, u"FILTR dle stavu"_s, 3, area);
    pPocOK = choice(NxHeaderPanel2, u"pPocOK"_s, u"vyhovuje"_s, 1);
    pPocKO = choice(NxHeaderPanel2, u"pPocKO"_s, u"nevyhovuje"_s, 2);
    pPocSum1 = choice(NxHeaderPanel2, u"pPocSum1"_s, u"všechny"_s, 3);
    Panel2 = xPanel(NxHeaderPanel2, u"Panel2"_s);

    // The caption leaves the column of the days' button to the X.
    nxhpFiltrPoc = filterGroup(u"nxhpFiltrPoc"_s, u"FILTR dle data"_s, 13, area, 2);
    // The order of these calls sets the rows and the tags name the filters, so the two need not
    // run alike: the past dates start with tag 5 in row 5, followed by 9, 10 and 11.
    pPocDatOK = choice(nxhpFiltrPoc, u"pPocDatOK"_s, u"< neprošlé >"_s, 4);
    pPocDatOK1 = choice(nxhpFiltrPoc, u"pPocDatOK1"_s, u"do měsíce"_s, 6);
    pPocDatOK2 = choice(nxhpFiltrPoc, u"pPocDatOK2"_s, u"měsíc až rok"_s, 7);
    pPocDatOK3 = choice(nxhpFiltrPoc, u"pPocDatOK3"_s, u"víc než rok"_s, 8);
    pPocDatKO = choice(nxhpFiltrPoc, u"pPocDatKO"_s, u"<   prošlé   >"_s, 5);
    pPocDatKO1 = choice(nxhpFiltrPoc, u"pPocDatKO1"_s, u"do měsíce"_s, 9);
    pPocDatKO2 = choice(nxhpFiltrPoc, u"pPocDatKO2"_s, u"měsíc až rok"_s, 10);
    pPocDatKO3 = choice(nxhpFiltrPoc, u"pPocDatKO3"_s, u"víc než rok"_s, 11);
    pPocZmerene = choice(nxhpFiltrPoc, u"pPocZmerene"_s, u"< měřené za p."_s, 12);
    pPocSum2 = choice(nxhpFiltrPoc, u"pPocSum2"_s, u"< všechny  "_s, 13);
    Panel3 = xPanel(nxhpFiltrPoc, u"Panel3"_s);
    auto *dateGrid = static_cast<QGridLayout *>(nxhpFiltrPoc->layout());
    pStar1 = new RegisterPanel(u"pStar1"_s, u"*"_s, 0, nxhpFiltrPoc);
    pStar1->setToolTip(u"tyto by se měli změřit.."_s);
    pStar2 = new RegisterPanel(u"pStar2"_s, u"*"_s, 0, nxhpFiltrPoc);
    pStar2->setToolTip(u"doporučeno změřit"_s);
    for (RegisterPanel *star : { pStar1, pStar2 }) {
        star->setMinimumWidth(14);
        star->setFrameShape(QFrame::NoFrame);
        star->hide();
    }
    // The rows are counted from the choices above: row 2 is "do měsíce" among the dates not yet
    // passed, row 5 the total of the passed ones. A choice added before them would leave the stars
    // beside the wrong line.
    dateGrid->addWidget(pStar2, 2, 2);
    dateGrid->addWidget(pStar1, 5, 2);
    nxbZaPoslDni = button(u"nxbZaPoslDni"_s, {}, nxhpFiltrPoc);
    // Room for the longest number of days it can show.
    nxbZaPoslDni->setFixedWidth(nxbZaPoslDni->fontMetrics().horizontalAdvance(u"999 dnů"_s) + 8);
    // Row 9 is the ninth choice, pPocZmerene, whose number of days this button carries.
    dateGrid->addWidget(nxbZaPoslDni, 9, 2);
    connect(pStar1, &RegisterPanel::clicked, this, &TForm9SpNar::pStar1Click);
    connect(pStar2, &RegisterPanel::clicked, this, &TForm9SpNar::pStar2Click);
    connect(nxbZaPoslDni, &QPushButton::clicked, this, &TForm9SpNar::nxbZaPoslDniClick);
    // One handler serves both groups, which is possible because their tags do not overlap: 1 to 3
    // for the state, 4 to 13 for the dates.
    for (RegisterHeaderPanel *group : { NxHeaderPanel2, nxhpFiltrPoc })
        for (RegisterPanel *p : group->choices)
            connect(p, &RegisterPanel::clicked, this, [this, p] { pPocXClick(p); });

    nxhpFiltrTxt = filterGroup(u"nxhpFiltrTxt"_s, u"FILTR podle názvu"_s, 2, area);
    auto *textGrid = static_cast<QGridLayout *>(nxhpFiltrTxt->layout());
    cbFiltrText = comboBox(u"cbFiltrText"_s, nxhpFiltrTxt, true, 50);
    textGrid->addWidget(cbFiltrText, 1, 0, 1, 2);
    // Not put in the grid and hidden, yet listed among the choices: it stands for an active text
    // filter, while the X beside the box stands for none.
    pFiltrTextTxt = new RegisterPanel(u"pFiltrTextTxt"_s, u"txt"_s, 1, nxhpFiltrTxt);
    pFiltrTextTxt->hide();
    pFiltrTextVse = new RegisterPanel(u"pFiltrTextVse"_s, u"X"_s, 2, nxhpFiltrTxt);
    pFiltrTextVse->setMinimumWidth(16);
    textGrid->addWidget(pFiltrTextVse, 1, 2);
    // These two panels were not made by choice(), so the group's list has to be filled by hand.
    nxhpFiltrTxt->choices = { pFiltrTextTxt, pFiltrTextVse };
    connect(cbFiltrText, &QComboBox::editTextChanged, this, &TForm9SpNar::cbFiltrTextChange);
    connect(pFiltrTextVse, &RegisterPanel::clicked, this, [this] { pFiltrTextXClick(pFiltrTextVse); });

    nxhpFiltrRZk1 = filterGroup(u"nxhpFiltrRZk1"_s, u"FILTR posl. měření"_s, 3, area);
    pPocRZk1R = choice(nxhpFiltrRZk1, u"pPocRZk1R"_s, u"R"_s, 1);
    pPocRZk1Zk = choice(nxhpFiltrRZk1, u"pPocRZk1Zk"_s, u"Zk"_s, 2);
    pPocRZk1Vse = choice(nxhpFiltrRZk1, u"pPocRZk1Vse"_s, u"vše"_s, 3);
    Panel4 = xPanel(nxhpFiltrRZk1, u"Panel4"_s);
    // The tags 1 to 3 are used again in the next group. Each of the two groups has its own
    // handler, so they cannot be mixed up.
    for (RegisterPanel *p : nxhpFiltrRZk1->choices)
        connect(p, &RegisterPanel::clicked, this, [this, p] { pFiltrRZk1XClick(p); });

    nxhpFiltrRZk2 = filterGroup(u"nxhpFiltrRZk2"_s, u"FILTR příští měření"_s, 3, area);
    pPocRZk2R = choice(nxhpFiltrRZk2, u"pPocRZk2R"_s, u"R"_s, 1);
    pPocRZk2Zk = choice(nxhpFiltrRZk2, u"pPocRZk2Zk"_s, u"Zk"_s, 2);
    pPocRZk2Vse = choice(nxhpFiltrRZk2, u"pPocRZk2Vse"_s, u"vše"_s, 3);
    Panel5 = xPanel(nxhpFiltrRZk2, u"Panel5"_s);
    for (RegisterPanel *p : nxhpFiltrRZk2->choices)
        connect(p, &RegisterPanel::clicked, this, [this, p] { pFiltrRZk2XClick(p); });

    // A group's room beyond its choices stays below them, not in its caption line.
    for (RegisterHeaderPanel *group :
        { nxhpFiltrMist, NxHeaderPanel2, nxhpFiltrPoc, nxhpFiltrTxt, nxhpFiltrRZk1, nxhpFiltrRZk2 }) {
        auto *groupGrid = static_cast<QGridLayout *>(group->layout());
        // rowCount() names the row just past the last one, so an empty row gets the stretch. It
        // has to run after the last choice is added; a later choice would land in the stretched
        // row.
        groupGrid->setRowStretch(groupGrid->rowCount(), 1);
    }
    grid->addWidget(nxhpFiltrMist, 0, 0);
    grid->addWidget(NxHeaderPanel2, 1, 0);
    // The date group has ten choices and stands beside the three groups of the first column, over
    // all three rows.
    grid->addWidget(nxhpFiltrPoc, 0, 1, 3, 1);
    grid->addWidget(nxhpFiltrTxt, 2, 0);
    grid->addWidget(nxhpFiltrRZk1, 0, 2);
    grid->addWidget(nxhpFiltrRZk2, 1, 2);
    area->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    static_cast<QHBoxLayout *>(parent->layout())->addWidget(area);
}

void TForm9SpNar::buildPrintPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(1);
    grid->addWidget(label(u"Tisk"_s, panel), 0, 0, 1, 2);
    // b refers to the member that receives the new button. The click handler copies the pointer,
    // so the button must be created before the connection is made.
    const auto add = [&](QPushButton *&b, const QString &name, const QString &caption, int tag, int row) {
        b = button(name, {}, panel, tag);
        b->setFixedWidth(28);
        grid->addWidget(b, row, 0);
        grid->addWidget(label(caption, panel), row, 1);
        connect(b, &QPushButton::clicked, this, [this, b] { printButtonClicked(b, false); });
    };
    // The fourth argument is the print type passed to PrintRegister, the last one the row. The
    // types do not follow the rows: the A4 cards are type 8 in row 5, and type 5 has no button
    // because the two labels below print it.
    add(nxbTiskZprava, u"nxbTiskZprava"_s, u"zpráva"_s, 0, 1);
    add(nxbTiskSeznam, u"nxbTiskSeznam"_s, u"seznam"_s, 1, 2);
    add(nxbTiskProuzky, u"nxbTiskProuzky"_s, u"proužky"_s, 2, 3);
    add(nxbTiskKartyA5, u"nxbTiskKartyA5"_s, u"karty A5"_s, 3, 4);
    add(nxbTiskKartyA4, u"nxbTiskKartyA4"_s, u"karty A4"_s, 8, 5);
    add(nxbTiskVyrazeni, u"nxbTiskVyrazeni"_s, u"vyřazení"_s, 4, 6);
    add(nxbTiskOprava, u"nxbTiskOprava"_s, u"oprava"_s, 6, 7);
    add(nxbTiskPriloha, u"nxbTiskPriloha"_s, u"příloha"_s, 7, 8);
    lbTiskKarty = new RegisterPanel(u"lbTiskKarty"_s, u"karty A5"_s, 5, panel);
    Label66 = new RegisterPanel(u"Label66"_s, u"karty A4"_s, 5, panel);
    grid->addWidget(lbTiskKarty, 4, 2);
    grid->addWidget(Label66, 5, 2);
    for (RegisterPanel *l : { lbTiskKarty, Label66 }) {
        l->setFrameShape(QFrame::NoFrame);
        // A bare label could be squeezed in the row; the minimum width is its text with both
        // margins and 4 pixels to spare.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 4);
        // The left button prints the items of the list, the right one the current item alone, as
        // the note below tells the user. Both labels ask for type 5.
        connect(l, &RegisterPanel::clicked, this, [this] { PrintRegister(5, false); });
        connect(l, &RegisterPanel::rightReleased, this, [this] { PrintRegister(5, true); });
    }
    auto *note = label(u"(pravým tlačítkem myši = jen 1 list)"_s, panel);
    note->setWordWrap(true);
    // Row 9 is the first one under the eight print buttons. The note spans all three columns so
    // that it wraps over the width of the panel.
    grid->addWidget(note, 9, 0, 1, 3);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    static_cast<QHBoxLayout *>(parent->layout())->addWidget(panel);
}

void TForm9SpNar::buildExportPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(panel);
    grid->setSpacing(1);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(label(u"        Export / Import     &  Výkaz"_s, panel), 0, 0, 1, 2);
    nxbExport = button(u"nxbExport"_s, u"exp.>"_s, panel);
    nxbImport = button(u"nxbImport"_s, u"imp.<"_s, panel);
    nxbImportWT = button(u"nxbImportWT"_s, u"imp.<"_s, panel);
    nxbExportIllko = button(u"nxbExportIllko"_s, u"exp.>"_s, panel);
    nxbImportIllko = button(u"nxbImportIllko"_s, u"imp.<"_s, panel);
    nxbVykaz = button(u"nxbVykaz"_s, TranslateUiText(u"Výkaz"_s), panel);
    // Shown for every register: it is the one way to the tablet import.
    nxbTabImp = button(u"nxbTabImp"_s, u"z tabletu"_s, panel);
    // The register's own exchange stands under the panel's caption; the other program's import
    // and the instrument software's pair each under the name of its program, so that no two of
    // these buttons look alike.
    grid->addWidget(nxbExport, 1, 0);
    grid->addWidget(nxbImport, 1, 1);
    grid->addWidget(label(u"Win"_s, panel, u"lWin"_s), 2, 1, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(nxbImportWT, 3, 1);
    grid->addWidget(label(u"Illko"_s, panel, u"lIllko"_s), 4, 0, 1, 2, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(nxbExportIllko, 5, 0);
    grid->addWidget(nxbImportIllko, 5, 1);
    grid->addWidget(nxbVykaz, 6, 0, 1, 2);
    grid->addWidget(nxbTabImp, 7, 0, 1, 2);
    // Row 8 is empty and takes the spare height, which keeps the buttons together at the top.
    grid->setRowStretch(8, 1);
    connect(nxbVykaz, &QPushButton::clicked, this, &TForm9SpNar::nxbVykazClick);
    connect(nxbExport, &QPushButton::clicked, this, &TForm9SpNar::nxbExportClick);
    connect(nxbImport, &QPushButton::clicked, this, &TForm9SpNar::nxbImportClick);
    connect(nxbImportWT, &QPushButton::clicked, this, &TForm9SpNar::nxbImportWTClick);
    connect(nxbTabImp, &QPushButton::clicked, this, &TForm9SpNar::nxbTabImpClick);
    connect(nxbExportIllko, &QPushButton::clicked, this, &TForm9SpNar::nxbExportIllkoClick);
    connect(nxbImportIllko, &QPushButton::clicked, this, &TForm9SpNar::nxbImportIllkoClick);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    static_cast<QHBoxLayout *>(parent->layout())->addWidget(panel);
}

void TForm9SpNar::buildSubjectPanel(QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    nxhpPredmet = new RegisterHeaderPanel(u"nxhpPredmet"_s, {}, 0, column);
    auto *subject = new QVBoxLayout(nxhpPredmet);
    subject->setContentsMargins(2, 2, 2, 2);
    subject->setSpacing(2);
    subject->addWidget(nxhpPredmet->captionLabel);
    mObjekt = new QPlainTextEdit(nxhpPredmet);
    mObjekt->setObjectName(u"mObjekt"_s);
    // The report's subject block holds six lines; the memo takes the height the panel leaves below
    // it for the tip, which must not cover it.
    SetControlTag(*mObjekt, 6);
    // At least three lines stay visible when the window is tight; the remaining ones can be
    // reached by scrolling.
    mObjekt->setMinimumHeight(3 * mObjekt->fontMetrics().lineSpacing());
    // Without wrapping, a line on the screen is a line of the text. PrintRegister splits the memo
    // at line ends and takes the first six, so the user sees exactly where a printed line ends.
    mObjekt->setLineWrapMode(QPlainTextEdit::NoWrap);
    subject->addWidget(mObjekt, 1);
    // The column has what the filters, print and export panels leave: the tip and the note below
    // wrap to their width.
    QLabel *tip = label(u"Tip: Alt+1 až Alt+6 = okopírování z předmětu"_s, nxhpPredmet, u"lTipPredmet"_s);
    tip->setWordWrap(true);
    subject->addWidget(tip);
    connect(mObjekt, &QPlainTextEdit::textChanged, this, &TForm9SpNar::mObjektChange);
    layout->addWidget(nxhpPredmet);

    auto *number = new QHBoxLayout;
    number->addWidget(label(u"Číslo zprávy"_s, column));
    nxeCisloZpravy = lineEdit(u"nxeCisloZpravy"_s, column, 30);
    number->addWidget(nxeCisloZpravy);
    lAutoCislo = label({}, column, u"lAutoCislo"_s);
    // Starts empty and hidden, so the number field has the whole line until there is something to
    // show.
    lAutoCislo->hide();
    layout->addLayout(number);

    nxhpAltNadpisNorma = new RegisterHeaderPanel(u"nxhpAltNadpisNorma"_s, u"Alternativní nadpis a norma"_s, 0, column);
    auto *alt = new QGridLayout(nxhpAltNadpisNorma);
    alt->setContentsMargins(2, 2, 2, 2);
    alt->setSpacing(2);
    alt->addWidget(nxhpAltNadpisNorma->captionLabel, 0, 0);
    pAltNadpisNormaX = new RegisterPanel(u"pAltNadpisNormaX"_s, u"X"_s, 255, nxhpAltNadpisNorma);
    pAltNadpisNormaX->setMinimumWidth(16);
    pAltNadpisNormaX->hide();
    alt->addWidget(pAltNadpisNormaX, 0, 1);
    // Both fields are read-only: the text cannot be typed here, and a click on the panel goes to
    // nxhpAltNadpisNormaClick. The tags 1 and 2 tell the title from the standard.
    nxeAltNadpis = lineEdit(u"nxeAltNadpis"_s, nxhpAltNadpisNorma, 0, true);
    nxeAltNadpis->setProperty("Tag", 1);
    nxeAltNorma = lineEdit(u"nxeAltNorma"_s, nxhpAltNadpisNorma, 0, true);
    nxeAltNorma->setProperty("Tag", 2);
    alt->addWidget(nxeAltNadpis, 1, 0, 1, 2);
    alt->addWidget(nxeAltNorma, 2, 0, 1, 2);
    QLabel *note = label(u"Pokud zadáte, vytiskne se místo výchozích."_s, nxhpAltNadpisNorma);
    note->setWordWrap(true);
    alt->addWidget(note, 3, 0, 1, 2);
    connect(nxhpAltNadpisNorma, &RegisterHeaderPanel::clicked, this, &TForm9SpNar::nxhpAltNadpisNormaClick);
    connect(pAltNadpisNormaX, &RegisterPanel::clicked, this, &TForm9SpNar::pAltNadpisNormaXClick);
    layout->addWidget(nxhpAltNadpisNorma);

    nxbZadaniPriloha = button(u"nxbZadaniPriloha"_s, u"zadání textu do přílohy"_s, column);
    connect(nxbZadaniPriloha, &QPushButton::clicked, this, &TForm9SpNar::nxbZadaniPrilohaClick);
    layout->addWidget(nxbZadaniPriloha);
    layout->addStretch();
    // The stretch of 1 gives this column the width the fixed panels leave over, so the subject
    // memo is what grows with the row.
    static_cast<QHBoxLayout *>(parent->layout())->addWidget(column, 1);
}

void TForm9SpNar::buildRooms(QWidget *parent)
{
    nxhpMist = new RegisterHeaderPanel(u"nxhpMist"_s, u"Místnosti"_s, 0, parent);
    nxhpMist->setGeometry(0, 0, RoomsWidth, MainHeight);
    placeCaption(nxhpMist);
    nxdbMist = new DataGrid(nxhpMist);
    nxdbMist->setObjectName(u"nxdbMist"_s);
    // The table runs from 24 to 474. The position label and the arrows start at 560 - 84 = 476 and
    // the three buttons at 502, so the heights here depend on each other.
    nxdbMist->setGeometry(2, HeaderHeight + 2, RoomsWidth - 4, MainHeight - 110);
    nxdbMist->addColumn({ .fieldName = u"NazevMist"_s, .caption = u"Název místnosti"_s, .width = 150 });
    nxdbMist->addColumn({ .kind = DataGridColumn::Kind::Number, .fieldName = u"Spotrebicu"_s, .caption = u"poč."_s,
        .width = 36 });
    nxdbMist->addColumn(
        { .kind = DataGridColumn::Kind::Number, .fieldName = u"Vadnych"_s, .caption = u"ko"_s, .width = 30 });
    nxdbMist->setRowSelect(true);
    pPozPocMist = new PositionLabel(nxhpMist);
    pPozPocMist->setObjectName(u"pPozPocMist"_s);
    const int y = MainHeight - 84;
    pPozPocMist->setGeometry(4, y, 70, 22);
    nxbMistNew = button(u"nxbMistNew"_s, u"Přidat"_s, nxhpMist);
    nxbMistDel = button(u"nxbMistDel"_s, u"Smazat"_s, nxhpMist);
    nxbMistRename = button(u"nxbMistRename"_s, u"Přejmenovat"_s, nxhpMist);
    nxbMistNew->setGeometry(4, y + 26, 76, 24);
    nxbMistDel->setGeometry(84, y + 26, 76, 24);
    nxbMistRename->setGeometry(164, y + 26, 82, 24);
    const QStringList arrows = { u"⇈"_s, u"↑"_s, u"↓"_s, u"⇊"_s };
    // The tags run from 1 to 4: to the top, up, down, to the bottom. The arrows are 36 wide in
    // steps of 40, starting at 80 to the right of the position label.
    for (int n = 0; n < 4; ++n) {
        nxbPosunMist[n] = button(u"nxbPosunMist%1"_s.arg(n + 1), arrows[n], nxhpMist, n + 1);
        nxbPosunMist[n]->setGeometry(80 + n * 40, y, 36, 22);
    }
}

void TForm9SpNar::buildItems(QWidget *parent)
{
    nxhpSeznam = new RegisterHeaderPanel(u"nxhpSeznam"_s, {}, 0, parent);
    nxhpSeznam->setGeometry(ListLeft, 0, ListWidth, MainHeight);
    placeCaption(nxhpSeznam);
    connect(nxhpSeznam, &RegisterHeaderPanel::clicked, this, &TForm9SpNar::nxhpSeznamClick);
    nxdbSpot = new DataGrid(nxhpSeznam);
    nxdbSpot->setObjectName(u"nxdbSpot"_s);
    // Ends at 24 + 476 = 500, just above the row of the position label at 504. The buttons under
    // it reach 554 of the panel's 560.
    nxdbSpot->setGeometry(2, HeaderHeight + 2, ListWidth - 4, MainHeight - 84);
    using K = DataGridColumn::Kind;
    // The tag is the greatest number of characters that the editor accepts, the same 36 as in the
    // card's name box.
    nxdbSpot->addColumn({ .fieldName = u"Nazev"_s, .caption = u"název"_s, .width = 230, .tag = 36 });
    nxdbSpot->addColumn({ .kind = K::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .width = 22,
        .objectName = u"TlacitkoCopy"_s });
    nxdbSpot->addColumn({ .kind = K::Virtual, .caption = u"místnost"_s, .width = 96, .objectName = u"místnost"_s });
    nxdbSpot->addColumn({ .kind = K::Date, .fieldName = u"DatMerPosl"_s, .caption = u"dat.měření"_s, .width = 76,
        .mask = u"dd.mm.yyyy"_s });
    nxdbSpot->addColumn({ .fieldName = u"ri1"_s, .caption = u"r/zk"_s, .width = 30 });
    nxdbSpot->addColumn(
        { .kind = K::Number, .fieldName = u"Interval"_s, .caption = u"int"_s, .width = 30, .mask = u"0"_s });
    nxdbSpot->addColumn({ .kind = K::Date, .fieldName = u"DatMerPristi"_s, .caption = u"dat.příští"_s, .width = 76,
        .mask = u"dd.mm.yyyy"_s });
    nxdbSpot->addColumn({ .fieldName = u"ri2"_s, .caption = u"r/zk"_s, .width = 30, .objectName = u"ri2"_s });
    nxdbSpot->addColumn(
        { .kind = K::Virtual, .caption = u"do příští"_s, .width = 58, .objectName = u"doPristi"_s });
    nxdbSpot->addColumn({ .kind = K::Combo, .fieldName = u"TridaOchr"_s, .caption = u"třída"_s, .width = 36 });
    nxdbSpot->addColumn({ .kind = K::Combo, .fieldName = u"Skupina"_s, .caption = u"skup."_s, .width = 40 });
    nxdbSpot->addColumn({ .kind = K::Combo, .fieldName = u"DruhSpot"_s, .caption = u"druh spotřebiče"_s, .width = 104 });
    // Voltage, power and current are typed straight into the wide list.
    nxdbSpot->addColumn({ .fieldName = u"Napeti"_s, .caption = u"napětí"_s, .width = 48, .editable = true, .tag = 5 });
    nxdbSpot->addColumn({ .kind = K::Number, .fieldName = u"Prikon"_s, .caption = u"příkon"_s, .width = 46,
        .editable = true, .tag = 5 });
    nxdbSpot->addColumn({ .kind = K::Number, .fieldName = u"Proud"_s, .caption = u"proud"_s, .width = 44,
        .editable = true, .tag = 4 });
    nxdbSpot->addColumn({ .fieldName = u"Stav"_s, .caption = u"stav"_s, .width = 74 });
    // The narrow list shows the name and the copy icon, 230 + 22 pixels in a table 296 wide. The
    // columns from index 2 on belong to the wide list and start hidden, so a new column for both
    // views would have to stand before them.
    for (int c = 2; c < nxdbSpot->columnCount(); ++c)
        nxdbSpot->setColumnVisible(c, false);
    nxdbSpot->setRowSelect(false);

    pPozPocSpot = new PositionLabel(nxhpSeznam);
    pPozPocSpot->setObjectName(u"pPozPocSpot"_s);
    const int y = MainHeight - 56;
    pPozPocSpot->setGeometry(4, y, 70, 22);
    connect(pPozPocSpot, &PositionLabel::clicked, this, &TForm9SpNar::pPozPocSpotClick);
    const QStringList arrows = { u"⇈"_s, u"↑"_s, u"↓"_s, u"⇊"_s };
    for (int n = 0; n < 4; ++n) {
        nxbPosunSpot[n] = button(u"nxbPosunSpot%1"_s.arg(n + 1), arrows[n], nxhpSeznam, n + 1);
        nxbPosunSpot[n]->setGeometry(130 + n * 40, y, 36, 22);
    }
    nxbSpotDel = button(u"nxbSpotDel"_s, u"Smazat"_s, nxhpSeznam);
    nxbSpotNew = button(u"nxbSpotNew"_s, {}, nxhpSeznam);
    nxbSpotDel->setGeometry(4, y + 26, 80, 24);
    nxbSpotNew->setGeometry(90, y + 26, 200, 24);
    // This button, the drop-down and the edit below it get no position here and stay hidden until
    // they are needed over the table.
    nxbSpotCopy = button(u"nxbSpotCopy"_s, u"Kopírovat"_s, nxhpSeznam);
    nxbSpotCopy->hide();
    nxcbX = comboBox(u"nxcbX"_s, nxhpSeznam, false);
    nxcbX->hide();
    nxe = lineEdit(u"nxe"_s, nxhpSeznam);
    nxe->hide();
    // Text columns take at most their Tag's characters.
    nxdbSpot->editorCreated = [this](QWidget *editor, int column) {
        const int limit = nxdbSpot->column(column).tag;
        // The cast gives null for an editor that is not a line edit, such as a drop-down, and a
        // tag of 0 means no limit.
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && limit > 0)
            edit->setMaxLength(limit);
    };
}

void TForm9SpNar::buildCard(QWidget *parent)
{
    nxhpKarta = new RegisterHeaderPanel(u"nxhpKarta"_s, {}, 0, parent);
    // Ten pixels lower and shorter than the list. The height of 550 still holds the second row of
    // measurement buttons, which ends at 494 + 28 + 24 = 546.
    nxhpKarta->setGeometry(CardLeft, 10, CardWidth, MainHeight - 10);
    placeCaption(nxhpKarta);
    connect(nxhpKarta, &RegisterHeaderPanel::clicked, this, &TForm9SpNar::nxhpKartaClick);
    // In the wide list the card's caption and tip share the list's caption line, over the part
    // of the list that covers the card, and leave the list's column headers free.
    nxhpPom = new RegisterHeaderPanel(u"nxhpPom"_s, {}, 0, nxhpSeznam);
    // The panel is a child of the list, so its position counts from the list's edge: 560 - 255 =
    // 305 puts it exactly over the card.
    nxhpPom->setGeometry(CardLeft - ListLeft, 0, CardWidth, HeaderHeight);
    placeCaption(nxhpPom);
    QLabel *pomTip = label(u"Tip: Kartami lze listovat pomocí kláves PageUp a PageDown"_s, nxhpPom, u"lTipPom"_s);
    pomTip->setPalette(nxhpPom->captionLabel->palette());
    pomTip->setGeometry(PomTipLeft, 0, CardWidth - PomTipLeft - 4, HeaderHeight);
    // Hidden in the card layout, where the card shows its own caption.
    nxhpPom->hide();
    connect(nxhpPom, &RegisterHeaderPanel::clicked, this, &TForm9SpNar::nxhpPomClick);

    // Two columns of fields, each row a caption, its editor and what stands beside it (a type, a
    // unit, the item's number). The group and the class take a row of their own: their choices
    // are longer than a column. A caption's leader dots run on up to its field, which cuts them;
    // its words take the column's width.
    auto *fields = new QWidget(nxhpKarta);
    // Placed by hand under the caption line and exactly as high as the fourteen rows need, because
    // the measurements start right below it.
    fields->setGeometry(2, HeaderHeight + 2, CardWidth - 4, CardFieldsHeight);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    // The left column holds dates, numbers and short choices; the right one the names, and the
    // serial number's hint over its empty field.
    grid->setColumnMinimumWidth(1, CardLeftEditorWidth);
    grid->setColumnStretch(4, 1);
    // The grid has six columns, three for each half: caption, editor and extra. In the helpers
    // below, column 0 or 1 is the half, and column * 3 leads to its first grid column.
    QList<QLabel *> captions[2];
    const auto caption = [&](QLabel *l, int row, int column, int rows = 1) {
        // Ignored keeps the long leader dots out of the layout's reckoning. Otherwise they would
        // widen the caption column; its real width is set from the words at the end.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(l, row, column * 3, rows, 1);
        captions[column].append(l);
    };
    const auto put = [&](const QString &text, int row, int column, QWidget *editor, QWidget *extra = nullptr) {
        if (!text.isEmpty())
            caption(label(text, fields), row, column);
        editor->setFixedHeight(CardRowHeight);
        // Without an extra control the editor also takes the third column. In the right half a
        // plain field covers columns 4 and 5, one with a unit or button just column 4.
        grid->addWidget(editor, row, column * 3 + 1, 1, extra ? 1 : 2);
        if (extra) {
            extra->setFixedHeight(CardRowHeight);
            grid->addWidget(extra, row, column * 3 + 2);
        }
    };
    const auto unit = [&](const QString &text) { return label(text, fields); };

    dbeDatMerPosl = lineEdit(u"dbeDatMerPosl"_s, fields, 0, true);
    eRi1 = lineEdit(u"eRi1"_s, fields, 0, true);
    eRi1->setFixedWidth(30);
    put(u"PŘEDCHOZÍ ·······"_s, 0, 0, dbeDatMerPosl, eRi1);
    dbcbNazev = comboBox(u"dbcbNazev"_s, fields, true, 36);
    put(u"NÁZEV ··················"_s, 0, 1, dbcbNazev);
    dbeDatMerPristi = lineEdit(u"dbeDatMerPristi"_s, fields, 0, true);
    eRi2 = lineEdit(u"eRi2"_s, fields, 0, true);
    eRi2->setFixedWidth(30);
    put(u"Doporučená příští ···"_s, 1, 0, dbeDatMerPristi, eRi2);
    cbMist = comboBox(u"cbMist"_s, fields, false);
    bMistRename = button(u"bMistRename"_s, u"%"_s, fields);
    bMistRename->setFixedWidth(24);
    put(u"Umístění ··················"_s, 1, 1, cbMist, bMistRename);
    eIntervalR = lineEdit(u"eIntervalR"_s, fields, 0, true);
    dbeIntervalZk = lineEdit(u"dbeIntervalZk"_s, fields, 0, true);
    dbeIntervalZk->setFixedWidth(30);
    put(u"Interval tessora/zk. ········"_s, 2, 0, eIntervalR, dbeIntervalZk);
    dbeInvC = lineEdit(u"dbeInvC"_s, fields, 14);
    lIdSpot = label({}, fields, u"lIdSpot"_s);
    put(u"Inv.č. ······"_s, 2, 1, dbeInvC, lIdSpot);
    // As wide as the longest choice of the register's kind (SetKindTexts fills them).
    cbSkupina = comboBox(u"cbSkupina"_s, fields, false);
    cbTridaOchr = comboBox(u"cbTridaOchr"_s, fields, false);
    for (QComboBox *box : { cbSkupina, cbTridaOchr }) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setFixedHeight(CardRowHeight);
    }
    caption(label(u"Skupina ···················"_s, fields), 3, 0);
    // Spans the rest of the row but is aligned to the left, so the box keeps the width of its
    // longest choice instead of being drawn across the card.
    grid->addWidget(cbSkupina, 3, 1, 1, 5, Qt::AlignLeft);
    caption(label(u"TŘ. OCHRANY ······"_s, fields), 4, 0);
    grid->addWidget(cbTridaOchr, 4, 1, 1, 5, Qt::AlignLeft);
    lDruhSpot = label(u"Druh spotřebiče ··················"_s, fields, u"lDruhSpot"_s);
    dbcbDruhSpot = comboBox(u"dbcbDruhSpot"_s, fields, false);
    // This caption is kept in a member and put in place here; the empty text in the next call
    // stops put() from adding a second one.
    caption(lDruhSpot, 5, 0);
    put({}, 5, 0, dbcbDruhSpot);
    dbcbVyrobce = comboBox(u"dbcbVyrobce"_s, fields, true, 25);
    put(u"VÝROBCE ····················"_s, 5, 1, dbcbVyrobce);
    dbcbPrivodTyp = comboBox(u"dbcbPrivodTyp"_s, fields, false);
    dbcbPrivodTyp->addItems({ u"bez přívodu"_s, u"odpojitelný"_s, u"pevný"_s });
    put(u"PŘÍVOD ····················"_s, 6, 0, dbcbPrivodTyp);
    dbeTypoveOznaceni = lineEdit(u"dbeTypoveOznaceni"_s, fields, 25);
    put(u"Typové označení  ······"_s, 6, 1, dbeTypoveOznaceni);
    dbePrivodDelka = lineEdit(u"dbePrivodDelka"_s, fields, 5);
    put(u"Délka ··············"_s, 7, 0, dbePrivodDelka, unit(u"m"_s));
    lVyrobniCislo = label({}, fields, u"lVyrobniCislo"_s);
    dbeVyrobniCislo = lineEdit(u"dbeVyrobniCislo"_s, fields, 22);
    // The wording is the technician's own and starts empty, so at this point it adds nothing to
    // the width of its column.
    caption(lVyrobniCislo, 7, 1);
    put({}, 7, 1, dbeVyrobniCislo);
    pVyrobniCislo = new RegisterPanel(u"pVyrobniCislo"_s, u"< popis lze změnit klepnutím na nadpis  "_s, 0, fields);
    pVyrobniCislo->setFrameShape(QFrame::NoFrame);
    pVyrobniCislo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The hint takes the same cells as the serial number's editor. It is made later and so lies
    // above it; while it is visible, it covers the field.
    grid->addWidget(pVyrobniCislo, 7, 4, 1, 2);
    dbePrivodPrurez = lineEdit(u"dbePrivodPrurez"_s, fields, 5);
    put(u"Průřez ·············"_s, 8, 0, dbePrivodPrurez, unit(u"mm"_s));
    dbeRokVyroby = lineEdit(u"dbeRokVyroby"_s, fields, 4);
    put(u"Rok výroby ················"_s, 8, 1, dbeRokVyroby);
    dbcbNapeti = comboBox(u"dbcbNapeti"_s, fields, true, 10);
    put(u"NAPĚTÍ ····················"_s, 9, 0, dbcbNapeti, unit(u"V"_s));
    dbcbMpNazev = comboBox(u"dbcbMpNazev"_s, fields, true, 20);
    put(u"MĚŘ. PŘ. ····················"_s, 9, 1, dbcbMpNazev);
    dbePrikon = lineEdit(u"dbePrikon"_s, fields, 5);
    put(u"Příkon ············"_s, 10, 0, dbePrikon, unit(u"W"_s));
    dbeMpCislo = lineEdit(u"dbeMpCislo"_s, fields, 20);
    put(u"Číslo ···············"_s, 10, 1, dbeMpCislo);
    dbeProud = lineEdit(u"dbeProud"_s, fields, 4);
    put(u"Proud ···············"_s, 11, 0, dbeProud, unit(u"A"_s));
    dbeMpKalibrace = lineEdit(u"dbeMpKalibrace"_s, fields, 20);
    put(u"Kalibrace ·········"_s, 11, 1, dbeMpKalibrace);
    // The owner's and the operator's boxes share one caption, a line beside each.
    QLabel *ownerCaption = label(u"MAJITEL / PROVOZOVATEL:"_s, fields);
    ownerCaption->setWordWrap(true);
    // Covers rows 12 and 13, the last two of the fourteen. It wraps, so captionWordsWidth measures
    // its longest word and not the whole line.
    caption(ownerCaption, 12, 1, 2);
    dbcbMajitel = comboBox(u"dbcbMajitel"_s, fields, true, 30);
    put({}, 12, 1, dbcbMajitel);
    dbcbProvozovatel = comboBox(u"dbcbProvozovatel"_s, fields, true, 30);
    put({}, 13, 1, dbcbProvozovatel);
    // Each caption column as wide as the longest words of its captions (the dots aside); the
    // serial number's caption is the technician's own and may be longer than its column.
    for (int column = 0; column < 2; ++column) {
        int widest = 0;
        for (const QLabel *l : captions[column])
            widest = std::max(widest, captionWordsWidth(*l));
        // Has to come after the last caption was added, since only the captions collected so far
        // count. It sets grid columns 0 and 3.
        grid->setColumnMinimumWidth(column * 3, widest);
    }

    pOK = new RegisterPanel(u"pOK"_s, u"VYHOVUJE"_s, 1, nxhpKarta);
    pKO = new RegisterPanel(u"pKO"_s, u"! NEVYHOVUJE !"_s, 2, nxhpKarta);
    // On the caption line at the right, from 422 to 532 and from 542 to 668. Both are made after
    // the panel's caption label and therefore lie above it, although the label runs across the
    // whole line.
    pOK->setGeometry(CardWidth - 250, 0, 110, HeaderHeight);
    pKO->setGeometry(CardWidth - 130, 0, 126, HeaderHeight);
    pOK->setStyleSheet(u"background: rgb(200,255,200);"_s);
    pKO->setStyleSheet(u"background: rgb(255,180,180);"_s);
    pDoPristi = new QWidget(nxhpKarta);
    pDoPristi->setObjectName(u"pDoPristi"_s);
    pDoPristi->hide();

    // Called last, because it places its controls by the constants of the field area above and not
    // by a layout.
    buildMeasurements(nxhpKarta);
}

void TForm9SpNar::buildMeasurements(QWidget *parent)
{
    // 22 + 2 + 297 + 2 = 323: the header follows the caption line and the fields with a gap of 2.
    // More rows of fields push it down and take the height from the measurements table.
    const int top = HeaderHeight + 2 + CardFieldsHeight + 2;
    // The measurements are a wide table in the card's width: it and its header are one point
    // smaller than the window's text, so that its thirteen columns and their headings fit.
    QFont small = font();
    // Works for a font whose size is given in points; for one set in pixels, Qt reports a point
    // size of -1.
    small.setPointSizeF(small.pointSizeF() - 1);
    pHeader = new QWidget(parent);
    pHeader->setObjectName(u"pHeader"_s);
    pHeader->setFont(small);
    pHeader->setGeometry(2, top, CardWidth - 4, 3 * QFontMetrics(small).height() + 1);
    const auto headLabel = [&](const QString &text, const QString &name = {}) { return label(text, pHeader, name); };
    lTessora = headLabel({}, u"lTessora"_s);
    i1a = headLabel(u"⚡"_s, u"i1a"_s);
    i1b = headLabel(u"✚"_s, u"i1b"_s);
    i1b->hide();
    for (int n = 0; n < 4; ++n) {
        lMerV[n] = headLabel({}, u"lMer%1v"_s.arg(n + 1));
        lMerJ[n] = headLabel({}, u"lMer%1j"_s.arg(n + 1));
    }
    lTessora2 = headLabel({}, u"lTessora2"_s);
    lRevizni = headLabel(u"revizní"_s, u"lRevizni"_s);
    // Each heading in its place above the columns it names (placeMeasurementHeader).
    m_measurementHeadings = {
        { headLabel(u"datum měření"_s), u"DatMer"_s, {}, 1, 2 },
        { lTessora, u"ri1"_s, u"IzolOdpor"_s, 0, 1 },
        { i1a, u"IzolOdpor"_s, {}, 0, 1 },
        { i1b, u"IzolOdpor"_s, {}, 0, 1 },
        { headLabel(u"další naměřené"_s), u"cMer1"_s, u"cMer4"_s, 0, 1 },
        { headLabel(u"hodnoty"_s), u"cMer1"_s, u"cMer4"_s, 0, 1 },
        { headLabel(u"zjištěné závady,"_s), u"Zjisteno"_s, {}, 1, 1 },
        { headLabel(u"hodnocení, závěr"_s), u"Zjisteno"_s, {}, 2, 1 },
        { headLabel(u"vyhodnocení"_s), u"Zjisteno"_s, u"Stav"_s, 0, 1 },
        { lTessora2, u"Zjisteno"_s, u"Stav"_s, 0, 1 },
        { headLabel(u"celkové"_s), u"Stav"_s, {}, 1, 1 },
        { headLabel(u"hodnocení"_s), u"Stav"_s, {}, 2, 1 },
        { headLabel(u"doporuč."_s), u"DatPristi"_s, u"ri2"_s, 1, 1 },
        { headLabel(u"příští"_s), u"DatPristi"_s, u"ri2"_s, 2, 1 },
        { lRevizni, u"RT"_s, {}, 1, 1 },
        { headLabel(u"technik"_s), u"RT"_s, {}, 2, 1 },
    };
    for (int n = 0; n < 4; ++n) {
        m_measurementHeadings.push_back({ lMerV[n], u"cMer%1"_s.arg(n + 1), {}, 1, 1 });
        m_measurementHeadings.push_back({ lMerJ[n], u"cMer%1"_s.arg(n + 1), {}, 2, 1 });
    }
    // The front entry is "datum měření", the one heading that has two lines to wrap into. It must
    // stay first in the list above.
    m_measurementHeadings.front().label->setWordWrap(true);

    nxdbMer = new DataGrid(parent);
    nxdbMer->setObjectName(u"nxdbMer"_s);
    nxdbMer->setFont(small);
    // bottom() of a QRect is the last row inside it, so the table starts one pixel lower, directly
    // under the header.
    const int gridTop = pHeader->geometry().bottom() + 1;
    // The height is what remains down to 4 pixels above the buttons: the lower edge is at 494 - 4
    // = 490 whatever the font makes of the header.
    nxdbMer->setGeometry(2, gridTop, CardWidth - 4, MeasurementButtonsTop - 4 - gridTop);
    using K = DataGridColumn::Kind;
    // The columns of dates, types and states as wide as their longest text or their captions,
    // the findings as wide as their headings; the technician's name takes what they and the
    // values leave beside the scroll bar. A value too long for its column narrows its font.
    const QFontMetricsF cells(small);
    // What a cell keeps of its column's width beside its text.
    const int cellMargins = -CellTextRoom(*nxdbMer, 0);
    // Rounded up, since a fraction of a pixel lost here would be enough to shorten the text in its
    // cell.
    const auto advance = [&](const QString &text) { return int(std::ceil(cells.horizontalAdvance(text))); };
    // A section of the grid's header keeps 4 pixels each side of its caption.
    constexpr int captionMargins = 8;
    const auto fitting = [&](const QString &text, const QString &caption, const QStringList &headings = {}) {
        // The widest need wins. With a text of 58, cell margins of 6 and a caption of 30, it is
        // the larger of 64 and 38, so 64; a heading of 70 over the column raises it to 70 + 3 + 1
        // = 74.
        int width = std::max(advance(text) + cellMargins, advance(caption) + captionMargins);
        for (const QString &heading : headings)
            width = std::max(width, advance(heading) + HeadingIndent + 1);
        return width;
    };
    // Zeros stand for the digits of a date; both date columns use this width.
    const int dateWidth = fitting(u"00.00.0000"_s, u"datum"_s);
    const int typeWidth = fitting(u"Zk"_s, u"r/zk"_s);
    nxdbMer->addColumn({ .kind = K::Date, .fieldName = u"DatMer"_s, .caption = u"datum"_s, .width = dateWidth,
        .editable = true, .mask = u"dd.mm.yyyy"_s });
    nxdbMer->addColumn({ .fieldName = u"ri1"_s, .caption = u"r/zk"_s, .width = typeWidth });
    // The resistances a pixel wider than the other values: their inputs take a digit more.
    nxdbMer->addColumn({ .kind = K::Number, .fieldName = u"OdporOV"_s, .caption = u"Rpe"_s, .width = 37,
        .editable = true, .mask = u"0.00"_s, .tag = 5, .narrowToFit = true });
    nxdbMer->addColumn({ .kind = K::Number, .fieldName = u"IzolOdpor"_s, .caption = u"Riso"_s, .width = 37,
        .editable = true, .mask = u"0.0"_s, .tag = 5, .narrowToFit = true });
    for (int n = 1; n <= 4; ++n)
        nxdbMer->addColumn({ .kind = K::Number, .fieldName = u"M%1"_s.arg(n), .width = 36,
            .editable = true, .mask = u"0.00"_s, .objectName = u"cMer%1"_s.arg(n), .tag = 4, .narrowToFit = true });
    nxdbMer->addColumn({ .fieldName = u"Zjisteno"_s, .caption = u"zjištěno"_s,
        .width = fitting({}, u"zjištěno"_s, { u"zjištěné závady,"_s, u"hodnocení, závěr"_s }), .editable = true });
    // The selected state writes its word 4 pixels in.
    nxdbMer->addColumn({ .fieldName = u"Stav"_s, .caption = u"stav"_s,
        .width = std::max(fitting({}, u"stav"_s, { u"celkové"_s, u"hodnocení"_s }),
            4 + advance(u"nevyhovuje"_s) + 1) });
    nxdbMer->addColumn({ .kind = K::Date, .fieldName = u"DatPristi"_s, .caption = u"příští"_s, .width = dateWidth,
        .editable = true, .mask = u"dd.mm.yyyy"_s });
    nxdbMer->addColumn({ .fieldName = u"ri2"_s, .caption = u"r/zk"_s, .width = typeWidth, .objectName = u"ri2"_s });
    // Adds up the twelve columns before the technician's. That column must be added after this
    // sum, or its own width would be taken off the room it is to fill.
    int taken = 0;
    for (int column = 0; column < nxdbMer->columnCount(); ++column)
        taken += nxdbMer->column(column).width;
    // The scroll bar's width is taken off even while the bar is hidden, so that a growing number
    // of measurements does not cover the last column.
    const int room = nxdbMer->width() - 2 * nxdbMer->frameWidth()
        - nxdbMer->verticalScrollBar()->sizeHint().width();
    // Takes what is left, but at least what its caption and headings need. With a room of 650 and
    // 560 taken it gets 90; if the rest is too small, the heading's width wins and the columns are
    // wider than the table.
    nxdbMer->addColumn({ .fieldName = u"RT"_s, .caption = u"technik"_s,
        .width = std::max(room - taken, fitting({}, u"technik"_s, { u"revizní"_s })) });
    // Connected once all the columns exist, as the headings are looked up by column. The call
    // after it makes the first placement, and later ones follow each change of a width.
    connect(nxdbMer->horizontalHeader(), &QHeaderView::sectionResized, this, &TForm9SpNar::placeMeasurementHeader);
    placeMeasurementHeader();
    nxdbMer->editorCreated = [this](QWidget *editor, int column) {
        const int limit = nxdbMer->column(column).tag;
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && limit > 0)
            edit->setMaxLength(limit);
    };

    // The buttons have fixed places in two rows, the second 28 pixels lower. The key names F11 and
    // F10 stand beside them as plain labels.
    const int y = MeasurementButtonsTop;
    nxbMerDel = button(u"nxbMerDel"_s, u"Smazat měření"_s, parent);
    nxbMerNew = button(u"nxbMerNew"_s, u"Přidat měření"_s, parent);
    nxbMerCopy = button(u"nxbMerCopy"_s, u"Okopírovat měření"_s, parent);
    nxbMerAuto = button(u"nxbMerAuto"_s, u"Přidat měření všem v seznamu"_s, parent);
    nxbMerDel->setGeometry(4, y, 106, 24);
    nxbMerNew->setGeometry(114, y, 100, 24);
    nxbMerCopy->setGeometry(218, y, 130, 24);
    nxbMerAuto->setGeometry(352, y, 202, 24);
    nxbHledat = button(u"nxbHledat"_s, u"Hledat"_s, parent);
    nxbHledat->setGeometry(560, y, 70, 24);
    label(u"F11"_s, parent)->setGeometry(634, y + 4, 30, 16);
    lF10 = label(u"F10"_s, parent, u"lF10"_s);
    lF10->setGeometry(634, y + 28, 30, 16);
    nxbZnovuSpocitat = button(u"nxbZnovuSpocitat"_s, u"  znovu ^ spočítat ^"_s, parent);
    nxbZnovuSpocitat->setGeometry(4, y + 28, 160, 24);
    label(u"Tip: Kartami lze listovat pomocí kláves PageUp a PageDown"_s, parent)->setGeometry(170, y + 32, 400, 16);
    connect(nxbMerDel, &QPushButton::clicked, this, &TForm9SpNar::nxbMerDelClick);
    connect(nxbHledat, &QPushButton::clicked, this, &TForm9SpNar::nxbHledatClick);
    connect(nxbZnovuSpocitat, &QPushButton::clicked, this, &TForm9SpNar::nxbZnovuSpocitatClick);

    pmZnovuSpocitat = new QMenu(this);
    pmZnovuSpocitat->setObjectName(u"pmZnovuSpocitat"_s);
    // The tag decides what an entry does. With 0 it is a disabled line of text, 1 recalculates the
    // current item, and 2 or 3 is passed on to RecalcItems as the scope.
    const auto entry = [this](const QString &text, int tag) {
        QAction *action = pmZnovuSpocitat->addAction(text);
        action->setData(tag);
        action->setEnabled(tag > 0);
        if (tag == 1)
            connect(action, &QAction::triggered, this, [this] { StoreItemInterval(false); });
        else if (tag > 1)
            connect(action, &QAction::triggered, this, [this, tag] { RecalcItems(tag); });
    };
    entry(u"ZNOVU SPOČÍTAT DATUM A TYP (R/Zk) PŘÍŠTÍHO MĚŘENÍ:"_s, 0);
    entry(u"     - jen u zobrazeného spotřebiče (1x)"_s, 1);
    // The "(x)" here and in the next entry is the place of a count, which nxbZnovuSpocitatClick
    // fills in each time before the menu opens.
    entry(u"     - u všech spotřebičů právě zobrazených v seznamu (x)"_s, 2);
    entry(u"     - u úplně všech spotřebičů (x)"_s, 3);
    entry(u"POZNÁMKY:"_s, 0);
    entry(u"     - výpočet proběhne vždy jen u posledního měření"_s, 0);
    entry(u"     - vhodné pro tessora vytvořené ve starší verzi programu bez zkoušek"_s, 0);
}

void TForm9SpNar::placeMeasurementHeader()
{
    constexpr int PictureWidth = 16;
    const QHeaderView &sections = *nxdbMer->horizontalHeader();
    const int lineHeight = pHeader->fontMetrics().height();
    // Turns a position in the table's header into one in pHeader: the difference of their left
    // edges plus the table's frame. Both start at 2, so at present the frame alone remains.
    const int offset = nxdbMer->x() - pHeader->x() + nxdbMer->frameWidth();
    const auto left
        = [&](const QString &column) { return offset + sections.sectionPosition(nxdbMer->columnIndex(column)); };
    const auto right = [&](const QString &column) {
        const int index = nxdbMer->columnIndex(column);
        return offset + sections.sectionPosition(index) + sections.sectionSize(index);
    };
    // Two headings share the first line of a group: side by side, the pair centred over it.
    std::map<std::pair<QString, QString>, QList<QLabel *>> titles;
    for (const MeasurementHeading &heading : m_measurementHeadings) {
        // An empty last column means a heading over a single column, so first and last are then
        // the same.
        const QString last = heading.lastColumn.isEmpty() ? heading.firstColumn : heading.lastColumn;
        const int x = left(heading.firstColumn);
        const int width = right(last) - x;
        // Both pictures get the same place, 16 pixels at the right end of the group; i1b starts
        // hidden, so they do not show over each other.
        if (heading.label == i1a || heading.label == i1b) {
            // The picture closes the group of the inspection's own values.
            heading.label->setGeometry(right(last) - PictureWidth, 0, PictureWidth, lineHeight);
        } else if (heading.label == lTessora) {
            // Ends 2 pixels before the picture, so a long text is cut there and does not run under
            // it.
            heading.label->setGeometry(x + HeadingIndent, 0, width - HeadingIndent - PictureWidth - 2, lineHeight);
        } else if (heading.line == 0) {
            // Headings of the first line are gathered by the columns they cover and placed
            // afterwards, once the widths of all texts in a group are known. They keep the order
            // of the list above.
            titles[{ heading.firstColumn, last }].append(heading.label);
        } else {
            heading.label->setGeometry(
                x + HeadingIndent, heading.line * lineHeight, width - HeadingIndent, heading.lines * lineHeight);
        }
    }
    for (const auto &[columns, labels] : titles) {
        const int x = left(columns.first);
        const int width = right(columns.second) - x;
        const int gap = pHeader->fontMetrics().horizontalAdvance(u' ');
        // Starts at minus one gap, because the loop adds a gap after each label and the last one
        // must not count. Labels of 60 and 40 with a gap of 4 give -4 + 64 + 44 = 104.
        int used = -gap;
        for (const QLabel *l : labels)
            used += l->fontMetrics().horizontalAdvance(l->text()) + gap;
        // In a group 150 wide those 104 pixels start 23 in. A pair wider than its group starts at
        // the group's left edge instead of reaching into the column before it.
        int at = x + std::max(0, (width - used) / 2);
        for (QLabel *l : labels) {
            // The width is that of the text at this moment. When a heading such as lTessora2 gets
            // another text, the pair is centred again only by another call.
            const int textWidth = l->fontMetrics().horizontalAdvance(l->text());
            l->setGeometry(at, 0, textWidth + 1, lineHeight);
            at += textWidth + gap;
        }
    }
}

int TForm9SpNar::cMerColumn(int n) const
{
    // n runs from 1 to 4. The lookup uses the column's object name, "cMer1" for the column whose
    // field is "M1", so the result stays right when columns are moved or added.
    return nxdbMer->columnIndex(u"cMer%1"_s.arg(n));
}

QString TForm9SpNar::cMerFormat(int n) const
{
    // The mask is the number format given to the column when it was added, "0.00" at the start. n
    // has to name an existing column, as the index found is used without a further test.
    return nxdbMer->column(cMerColumn(n)).mask;
}
