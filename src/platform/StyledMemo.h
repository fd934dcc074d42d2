#pragma once

#include "platform/TextLayouter.h"

#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>

class QMimeData;

// The text of the editor as stored lines joined by "\n", with the selection in positions of that
// text (marks and line breaks count one each; the caret stands at the end of the selection).
struct StyledMemoSelection
{
    QString text;
    qsizetype selStart = 0;
    qsizetype selLength = 0;
};

// A styled-text editor for texts that keep their styles as toggle marks inside the lines (the
// marks of TextLayouter.h). It shows the styles (italic, bold, highlight, underline; the fourth
// mark shows nothing) and hands back exactly the lines it was given, whatever control bytes,
// unbalanced marks or long lines they hold.
//
// Each stored line is one paragraph. The screen breaks a paragraph into display lines at the
// points TextLayouter gives for the layout width, so the lines on the screen are those of the
// print; the display-line operations below work on them. Inside, every mark and every other
// control character is an invisible object of no width that remembers its code, and the display
// breaks are line separators of the document that lines() leaves out.
//
// Keys: the editor has no undo, so Ctrl+Z is free for the highlight key. Ctrl with a letter goes
// to the style-key handler the window installs (the program's shared style operations); with
// none, or on a read-only editor, such keys do nothing special.
class StyledMemo : public QTextEdit
{
    Q_OBJECT

public:
    // Width in pixels a page text is laid out at on the text pages and in their print.
    static constexpr int DefaultLayoutWidthPx = 616;

    explicit StyledMemo(QWidget *parent = nullptr);
    ~StyledMemo() override;

    // The width the paragraphs are broken at (the characters of TextLayouter::columnsForWidth).
    void setLayoutWidth(int widthPx);
    int layoutColumns() const { return m_columns; }
    // Makes the editor exactly as wide as its lines need to show whole: their characters, the
    // margins, the frame and a vertical scroll bar that is always there, so the width does not
    // change with the length of the text.
    void fitWidthToLayout();

    // ---- Stored lines ---------------------------------------------------------------------------

    // Replaces the text; the caret goes to the start.
    void setLines(const QStringList &lines);
    // The lines as stored, marks included: setLines(x).lines() == x for any x whose lines hold
    // no LF. An empty editor has no lines.
    QStringList lines() const;
    void clearText();

    // ---- Display lines --------------------------------------------------------------------------

    int lineCount() const;
    // The display line that holds the caret, and the caret's column in it (marks count one).
    int caretLine() const;
    int caretColumn() const;
    // The stored characters of a display line, marks included, with the blanks at its break.
    QString lineText(int line) const;
    // Selects the characters of a display line (not its line break).
    void selectLine(int line);
    // Puts the caret on a display line at a column (clamped to the line).
    void setCaret(int line, int column);
    // Replaces the characters of a display line by the lines given, joined by line breaks.
    void replaceLine(int line, const QStringList &newLines);
    // Removes a display line: a whole paragraph with its line break, else its characters.
    void deleteLine(int line);
    // Puts a new paragraph with the text before a display line (at the end for lineCount()).
    void insertLine(int line, const QString &text);

    // ---- Editing --------------------------------------------------------------------------------

    // Inserts a stored text (CR LF, CR or LF end its lines) at the caret, replacing the selection.
    // It keeps its own styles, and the text after it keeps its: marks are added on both sides as
    // needed. The caret ends after it.
    void insertText(const QString &storedText);
    // The styles in force at the caret.
    TextStyles stylesAtCaret() const;
    // The whole text with the selection, for the shared style operations, and back.
    StyledMemoSelection selectionText() const;
    void setSelectionText(const StyledMemoSelection &text);
    // Runs an operation on the whole text and its selection (the shared style operations) and
    // shows the result when the operation says the text changed; returns that answer.
    using TextOperation = std::function<bool(StyledMemoSelection &text)>;
    bool applyOperation(const TextOperation &operation);

    // Ctrl with a letter: the handler gets the text and the letter (upper case) and returns true
    // when the letter was a style key.
    using StyleKeyHandler = std::function<bool(StyledMemoSelection &text, QChar letter)>;
    void setStyleKeyHandler(StyleKeyHandler handler) { m_styleKeyHandler = std::move(handler); }

signals:
    // The caret moved or the text changed: the styles at the caret may be others now.
    void styleStateChanged();
    // After a double click has been handled (the word under the mouse selected).
    void doubleClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void onContentsChange(int position, int removed, int added);
    // Puts the display breaks and the style formats of the changed paragraphs right again.
    void normalize();
    void rebuildBlock(const QTextBlock &block, const QString &stored, TextStyles entering);
    void insertStoredLines(const QStringList &lines);
    void replaceStoredRange(qsizetype from, qsizetype to, const QStringList &newLines);

    qsizetype storedPosition(int documentPosition) const;
    int documentPosition(qsizetype storedPosition) const;
    struct LineSpan
    {
        int from = 0; // document positions
        int to = 0;
        bool wholeParagraph = false;
    };
    LineSpan lineSpan(int line) const;
    void applySelection(qsizetype anchor, qsizetype position);

    struct StoredLocation
    {
        QTextBlock block;
        qsizetype offset = 0; // in the block's stored line
    };
    StoredLocation locateStored(qsizetype storedPosition) const;
    TextStyles stylesAt(qsizetype storedPosition) const;
    TextStyles enteringStyles(const QTextBlock &block) const;

    StyleKeyHandler m_styleKeyHandler;
    int m_columns;
    int m_dirtyFrom = -1;
    int m_dirtyTo = -1;
    bool m_normalizing = false;
    bool m_normalizeQueued = false;
};
