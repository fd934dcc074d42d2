/*
 * Edits stored text whose paragraphs carry control characters as style marks, and shows it laid
 * out in fixed columns. The document holds a display form: marks become zero-size objects, runs
 * carry their formatting, and line separators stand where the layouter wraps. Positions therefore
 * come in two kinds, stored and document, and edits translate between them. Changes to the
 * document are noted as a dirty range, which normalize() turns back into correct display form
 * paragraph by paragraph. Each paragraph's user state keeps the styles in force at its start, and
 * m_normalizing keeps the class's own rewrites from being noted as edits.
 */
#include "platform/StyledMemo.h"

#include "platform/Cp1250InputGuard.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextObjectInterface>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

// Draws the invisible characters: they take no room and show nothing, but stay in the text.
class StyledMemoMarks : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &) override { return { 0, 0 }; }
    void drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) override { }
};

namespace {

// The constructor registers the drawing handler under this type and storedLine() recognises marks
// by it, so both must use the same value.
constexpr int MarkObjectType = QTextFormat::UserObject + 17;
// Holds the UTF-16 code of the character an object stands for. In the text itself the object is
// just U+FFFC, so the character could not be restored without this property.
constexpr int MarkCodeProperty = QTextFormat::UserProperty + 17;
// Breaks a paragraph into its display lines; never part of the stored text.
constexpr QChar DisplayBreak = QChar::LineSeparator;
const QColor HighlightBackground(255, 255, 0);

// Characters the editor keeps as invisible objects: the marks, every other control character
// but TAB, and those the document would take for its own structure.
bool isHiddenCharacter(QChar c)
{
    // For example, 0x02 is hidden while TAB (0x09) stays ordinary text, because the layouter and
    // the tab stops deal with it.
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u != u'\t';
    return u == QChar::LineSeparator || u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter
        || u == 0xFDD0 || u == 0xFDD1;
}

// The format must go on a U+FFFC character, as insertDisplayForm() does; storedLine() checks both
// the format and the character before it reads the code back.
QTextCharFormat markFormat(QChar c)
{
    QTextCharFormat format;
    format.setObjectType(MarkObjectType);
    format.setProperty(MarkCodeProperty, int(c.unicode()));
    return format;
}

// Builds a complete format from nothing for each run, so no style leaks in from the text before
// it. Highlight is switched off by leaving the background unset.
QTextCharFormat styleFormat(TextStyles styles)
{
    QTextCharFormat format;
    format.setFontItalic(styles.testFlag(TextStyle::Italic));
    format.setFontWeight(styles.testFlag(TextStyle::Bold) ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(styles.testFlag(TextStyle::Underline));
    if (styles.testFlag(TextStyle::Highlight))
        format.setBackground(HighlightBackground);
    return format;
}

// The stored line of a block: objects back to their characters, display breaks left out.
QString storedLine(const QTextBlock &block)
{
    QString line;
    // The block's length counts its closing separator too, so this is enough room for the whole
    // line.
    line.reserve(block.length());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const bool mark = format.objectType() == MarkObjectType;
        // Qt joins neighbouring characters of equal format into one fragment, so two identical
        // marks in a row arrive together and must be turned back one by one.
        for (QChar c : fragment.text()) {
            // A line separator that belongs to the stored text was put in as an object by
            // insertDisplayForm(), so a bare one is taken for a layout break.
            if (c == DisplayBreak)
                continue;
            if (mark && c == QChar::ObjectReplacementCharacter)
                line += QChar(char16_t(format.intProperty(MarkCodeProperty)));
            else
                line += c;
        }
    }
    return line;
}

// Where the display lines of a paragraph start: after the first, each where TextLayouter begins
// it, past the blanks it drops at the break (they stay at the end of the line before).
QList<qsizetype> displayLineStarts(const QString &paragraph, int columns)
{
    // If "aaa bbb" wraps to "aaa" and "bbb", the first line moves position to 3, the blank is
    // skipped, and the result is the single start 4. A paragraph that fits on one line gives an
    // empty list.
    QList<qsizetype> starts;
    qsizetype position = 0;
    const QStringList wrapped = TextLayouter(columns).wrap(paragraph);
    for (qsizetype i = 0; i < wrapped.size(); ++i) {
        if (i > 0) {
            while (position < paragraph.size() && (paragraph[position] == u' ' || paragraph[position] == u'\t'))
                ++position;
            starts.append(position);
        }
        // The limit keeps position inside the paragraph, so the indexing above and the starts
        // handed out stay in range.
        position = std::min(position + wrapped[i].size(), paragraph.size());
    }
    return starts;
}

// Counts the breaks before upTo, which may lie past the end but must not be negative.
int countBreaks(QStringView text, qsizetype upTo)
{
    return int(std::count(text.begin(), text.begin() + std::min(upTo, text.size()), DisplayBreak));
}

// A hidden mark counts as one character, just as in the stored line. The paragraph's closing line
// break is not counted, so callers that walk over paragraphs add 1 for it.
int blockStoredLength(const QTextBlock &block)
{
    const QString text = block.text();
    return int(text.size()) - countBreaks(text, text.size());
}

// Marks toggle, so the same string switches these styles on where they are off and off where they
// are on. insertText() relies on this in both directions.
QString marksOf(TextStyles styles)
{
    QString marks;
    for (TextStyle style : AllTextStyles)
        if (styles.testFlag(style))
            marks += StyleMark(style);
    return marks;
}

// Inserts a stored line at the cursor in its display form.
void insertDisplayForm(QTextCursor &cursor, const QString &stored, TextStyles entering, int columns)
{
    // The whole stored line goes to the layouter, marks included, so the starts are indexes into
    // the stored string and can be compared with i below.
    const QList<qsizetype> starts = displayLineStarts(stored, columns);
    qsizetype nextStart = 0;
    TextStyles styles = entering;
    QString run;
    const auto flush = [&] {
        // The run is written in the styles held at this moment, so it has to be flushed before
        // styles changes.
        if (!run.isEmpty())
            cursor.insertText(run, styleFormat(styles));
        run.clear();
    };
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // The break goes in front of the character that begins the next display line. A start
        // equal to the line's length is never reached, so dropped blanks at the very end do not
        // open an empty line.
        if (nextStart < starts.size() && starts[nextStart] == i) {
            run += DisplayBreak;
            ++nextStart;
        }
        const QChar c = stored[i];
        if (!isHiddenCharacter(c)) {
            run += c;
            continue;
        }
        // Text collected so far belongs before the mark and in the old styles, so it is written
        // out before the object goes in and the style flips.
        flush();
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), markFormat(c));
        // A hidden character that is no style mark is still kept as an object, but leaves the
        // styles as they are.
        if (const auto style = StyleOfMark(c))
            styles ^= *style;
    }
    flush();
}

// Splits a stored text at CR LF, a lone CR or a lone LF.
QStringList splitParagraphs(const QString &text)
{
    // The text "a\r\nb\rc" gives "a", "b" and "c". An empty text gives one empty line, and a break
    // at the end gives an empty last line, so the result is never an empty list.
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            // The LF of a CR LF pair is skipped here; otherwise the pair would count as two breaks
            // and add an empty paragraph.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    lines.append(current);
    return lines;
}

} // namespace

StyledMemo::StyledMemo(QWidget *parent)
    : QTextEdit(parent), m_columns(TextLayouter::columnsForWidth(DefaultLayoutWidthPx))
{
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    // The breaks come from the layouter alone, so the screen never wraps on its own.
    setLineWrapMode(QTextEdit::NoWrap);

    // A fixed-pitch font of the layouter's 7 pixels a character, whatever the font file gives.
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(u'M');
    // The spacing makes up the difference: if the font's M were 7.2 pixels wide, each character
    // would get -0.2. Without it the columns on screen would drift from those the layouter counts.
    font.setLetterSpacing(QFont::AbsoluteSpacing, TextLayouter::CharWidthPx - advance);
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(TextLayouter::MarginPx);
    setTabStopDistance(TextLayouter::TabColumns * TextLayouter::CharWidthPx);

    // The layout finds the handler by object type when it meets a mark. The memo is the handler's
    // parent, so the handler is deleted with it.
    document()->documentLayout()->registerHandler(MarkObjectType, new StyledMemoMarks(this));
    connect(document(), &QTextDocument::contentsChange, this, &StyledMemo::onContentsChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &StyledMemo::styleStateChanged);
    // Page texts are Windows-1250 files.
    GuardCp1250Input(this);
}

StyledMemo::~StyledMemo() = default;

void StyledMemo::fitWidthToLayout()
{
    // With the bar permanently shown, the room added for it below is really used by it, and the
    // text area keeps its width however long the text is.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFixedWidth(m_columns * TextLayouter::CharWidthPx + 2 * TextLayouter::MarginPx + cursorWidth() + 2 * frameWidth()
        + verticalScrollBar()->sizeHint().width());
}

// Lays the text out again by taking it out in stored form and putting it back, so the selection
// survives although the breaks move. Widths that come to the same number of columns change
// nothing. The widget's own width is set separately, by fitWidthToLayout().
void StyledMemo::setLayoutWidth(int widthPx)
{
    const int columns = TextLayouter::columnsForWidth(widthPx);
    if (columns == m_columns)
        return;
    const StyledMemoSelection text = selectionText();
    m_columns = columns;
    setSelectionText(text);
}

// ---- Stored lines -------------------------------------------------------------------------------

void StyledMemo::setLines(const QStringList &lines)
{
    // The text goes in already in display form, so the change signals it causes must not mark it
    // dirty.
    m_normalizing = true;
    document()->clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    TextStyles styles;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        // The state is the styles entering this paragraph, so it is set before the line's own
        // marks are applied to get the styles for the next one.
        cursor.block().setUserState(int(styles));
        insertDisplayForm(cursor, lines[i], styles, m_columns);
        styles = ApplyStyleMarks(lines[i], styles);
    }
    if (lines.isEmpty())
        cursor.block().setUserState(0);
    cursor.endEditBlock();
    m_normalizing = false;
    // Any earlier dirty range refers to text that is gone. A timer already queued will find -1
    // here, and normalize() returns at once.
    m_dirtyFrom = m_dirtyTo = -1;
    cursor.setPosition(0);
    setTextCursor(cursor);
    emit styleStateChanged();
}

QStringList StyledMemo::lines() const
{
    const QTextDocument *doc = document();
    // An empty block still has length 1 for its separator. A memo with a single empty paragraph
    // thus reads as no lines at all, so setting one empty line reads back as an empty list.
    if (doc->blockCount() == 1 && doc->firstBlock().length() <= 1)
        return {};
    QStringList result;
    result.reserve(doc->blockCount());
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
        result.append(storedLine(block));
    return result;
}

void StyledMemo::clearText()
{
    setLines({});
}

// ---- Positions ----------------------------------------------------------------------------------

qsizetype StyledMemo::storedPosition(int documentPosition) const
{
    // Stored positions count the text as paragraphs joined by one character each. With "aaa " and
    // "bbb" on two display lines, document positions 4 and 5, before and after the break, both map
    // to stored position 4.
    const QTextBlock target = document()->findBlock(documentPosition);
    qsizetype stored = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid() && block != target; block = block.next())
        stored += blockStoredLength(block) + 1;
    // The loop added a line break for the last paragraph too, which has none, so 1 is taken off.
    if (!target.isValid())
        return std::max<qsizetype>(stored - 1, 0);
    const int inBlock = documentPosition - target.position();
    return stored + inBlock - countBreaks(target.text(), inBlock);
}

// Finds the paragraph and the offset in it. For "ab" and "cd", position 2 is the end of the first
// paragraph and 3 the start of the second. Negative positions go to the start, and those past the
// end go to the end of the last paragraph.
StyledMemo::StoredLocation StyledMemo::locateStored(qsizetype storedPosition) const
{
    qsizetype remaining = std::max<qsizetype>(storedPosition, 0);
    QTextBlock block = document()->firstBlock();
    while (true) {
        const int length = blockStoredLength(block);
        if (remaining <= length || !block.next().isValid())
            return { block, std::min<qsizetype>(remaining, length) };
        remaining -= length + 1;
        block = block.next();
    }
}

int StyledMemo::documentPosition(qsizetype storedPosition) const
{
    const StoredLocation location = locateStored(storedPosition);
    // Past as many characters as the offset, display breaks not counted; a position at a break
    // goes after it, to the start of the next display line.
    const QString text = location.block.text();
    // For "aaa ", a break and "bbb", offset 4 passes four characters and then the break as well,
    // which gives 5, the start of the second display line.
    qsizetype seen = 0;
    int i = 0;
    while (i < text.size() && (seen < location.offset || text[i] == DisplayBreak)) {
        if (text[i] != DisplayBreak)
            ++seen;
        ++i;
    }
    return location.block.position() + i;
}

TextStyles StyledMemo::enteringStyles(const QTextBlock &block) const
{
    // Each block remembers the styles in force at its start; a block not yet seen is worked out
    // from the first one that has them.
    if (block.userState() >= 0)
        return TextStyles(block.userState());
    QTextBlock start = block;
    // A block that has no state yet reports -1. The walk back stops at the nearest block with a
    // state, or at the first block, where the text begins with no styles.
    while (start.previous().isValid() && start.userState() < 0)
        start = start.previous();
    TextStyles styles = start.userState() >= 0 ? TextStyles(start.userState()) : TextStyles();
    for (QTextBlock b = start; b.isValid() && b != block; b = b.next())
        styles = ApplyStyleMarks(storedLine(b), styles);
    return styles;
}

TextStyles StyledMemo::stylesAt(qsizetype storedPosition) const
{
    const StoredLocation location = locateStored(storedPosition);
    // Only marks before the position count; one standing right at it has no effect yet. The view
    // points into the temporary string, which lives just until this statement ends.
    return ApplyStyleMarks(
        QStringView(storedLine(location.block)).first(location.offset), enteringStyles(location.block));
}

TextStyles StyledMemo::stylesAtCaret() const
{
    return stylesAt(storedPosition(textCursor().position()));
}

// Takes stored positions. The anchor is set first and the caret is dragged from it, so a selection
// made backwards keeps its direction.
void StyledMemo::applySelection(qsizetype anchor, qsizetype position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(documentPosition(anchor));
    cursor.setPosition(documentPosition(position), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// ---- Keeping the display form right --------------------------------------------------------------

void StyledMemo::onContentsChange(int position, int removed, int added)
{
    if (m_normalizing)
        return;
    if (m_dirtyFrom < 0) {
        m_dirtyFrom = position;
        m_dirtyTo = position + added;
    } else {
        // An end at or behind the edit shifts with it. With a range of 10 to 20, replacing 5
        // characters at 12 by 2 moves the end to 17. The range thus stays in the coordinates of
        // the current document.
        if (m_dirtyTo >= position)
            m_dirtyTo = std::max(m_dirtyTo + added - removed, position);
        m_dirtyFrom = std::min(m_dirtyFrom, position);
        m_dirtyTo = std::max(m_dirtyTo, position + added);
    }
    // The edit paths of the editor put things right at once; this catches any other path.
    if (!m_normalizeQueued) {
        // A single queued call serves all the changes that come before the event loop runs again.
        // If an edit path has normalized by then, the call finds nothing dirty.
        m_normalizeQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_normalizeQueued = false;
            normalize();
        });
    }
}

// The caller must read the stored line first, since the block's contents are removed here. The
// separator is left out of the removal, so the paragraph remains and the block numbers do not
// shift.
void StyledMemo::rebuildBlock(const QTextBlock &block, const QString &stored, TextStyles entering)
{
    QTextCursor cursor(document());
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    insertDisplayForm(cursor, stored, entering, m_columns);
}

void StyledMemo::normalize()
{
    if (m_dirtyFrom < 0 || m_normalizing)
        return;
    m_normalizing = true;
    const QTextCursor view = textCursor();
    // The caret and anchor are remembered as stored positions, because rebuilding can add or
    // remove breaks and so move document positions.
    const qsizetype anchor = storedPosition(view.anchor());
    const qsizetype position = storedPosition(view.position());
    const int scroll = verticalScrollBar()->value();

    QTextDocument *doc = document();
    const int characters = doc->characterCount();
    // The character count includes the final separator, so the last usable position is one less.
    // The clamp covers a range that reaches past the end after text was removed.
    int number = doc->findBlock(std::clamp(m_dirtyFrom, 0, characters - 1)).blockNumber();
    const int lastDirty = doc->findBlock(std::clamp(m_dirtyTo, 0, characters - 1)).blockNumber();
    m_dirtyFrom = m_dirtyTo = -1;

    QTextBlock block = doc->findBlockByNumber(number);
    // The entering styles come from the paragraph before, not from this block's own state, which
    // the edit may have left out of date.
    TextStyles styles = block.previous().isValid()
        ? ApplyStyleMarks(storedLine(block.previous()), enteringStyles(block.previous()))
        : TextStyles();
    QTextCursor edit(doc);
    edit.beginEditBlock();
    // Forward from the change until a paragraph starts in the styles it was shown with: the
    // rest of the text is as it was.
    while (block.isValid()) {
        // Dirty paragraphs are rebuilt in any case. If the edit leaves bold on at their end, the
        // next paragraph, shown with state 0, no longer matches and is rebuilt too, and so on
        // until a state agrees or the text ends.
        const bool dirty = number <= lastDirty;
        if (!dirty && block.userState() == int(styles))
            break;
        const QString stored = storedLine(block);
        rebuildBlock(block, stored, styles);
        // The block is fetched again by number after its contents were replaced; its number still
        // holds because rebuilding neither adds nor removes paragraphs.
        block = doc->findBlockByNumber(number);
        block.setUserState(int(styles));
        styles = ApplyStyleMarks(stored, styles);
        block = block.next();
        ++number;
    }
    edit.endEditBlock();
    m_normalizing = false;

    applySelection(anchor, position);
    // Setting the cursor can scroll the view, so the old scroll value is put back, and the view
    // then moves again only if the caret is out of sight.
    verticalScrollBar()->setValue(scroll);
    ensureCursorVisible();
    // A changed mark can alter the styles at the caret without moving it, so the signal does not
    // depend on a cursor change.
    emit styleStateChanged();
}

// ---- Display lines ------------------------------------------------------------------------------

int StyledMemo::lineCount() const
{
    // A paragraph has one display line more than it has breaks. An empty memo therefore counts as
    // one line, although lines() returns none.
    int count = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        count += countBreaks(text, text.size()) + 1;
    }
    return count;
}

int StyledMemo::caretLine() const
{
    const int position = textCursor().position();
    const QTextBlock target = document()->findBlock(position);
    int line = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid() && block != target; block = block.next()) {
        const QString text = block.text();
        line += countBreaks(text, text.size()) + 1;
    }
    // Lines count from 0. A caret just before a break is still on the upper line, and one just
    // after it is on the lower.
    return line + countBreaks(target.text(), position - target.position());
}

int StyledMemo::caretColumn() const
{
    const int position = textCursor().position();
    const QTextBlock block = document()->findBlock(position);
    const QString before = block.text().first(position - block.position());
    // With no break before the caret, lastIndexOf() gives -1 and the column is counted from the
    // paragraph's start. Hidden marks count as columns although they take no room on screen.
    return int(before.size() - (before.lastIndexOf(DisplayBreak) + 1));
}

StyledMemo::LineSpan StyledMemo::lineSpan(int line) const
{
    int first = 0;
    QTextBlock block = document()->firstBlock();
    while (block.isValid()) {
        const QString text = block.text();
        QList<int> breaks;
        for (int i = 0; i < text.size(); ++i)
            if (text[i] == DisplayBreak)
                breaks.append(i);
        const int count = int(breaks.size()) + 1;
        if (line < first + count || !block.next().isValid()) {
            const int k = std::clamp(line - first, 0, count - 1);
            const int from = k == 0 ? 0 : breaks[k - 1] + 1;
            const int to = k < breaks.size() ? breaks[k] : int(text.size());
            return { block.position() + from, block.position() + to, breaks.isEmpty() };
        }
        first += count;
        block = block.next();
    }
    return {};
}

QString StyledMemo::lineText(int line) const
{
    if (line < 0 || line >= lineCount())
        return {};
    const LineSpan span = lineSpan(line);
    const QTextBlock block = document()->findBlock(span.from);
    const QString text = block.text();
    const int from = span.from - block.position();
    const int to = span.to - block.position();
    // Breaks before the line are taken off, since storedLine() leaves them out. The text returned
    // includes the line's hidden marks and its trailing blanks.
    const qsizetype storedFrom = from - countBreaks(text, from);
    const qsizetype storedTo = to - countBreaks(text, to);
    return storedLine(block).mid(storedFrom, storedTo - storedFrom);
}

void StyledMemo::selectLine(int line)
{
    const LineSpan span = lineSpan(line);
    QTextCursor cursor = textCursor();
    cursor.setPosition(span.from);
    cursor.setPosition(span.to, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void StyledMemo::setCaret(int line, int column)
{
    const LineSpan span = lineSpan(line);
    QTextCursor cursor = textCursor();
    // A column past the end stops at the end of the display line instead of running into the next
    // one.
    cursor.setPosition(std::clamp(span.from + column, span.from, span.to));
    setTextCursor(cursor);
}

void StyledMemo::replaceStoredRange(qsizetype from, qsizetype to, const QStringList &newLines)
{
    QTextCursor cursor = textCursor();
    // Both ends are translated before anything is removed, as removal would make the document
    // positions wrong. The caret is left at the gap, where insertStoredLines() starts.
    cursor.setPosition(documentPosition(from));
    cursor.setPosition(documentPosition(to), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    insertStoredLines(newLines);
}

void StyledMemo::insertStoredLines(const QStringList &lines)
{
    // Plain characters and objects go in as they are; normalize() then gives them their breaks
    // and styles.
    QTextCursor cursor = textCursor();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        // The huge column count keeps the layouter from wrapping, and the empty styles are
        // provisional; both are settled by normalize().
        insertDisplayForm(cursor, lines[i], {}, 1 << 30);
    }
    // The end is kept as a stored position because normalize() moves document positions and brings
    // back the caret it found. The caret then goes behind the inserted text.
    const qsizetype end = storedPosition(cursor.position());
    normalize();
    applySelection(end, end);
}

// Replaces just the characters of one display line. When the line is part of a wrapped paragraph,
// the rest stays joined to the new text and is wrapped anew.
void StyledMemo::replaceLine(int line, const QStringList &newLines)
{
    if (line < 0 || line >= lineCount())
        return;
    const LineSpan span = lineSpan(line);
    replaceStoredRange(storedPosition(span.from), storedPosition(span.to), newLines);
}

void StyledMemo::deleteLine(int line)
{
    if (line < 0 || line >= lineCount())
        return;
    const LineSpan span = lineSpan(line);
    qsizetype from = storedPosition(span.from);
    qsizetype to = storedPosition(span.to);
    if (span.wholeParagraph) {
        const QTextBlock block = document()->findBlock(span.from);
        if (block.next().isValid())
            ++to; // the paragraph's own line break
        else if (block.previous().isValid())
            --from; // the last paragraph takes the break before it
    }
    // A single empty string inserts nothing, but the call still goes through normalize() and
    // places the caret.
    replaceStoredRange(from, to, { QString() });
}

void StyledMemo::insertLine(int line, const QString &text)
{
    // An empty memo already has one empty paragraph, so the text fills it instead of leaving an
    // empty line beside it.
    if (lines().isEmpty()) {
        replaceStoredRange(0, 0, { text });
        return;
    }
    if (line >= lineCount()) {
        const qsizetype end = storedPosition(document()->characterCount() - 1);
        // The empty first entry closes the last paragraph, and the text becomes a new one after
        // it.
        replaceStoredRange(end, end, { QString(), text });
        return;
    }
    const LineSpan span = lineSpan(std::max(line, 0));
    const qsizetype at = storedPosition(span.from);
    // Inside a wrapped paragraph a break is needed on both sides: inserting "X" at the second line
    // of "aaa bbb" gives the paragraphs "aaa ", "X" and "bbb". At a paragraph's start the break
    // after the text is enough.
    const bool paragraphStart = document()->findBlock(span.from).position() == span.from;
    replaceStoredRange(
        at, at, paragraphStart ? QStringList { text, QString() } : QStringList { QString(), text, QString() });
}

// ---- Editing ------------------------------------------------------------------------------------

void StyledMemo::insertText(const QString &storedText)
{
    const QTextCursor cursor = textCursor();
    const qsizetype from = storedPosition(cursor.selectionStart());
    const qsizetype to = storedPosition(cursor.selectionEnd());
    const TextStyles before = stylesAt(from);
    const TextStyles after = stylesAt(to);
    // The text starts with every style off, as it was stored, and the text after it goes on in
    // the styles it had.
    const QString wrapped = marksOf(before) + storedText + marksOf(ApplyStyleMarks(storedText) ^ after);
    replaceStoredRange(from, to, splitParagraphs(wrapped));
}

StyledMemoSelection StyledMemo::selectionText() const
{
    const QTextCursor cursor = textCursor();
    StyledMemoSelection result;
    // A paragraph break counts as one character here, which matches storedPosition(), so the
    // selection values index straight into this text. The selection is given from its lower end,
    // without its direction.
    result.text = lines().join(u'\n');
    result.selStart = storedPosition(cursor.selectionStart());
    result.selLength = storedPosition(cursor.selectionEnd()) - result.selStart;
    return result;
}

void StyledMemo::setSelectionText(const StyledMemoSelection &text)
{
    const int scroll = verticalScrollBar()->value();
    setLines(text.text.split(u'\n'));
    const qsizetype size = text.text.size();
    // An operation may have shortened the text, so both ends are limited to it, and the end never
    // comes before the start.
    const qsizetype start = std::clamp<qsizetype>(text.selStart, 0, size);
    const qsizetype end = std::clamp<qsizetype>(text.selStart + text.selLength, start, size);
    applySelection(start, end);
    verticalScrollBar()->setValue(scroll);
    emit styleStateChanged();
}

bool StyledMemo::applyOperation(const TextOperation &operation)
{
    // The operation works on a copy, so when it returns false the memo keeps its text, caret and
    // scroll position.
    StyledMemoSelection text = selectionText();
    if (!operation(text))
        return false;
    setSelectionText(text);
    return true;
}

// ---- Events -------------------------------------------------------------------------------------

void StyledMemo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Windows reports AltGr as Ctrl+Alt, so with Alt held the key is treated as typing and can
    // still produce accented letters.
    const bool control
        = event->modifiers().testFlag(Qt::ControlModifier) && !event->modifiers().testFlag(Qt::AltModifier);
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(char16_t(u'A' + (key - Qt::Key_A)));
        // When the handler declines the letter, the key goes on to the ordinary handling, so
        // shortcuts such as Ctrl+C keep working.
        if (!isReadOnly() && m_styleKeyHandler
            && applyOperation([&](StyledMemoSelection &text) { return m_styleKeyHandler(text, letter); })) {
            event->accept();
            return;
        }
        // No undo and no redo: the text would go back to states the marks no longer match.
        if (key == Qt::Key_Z || key == Qt::Key_Y) {
            event->accept();
            return;
        }
    }
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Every line break is a new paragraph; a soft break would be lost on saving.
        cursor.insertBlock();
        setTextCursor(cursor);
        normalize();
        event->accept();
        return;
    }
    // Backspace and Delete step over a display break: it is not a character of the text.
    if (!cursor.hasSelection()) {
        // With the caret before "bbb" in a wrapped "aaa bbb", it first moves to before the break,
        // and the base class then deletes the blank. Deleting the break itself would achieve
        // nothing, since normalize() would put it back.
        if (key == Qt::Key_Backspace && cursor.position() > 0
            && document()->characterAt(cursor.position() - 1) == DisplayBreak) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            setTextCursor(cursor);
        } else if (key == Qt::Key_Delete && document()->characterAt(cursor.position()) == DisplayBreak) {
            cursor.movePosition(QTextCursor::NextCharacter);
            setTextCursor(cursor);
        }
    }
    QTextEdit::keyPressEvent(event);
    normalize();
}

void StyledMemo::inputMethodEvent(QInputMethodEvent *event)
{
    // Text committed by an input method does not come through keyPressEvent(), so its breaks and
    // styles are put right here.
    QTextEdit::inputMethodEvent(event);
    normalize();
}

void StyledMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void StyledMemo::dropEvent(QDropEvent *event)
{
    QTextEdit::dropEvent(event);
    normalize();
}

QMimeData *StyledMemo::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype from = storedPosition(cursor.selectionStart());
    const qsizetype to = storedPosition(cursor.selectionEnd());
    // The selection is cut out before the line breaks become CR LF, because stored positions count
    // a break as one character. Display breaks are not copied, but hidden marks are, as their real
    // characters.
    const QString selected = lines().join(u'\n').mid(from, to - from);
    auto *data = new QMimeData;
    data->setText(QString(selected).replace(u'\n', u"\r\n"_s));
    return data;
}

bool StyledMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void StyledMemo::insertFromMimeData(const QMimeData *source)
{
    if (!isReadOnly() && source->hasText())
        insertText(source->text());
}

#include "StyledMemo.moc"
