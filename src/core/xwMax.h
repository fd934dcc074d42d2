#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QPointer>
#include <QString>

class DataGrid;
class PropertyList;
class QComboBox;
class QKeyEvent;
class QPlainTextEdit;
class QTextEdit;
class QWidget;
class StyledMemo;

// The input limiter: keeps typed input within the limits of the stored data. The editors of the
// windows' grids, inspectors, memos and combo boxes are handed to the one instance, which refuses
// with a beep a key that would make a text longer than its limit, keeps memos to a number of
// lines, and gives in-place editors of grids the edit colour. A limit of 0 means none.
//
// Limits are kept where the windows keep them: a grid column's tag, a text field's size, and the
// "Tag" property of a memo (its most lines) or a combo box (its most characters). A selection in
// an editor lifts the limit for that key, since typing replaces it.
class TxwMax
{
public:
    // The grids and inspectors of every window hand their in-place editors here from now on.
    TxwMax();
    ~TxwMax();
    TxwMax(const TxwMax &) = delete;
    TxwMax &operator=(const TxwMax &) = delete;

    // The background of hooked in-place editors (0xCAFFFF the Windows way, a light yellow).
    static QColor EditColor();

    // A grid of the window's own cells: the editor gets the edit colour and the limit columnTag
    // (in the title page's supply grid "nxgZdroje" the cell of column 1 in row 2 takes 50).
    // Returns the editor.
    QWidget *HookGridEditor(QAbstractItemView &grid, QWidget *editor, int row, int column, int columnTag);
    // A grid on a table: the edit colour and the column's tag, else the size of its text field,
    // read again at every key.
    QWidget *HookDBGridEditor(DataGrid &grid, QWidget *editor, int column);
    // An inspector on a table: the size of the item's text field, read again at every key.
    void HookDBInspectorEditor(PropertyList &inspector, QWidget *editor, const QString &item);
    // An inspector of plain texts: the limit the window gives the item.
    void HookInspectorEditor(PropertyList &inspector, QWidget *editor, int itemTag);

    // Change of a memo: more lines than its Tag make its font red and show the warning (if any);
    // otherwise the font has the window-text colour and the warning is hidden. Lines are
    // paragraphs, or the wrapped lines of a memo with a print width (SetMemoPrintWidth).
    void LimitMemoLines(QPlainTextEdit &memo, QWidget *warning);
    void LimitDBMemoLines(QPlainTextEdit &memo, QWidget *warning);
    void LimitPlusMemoLines(StyledMemo &memo, QWidget *warning);
    // Key press of a memo: true (the key is dropped, with a beep) for an Enter when the memo
    // already holds its Tag lines or more.
    bool LimitMemoEnter(QPlainTextEdit &memo, const QKeyEvent &key);
    bool LimitDBMemoEnter(QPlainTextEdit &memo, const QKeyEvent &key);
    bool LimitPlusMemoEnter(StyledMemo &memo, const QKeyEvent &key);
    // Key press of a combo box: true (dropped, with a beep) for a typed character but Backspace
    // once the text has its Tag characters and nothing of it is selected.
    bool LimitComboText(QComboBox &combo, const QKeyEvent &key);
    bool LimitDBComboText(QComboBox &combo, const QKeyEvent &key);

    // A memo kept to `lines` lines: its Tag, its change and key events handed to the limiter.
    void LimitMemo(QPlainTextEdit &memo, int lines, QWidget *warning);
    void LimitMemo(StyledMemo &memo, int lines, QWidget *warning);
    // A combo box kept to `length` typed characters; its items and the texts set into it may be
    // longer.
    void LimitCombo(QComboBox &combo, int length);

    // The controls last handed over.
    QAbstractItemView *lastGrid() const { return m_grid; }
    DataGrid *lastDBGrid() const;
    PropertyList *lastInspector() const;
    PropertyList *lastDBInspector() const;

    // Refuses a key: the system beep.
    void Beep();
    // Refused keys so far (each one beeped).
    int beeps() const { return m_beeps; }

private:
    template<typename Memo> void limitLines(Memo &memo, QWidget *warning);
    template<typename Memo> bool limitEnter(Memo &memo, const QKeyEvent &key);

    QPointer<QAbstractItemView> m_grid;
    QPointer<QAbstractItemView> m_dbGrid;
    QPointer<QAbstractItemView> m_inspector;
    QPointer<QAbstractItemView> m_dbInspector;
    int m_beeps = 0;
};

// The one limiter of the run: made at program start before the main window, freed at the end.
extern TxwMax *InputLimiter;

// The "Tag" of a control, 0 when it has none.
int ControlTag(const QObject &control);
void SetControlTag(QObject &control, int tag);

// A memo whose printout wraps its text at this width in pixels (the characters of TextLayouter):
// its line limit counts the lines it shows, a wrapped paragraph taking one for each piece, or the
// lines on paper where they are more.
void SetMemoPrintWidth(QObject &memo, int widthPx);
