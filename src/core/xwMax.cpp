#include "core/xwMax.h"

#include "core/EditColor.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/PropertyList.h"
#include "platform/StyledMemo.h"
#include "platform/TextLayouter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

TxwMax *InputLimiter = nullptr;

namespace {

constexpr char TagProperty[] = "Tag";
constexpr char PrintWidthProperty[] = "PrintWidth";

// The filters outlive no limiter: they ask for the one of the run when a key comes.
void beepOnce()
{
    if (InputLimiter)
        InputLimiter->Beep();
}

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// A key that would add a character to the text (not a move, a deletion or a shortcut).
bool addsCharacter(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Backspace || isEnter(key))
        return false;
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
}

QLineEdit *lineEditOf(QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit();
    return nullptr;
}

// Whether a key typed into the edit goes beyond the limit.
bool overLimit(const QLineEdit &edit, int limit, const QKeyEvent &key)
{
    return limit > 0 && !edit.hasSelectedText() && addsCharacter(key) && edit.text().size() >= limit;
}

// The key filter the hooks put on an in-place editor; the limit is asked at every key. An
// editable combo box has the focus itself and hands the keys to its line edit directly, past any
// filter of the edit: its keys are watched on the combo box too.
class KeyLimit : public QObject
{
public:
    KeyLimit(QWidget &editor, QLineEdit &edit, std::function<int()> limit, std::function<void()> beep)
        : QObject(&edit), m_edit(edit), m_limit(std::move(limit)), m_beep(std::move(beep))
    {
        edit.installEventFilter(this);
        if (&editor != &edit)
            editor.installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !overLimit(m_edit, m_limit(), *static_cast<QKeyEvent *>(event)))
            return false;
        m_beep();
        return true;
    }

private:
    QLineEdit &m_edit;
    std::function<int()> m_limit;
    std::function<void()> m_beep;
};

// Hands the key presses of a memo or a combo box to the limiter.
class KeyForward : public QObject
{
public:
    KeyForward(QObject &target, std::function<bool(const QKeyEvent &)> handler)
        : QObject(&target), m_handler(std::move(handler))
    {
        target.installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && m_handler(*static_cast<QKeyEvent *>(event));
    }

private:
    std::function<bool(const QKeyEvent &)> m_handler;
};

void setBackground(QWidget &editor, const QColor &colour)
{
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, colour);
    editor.setPalette(palette);
    editor.setAutoFillBackground(true);
    if (QLineEdit *edit = lineEditOf(&editor); edit && edit != &editor)
        edit->setPalette(palette);
}

int textFieldSize(const ClientDataSet *dataSet, const QString &fieldName)
{
    if (!dataSet)
        return 0;
    const int field = dataSet->fieldIndex(fieldName);
    if (field < 0)
        return 0;
    const FieldDef &def = dataSet->fieldDefs()[field];
    return def.type == FieldType::Text ? def.size : 0;
}

// The lines a memo shows: a paragraph that wraps at the memo's width takes a line for every piece
// of it.
int shownLineCount(const QPlainTextEdit &memo)
{
    const QTextDocument &document = *memo.document();
    if (memo.lineWrapMode() == QPlainTextEdit::NoWrap)
        return document.blockCount();
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Lays the block out at the memo's width when it has not been yet.
        layout->blockBoundingRect(block);
        lines += std::max(1, block.lineCount());
    }
    return lines;
}

// The lines the printout breaks the text into at the memo's print width; the line break that
// ends the text starts no line there.
int printedLineCount(const QPlainTextEdit &memo, int printWidth)
{
    QStringList lines = TextLayouter::forWidth(printWidth).wrap(memo.toPlainText());
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return int(lines.size());
}

// The lines a memo's limit counts. A memo whose printout wraps its text counts the lines it shows,
// and those of the printout where that has more: the screen's font and the printout's fixed
// characters break a paragraph at different places, and counting both nothing goes off the paper
// unwarned. A memo printed a paragraph a row counts its paragraphs.
int limitedLineCount(const QPlainTextEdit &memo)
{
    const int printWidth = memo.property(PrintWidthProperty).toInt();
    if (printWidth <= 0)
        return memo.document()->blockCount();
    return std::max(shownLineCount(memo), printedLineCount(memo, printWidth));
}

int limitedLineCount(const QTextEdit &memo)
{
    return memo.document()->blockCount();
}

} // namespace

int ControlTag(const QObject &control)
{
    return control.property(TagProperty).toInt();
}

void SetControlTag(QObject &control, int tag)
{
    control.setProperty(TagProperty, tag);
}

void SetMemoPrintWidth(QObject &memo, int widthPx)
{
    memo.setProperty(PrintWidthProperty, widthPx);
}

TxwMax::TxwMax()
{
    DataGrid::editorHook = [](DataGrid &grid, QWidget *editor, int column) {
        if (InputLimiter)
            InputLimiter->HookDBGridEditor(grid, editor, column);
    };
    PropertyList::editorHook = [](PropertyList &inspector, QWidget *editor, const QString &item) {
        if (InputLimiter && inspector.dataSet())
            InputLimiter->HookDBInspectorEditor(inspector, editor, item);
    };
}

TxwMax::~TxwMax()
{
    DataGrid::editorHook = nullptr;
    PropertyList::editorHook = nullptr;
    if (InputLimiter == this)
        InputLimiter = nullptr;
}

QColor TxwMax::EditColor()
{
    return ::EditColor();
}

DataGrid *TxwMax::lastDBGrid() const
{
    return qobject_cast<DataGrid *>(m_dbGrid.data());
}

PropertyList *TxwMax::lastInspector() const
{
    return qobject_cast<PropertyList *>(m_inspector.data());
}

PropertyList *TxwMax::lastDBInspector() const
{
    return qobject_cast<PropertyList *>(m_dbInspector.data());
}

void TxwMax::Beep()
{
    ++m_beeps;
    QApplication::beep();
}

QWidget *TxwMax::HookGridEditor(QAbstractItemView &grid, QWidget *editor, int row, int column, int columnTag)
{
    if (!editor)
        return nullptr;
    setBackground(*editor, EditColor());
    const int tag = grid.objectName() == u"nxgZdroje"_s && column == 1 && row == 2 ? 50 : columnTag;
    SetControlTag(*editor, tag);
    m_grid = &grid;
    if (QLineEdit *edit = lineEditOf(editor)) {
        // A pasted text is cut at the limit too; an item picked from a list is taken whole.
        if (edit == editor)
            edit->setMaxLength(tag > 0 ? tag : 32767);
        QPointer<QWidget> owner(editor);
        new KeyLimit(
            *editor, *edit, [owner] { return owner ? ControlTag(*owner) : 0; }, beepOnce);
    }
    return editor;
}

QWidget *TxwMax::HookDBGridEditor(DataGrid &grid, QWidget *editor, int column)
{
    if (!editor)
        return nullptr;
    setBackground(*editor, EditColor());
    m_dbGrid = &grid;
    if (QLineEdit *edit = lineEditOf(editor)) {
        QPointer<DataGrid> owner(&grid);
        new KeyLimit(
            *editor, *edit,
            [owner, column] {
                if (!owner || column < 0 || column >= owner->columnCount())
                    return 0;
                const DataGridColumn &c = owner->column(column);
                return c.tag > 0 ? c.tag : textFieldSize(owner->dataSet(), c.fieldName);
            },
            beepOnce);
    }
    return editor;
}

void TxwMax::HookDBInspectorEditor(PropertyList &inspector, QWidget *editor, const QString &item)
{
    m_dbInspector = &inspector;
    if (QLineEdit *edit = lineEditOf(editor)) {
        QPointer<PropertyList> owner(&inspector);
        new KeyLimit(
            *editor, *edit, [owner, item] { return owner ? owner->maxLength(item) : 0; }, beepOnce);
    }
}

void TxwMax::HookInspectorEditor(PropertyList &inspector, QWidget *editor, int itemTag)
{
    m_inspector = &inspector;
    if (QLineEdit *edit = lineEditOf(editor))
        new KeyLimit(
            *editor, *edit, [itemTag] { return itemTag; }, beepOnce);
}

template<typename Memo> void TxwMax::limitLines(Memo &memo, QWidget *warning)
{
    const int limit = ControlTag(memo);
    if (limit == 0)
        return;
    const bool over = limitedLineCount(memo) > limit;
    QPalette palette = memo.palette();
    palette.setColor(QPalette::Text, over ? QColor(Qt::red) : QApplication::palette(&memo).color(QPalette::WindowText));
    memo.setPalette(palette);
    if (warning)
        warning->setVisible(over);
}

template<typename Memo> bool TxwMax::limitEnter(Memo &memo, const QKeyEvent &key)
{
    const int limit = ControlTag(memo);
    if (!isEnter(key) || limit == 0 || limitedLineCount(memo) < limit)
        return false;
    Beep();
    return true;
}

void TxwMax::LimitMemoLines(QPlainTextEdit &memo, QWidget *warning)
{
    limitLines(memo, warning);
}

void TxwMax::LimitDBMemoLines(QPlainTextEdit &memo, QWidget *warning)
{
    limitLines(memo, warning);
}

void TxwMax::LimitPlusMemoLines(StyledMemo &memo, QWidget *warning)
{
    limitLines<QTextEdit>(memo, warning);
}

bool TxwMax::LimitMemoEnter(QPlainTextEdit &memo, const QKeyEvent &key)
{
    return limitEnter(memo, key);
}

bool TxwMax::LimitDBMemoEnter(QPlainTextEdit &memo, const QKeyEvent &key)
{
    return limitEnter(memo, key);
}

bool TxwMax::LimitPlusMemoEnter(StyledMemo &memo, const QKeyEvent &key)
{
    return limitEnter<QTextEdit>(memo, key);
}

bool TxwMax::LimitComboText(QComboBox &combo, const QKeyEvent &key)
{
    const QLineEdit *edit = combo.lineEdit();
    if (!edit || !overLimit(*edit, ControlTag(combo), key))
        return false;
    Beep();
    return true;
}

bool TxwMax::LimitDBComboText(QComboBox &combo, const QKeyEvent &key)
{
    return LimitComboText(combo, key);
}

void TxwMax::LimitMemo(QPlainTextEdit &memo, int lines, QWidget *warning)
{
    SetControlTag(memo, lines);
    QObject::connect(&memo, &QPlainTextEdit::textChanged, &memo, [&memo, warning = QPointer<QWidget>(warning)] {
        if (InputLimiter)
            InputLimiter->LimitMemoLines(memo, warning);
    });
    new KeyForward(
        memo, [&memo](const QKeyEvent &key) { return InputLimiter && InputLimiter->LimitMemoEnter(memo, key); });
}

void TxwMax::LimitMemo(StyledMemo &memo, int lines, QWidget *warning)
{
    SetControlTag(memo, lines);
    QObject::connect(&memo, &QTextEdit::textChanged, &memo, [&memo, warning = QPointer<QWidget>(warning)] {
        if (InputLimiter)
            InputLimiter->LimitPlusMemoLines(memo, warning);
    });
    new KeyForward(
        memo, [&memo](const QKeyEvent &key) { return InputLimiter && InputLimiter->LimitPlusMemoEnter(memo, key); });
}

void TxwMax::LimitCombo(QComboBox &combo, int length)
{
    SetControlTag(combo, length);
    // Only typing is limited: an item picked from the list or a stored text is taken whole (a
    // maximum length on the edit would cut those as well). The combo box has the focus and hands
    // the keys to its edit past the edit's filters.
    if (QLineEdit *edit = combo.lineEdit()) {
        const auto limit
            = [&combo](const QKeyEvent &key) { return InputLimiter && InputLimiter->LimitComboText(combo, key); };
        new KeyForward(*edit, limit);
        new KeyForward(combo, limit);
    }
}
