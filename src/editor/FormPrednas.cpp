/*
 * Runs a modal editor for a preset list: the caller's lines go into a memo, can be restored to
 * their defaults or sorted, and come back only when saved. ShowPresetEditorWindow drives it:
 * SetupPresetEditor fits the window to the title and the memo, setLines fills it, and lines reads
 * the result after mrOk. The list's own file is not written here; the caller receives the lines.
 * The preset code, kept as a property of the restore button, decides where defaults come from,
 * which buttons work and whether the layout is checked.
 */
#include "editor/FormPrednas.h"

#include "core/AppGlobals.h"
#include "core/TextHelpers.h"
#include "editor/PresetLists.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

TFormPrednas *FormPrednas = nullptr;

namespace {

// The window is 18 pixels wider than the memo, 9 on each side; SetupPresetEditor keeps these
// margins when it widens both.
constexpr int ClientWidth = 226;
constexpr int ClientHeight = 392;
constexpr int BaseMemoWidth = 208;
// The memo takes the room of the tip when the tip is hidden.
constexpr int TipHeight = 14;

// An item of the hidden list box: ascending, without regard to case, in the Czech collation the
// technicians read their lists in.
class CollatedItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;

    // sortItems orders by this operator, so the Czech order takes effect only for items of this
    // class.
    bool operator<(const QListWidgetItem &other) const override { return collator().compare(text(), other.text()) < 0; }

private:
    static const QCollator &collator()
    {
        // Built at first use and then shared, since a sort asks for it at each comparison.
        static const QCollator czech = [] {
            QCollator c(QLocale(QLocale::Czech, QLocale::CzechRepublic));
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        return czech;
    }
};

QPushButton *button(const QString &name, const QString &caption, const QRect &geometry, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a dialog, push buttons are auto-default, and Enter could press one of them.
    b->setAutoDefault(false);
    b->setGeometry(geometry);
    return b;
}

} // namespace

TFormPrednas::TFormPrednas(QWidget *parent) : QDialog(parent)
{
    FormPrednas = this;
    setObjectName(u"FormPrednas"_s);
    setWindowTitle(u"Přednastavení"_s);
    setFixedSize(ClientWidth, ClientHeight);

    cb = new QComboBox(this);
    cb->setObjectName(u"cb"_s);
    // The combo box only displays the title, its single item.
    cb->setEnabled(false);
    cb->setGeometry(9, 8, BaseMemoWidth, 22);

    m = new QPlainTextEdit(this);
    m->setObjectName(u"m"_s);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setGeometry(9, 36, BaseMemoWidth, 300);

    lTip = new QLabel(u"Tip: \"=\" automaticky vložit do nových akcí"_s, this);
    lTip->setObjectName(u"lTip"_s);
    lTip->setTextFormat(Qt::PlainText);
    lTip->setWordWrap(true);
    lTip->setGeometry(9, 338, BaseMemoWidth, TipHeight);

    nxbZpet = button(u"nxbZpet"_s, u"ZPĚT"_s, { 9, 360, 44, 24 }, this);
    nxbObnovit = button(u"nxbObnovit"_s, u"původní"_s, { 56, 360, 55, 24 }, this);
    nxbSort = button(u"nxbSort"_s, u"seřadit"_s, { 114, 360, 50, 24 }, this);
    nxbUlozit = button(u"nxbUlozit"_s, u"ULOŽIT"_s, { 167, 360, 50, 24 }, this);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormPrednas::reject);
    connect(nxbObnovit, &QPushButton::clicked, this, &TFormPrednas::nxbObnovitClick);
    connect(nxbSort, &QPushButton::clicked, this, &TFormPrednas::nxbSortClick);
    connect(nxbUlozit, &QPushButton::clicked, this, &TFormPrednas::nxbUlozitClick);

    lb = new QListWidget(this);
    lb->setObjectName(u"lb"_s);
    lb->hide();

    FormCreate();
}

TFormPrednas::~TFormPrednas()
{
    if (FormPrednas == this)
        FormPrednas = nullptr;
}

void TFormPrednas::FormCreate()
{
    DefaultItems.clear();
}

// Call it once per window: the title box, the memo and the save button grow from their current
// sizes, so a second call would widen them again.
void TFormPrednas::SetupPresetEditor(
    const QString &caption, int memoWidth, bool tipShown, int presetCode, const QString &defaultItems, bool sortAllowed)
{
    cb->clear();
    cb->addItem(caption);
    const int d = memoWidth - BaseMemoWidth;
    // The title shows whole: one longer than the memo makes the window wider than the memo.
    QStyleOptionComboBox option;
    option.initFrom(cb);
    option.currentText = caption;
    // Measured before the box is resized; its coming growth by d is therefore taken off in the
    // next step.
    const int field = cb->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, cb).width();
    // With a title 300 pixels wide, a text field of 180 and d = 50, the growth is 300 + 4 - 180 -
    // 50 = 74. The window becomes 350 wide, the title box 332 and the memo 258.
    const int titleGrowth = std::max(0, cb->fontMetrics().horizontalAdvance(caption) + 4 - field - d);
    setFixedSize(ClientWidth + d + titleGrowth, ClientHeight);
    cb->resize(cb->width() + d + titleGrowth, cb->height());
    // Has to come before the tip is measured, because the tip wraps at the memo's new width.
    m->resize(m->width() + d, m->height());
    nxbUlozit->resize(nxbUlozit->width() + d, nxbUlozit->height());
    lTip->setVisible(tipShown);
    // The tip is as wide as the memo, on two lines where the memo is narrower than the tip: the
    // memo gives up the room of the second line. Without the tip the memo takes its place.
    const int tipHeight = tipShown ? lTip->heightForWidth(m->width()) : 0;
    // A tip of 14 leaves the memo at 300, one of 28 cuts it to 286, and a hidden tip gives 314.
    // Memo and tip thus share the same space above the buttons.
    m->resize(m->width(), m->height() + TipHeight - tipHeight);
    lTip->setGeometry(m->x(), m->geometry().bottom() + 3, m->width(), tipHeight);
    nxbObnovit->setProperty("Tag", presetCode);
    DefaultItems = defaultItems;
    nxbSort->setEnabled(sortAllowed);
    if (presetCode == DescriptionBlocksPresetCode) {
        // The blocks line up their texts by blanks.
        QFont fixed(u"Liberation Mono"_s);
        fixed.setStyleHint(QFont::Monospace);
        m->setFont(fixed);
        // Sorting single lines would tear the blocks apart, so this overrides sortAllowed.
        nxbSort->setEnabled(false);
        nxbObnovit->setEnabled(false);
    }
}

int TFormPrednas::presetCode() const
{
    // Gives 0 until SetupPresetEditor has stored a code.
    return nxbObnovit->property("Tag").toInt();
}

QStringList TFormPrednas::lines() const
{
    // The raw text keeps what a list file may hold (a no-break space stays one).
    QString text = m->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    if (text.isEmpty())
        return {};
    // A closing line end makes no extra line: "a", "b" and a final line end split into three
    // parts, and the empty last one is dropped. This mirrors setLines, so a list ending in an
    // empty line survives the round trip.
    QStringList result = text.split(u'\n');
    if (text.endsWith(u'\n'))
        result.removeLast();
    return result;
}

void TFormPrednas::setLines(const QStringList &lines)
{
    QString text = lines.join(u'\n');
    // An empty last line needs the line end that closes it.
    if (!lines.isEmpty() && lines.back().isEmpty())
        text += u'\n';
    m->setPlainText(text);
}

void TFormPrednas::showEvent(QShowEvent *event)
{
    // The button state is settled on showing, because the code and the defaults arrive only after
    // construction.
    QDialog::showEvent(event);
    FormActivate();
}

void TFormPrednas::FormActivate()
{
    // An own list without defaults has nothing to restore.
    if (presetCode() == OwnListPresetCode && DefaultItems.isEmpty())
        nxbObnovit->setEnabled(false);
}

void TFormPrednas::reject()
{
    // Escape and the window's close button also end up in reject, so each way of leaving without
    // saving gives mrCancel.
    done(mrCancel);
}

void TFormPrednas::nxbObnovitClick()
{
    // An empty editor has nothing to lose and is refilled without asking; otherwise any answer but
    // yes keeps the text.
    if (!lines().isEmpty()
        && ShowMessageBox(u"Opravdu si přejete přejete obnovit původní nabídku od výrobce?"_s, mkConfirmation,
               mbYes | mbNo | mbCancel)
            != mrYes)
        return;
    const int code = presetCode();
    // From this code on, the defaults are the ones the caller passed in; lower codes get theirs
    // through the scratch file.
    if (code >= OwnListPresetCode) {
        setLines(DefaultItemLines(DefaultItems));
        return;
    }
    QString error;
    if (!WriteDefaultPresetFile(code, true, &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    const QString scratch = Globals.DataDir + u"temp.ini"_s;
    // If reading throws, setLines is not reached and the editor keeps its text. The scratch file
    // is removed after either outcome.
    try {
        setLines(ReadListFile(scratch));
    } catch (const TessoraError &failure) {
        ShowMessageBox(failure.message(), mkError, mbOK);
    }
    QFile::remove(scratch);
}

void TFormPrednas::nxbSortClick()
{
    lb->clear();
    // The lines go in unsorted and are sorted once, when all are there.
    lb->setSortingEnabled(false);
    for (const QString &line : lines())
        lb->addItem(new CollatedItem(line));
    lb->sortItems(Qt::AscendingOrder);
    QStringList sorted;
    for (int row = 0; row < lb->count(); ++row)
        sorted << lb->item(row)->text();
    setLines(sorted);
}

void TFormPrednas::nxbUlozitClick()
{
    // Description blocks must have the expected layout before they can be saved. On a failed check
    // done is not called, so the window stays open with the text as typed.
    if (presetCode() == DescriptionBlocksPresetCode && !IsDescriptionBlockLayout(lines())) {
        setResult(mrNone);
        ShowMessageBox(u"Chybný formát.\r\nText je nutné zadat ve tvaru:  \r\n\r\n-\r\nřádek 1\r\nřádek 2\r\nřádek "
                       u"3\r\n-\r\nřádek 1\r\nřádek 2\r\nřádek 3\r\n-\r\natd."_s,
            mkInformation, mbOK);
        return;
    }
    done(mrOk);
}

bool ShowPresetEditorWindow(const PresetEditorRequest &request, QStringList &lines)
{
    auto form = std::make_unique<TFormPrednas>(DialogParent());
    // The opener owns the editor too; should it go away while the editor runs, it takes the
    // editor with it.
    const QPointer<TFormPrednas> alive(form.get());
    form->SetupPresetEditor(request.title, request.memoWidth, request.tipVisible, request.presetCode,
        request.defaultItems, request.sortingAllowed);
    form->setLines(lines);
    const int result = ShowModal(*form);
    // The opener has already deleted the editor, so the unique_ptr must let go without deleting it
    // again. The result is then dropped and the caller's lines stay as they were.
    if (!alive) {
        (void)form.release();
        return false;
    }
    if (result != mrOk)
        return false;
    lines = form->lines();
    return true;
}

void InstallPresetEditor()
{
    // Callers reach the editor through this function pointer and need not know the dialog class.
    PresetEditor = ShowPresetEditorWindow;
}
