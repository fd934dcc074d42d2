/*
 * An event filter on the application watches the events that bring text to an editor and acts on
 * those whose editor lies in a marked widget. Text with characters outside the code page is held
 * back: for keys, pastes and input methods the filter inserts the rest itself, then reports the
 * refusal and consumes the event. The first event an editor gets also connects the filter to its
 * change signals, which catch text that came in by another way and take it out afterwards. All
 * state sits in dynamic properties of the widgets, so it goes when they go.
 */
#include "platform/Cp1250InputGuard.h"

#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "platform/StyledMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The first mark is set on the guarded widget, the second on the top-level window that has shown
// its message, the third on each editor whose signals are connected.
constexpr const char *GuardedProperty = "tessoraCp1250Input";
constexpr const char *ToldProperty = "tessoraCp1250InputTold";
constexpr const char *WatchedProperty = "tessoraCp1250InputWatched";

// Characters a document keeps for itself: line and paragraph breaks and the objects of marks.
bool isDocumentOwn(QChar c)
{
    // QTextCursor::selectedText() gives U+2029 for a paragraph break and U+FFFC for an embedded
    // object. Counted as foreign, they would make each new paragraph look like a refused
    // character.
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter;
}

QStringList outsideOfDocumentText(const QString &text)
{
    QString own = text;
    own.removeIf(isDocumentOwn);
    return CharactersOutsideCp1250(own);
}

QString withoutCharacters(QString text, const QStringList &characters)
{
    // The entries are strings, so a character made of two code units (a surrogate pair) goes as a
    // whole. Each remove() takes out every occurrence.
    for (const QString &c : characters)
        text.remove(c);
    return text;
}

// The guarded window the widget lies in, or nothing.
QWidget *guardedRoot(QWidget *widget)
{
    // The search starts at the widget itself and is made anew for each event, so an editor created
    // or moved into the guarded widget later needs no registration. parentWidget() also leads out
    // of a dialog to its parent, so a dialog opened over a guarded widget counts too.
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (w->property(GuardedProperty).toBool())
            return w;
    return nullptr;
}

// The editor an event of this object goes to (a memo's events come to its viewport too).
QWidget *editorOf(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
        || qobject_cast<QPlainTextEdit *>(widget))
        return widget;
    QWidget *parent = widget->parentWidget();
    // The comparison with viewport() keeps out other children of the scroll area.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(parent);
        area && area->viewport() == widget && (qobject_cast<QTextEdit *>(area) || qobject_cast<QPlainTextEdit *>(area)))
        return area;
    return nullptr;
}

bool isReadOnly(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->isReadOnly();
    if (auto *memo = qobject_cast<QTextEdit *>(editor))
        return memo->isReadOnly();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        return memo->isReadOnly();
    // A widget of any other kind counts as read-only, so nothing is inserted into it.
    return true;
}

QTextDocument *documentOf(QWidget *editor)
{
    if (auto *memo = qobject_cast<QTextEdit *>(editor))
        return memo->document();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        return memo->document();
    return nullptr;
}

// A beep, and in the first refusal of the window a word on what was refused.
void refuse(QWidget *editor, const QStringList &characters)
{
    QApplication::beep();
    // The mark is kept on the top-level window, not on the guarded widget: two guarded widgets in
    // one window share a single message.
    QWidget *root = editor->window();
    if (root->property(ToldProperty).toBool())
        return;
    // Set before the message is shown, so a further refusal that arrives meanwhile only beeps.
    root->setProperty(ToldProperty, true);
    QStringList quoted;
    for (const QString &c : characters)
        quoted.append(u"„"_s + c + u"“"_s);
    const bool one = characters.size() == 1;
    ShowMessageBox(u"%1 %2 nelze do tohoto textu vložit: text se ukládá do souboru v kódování Windows-1250, "
                   u"které %3 nezná. Použijte prosím jiný zápis (např. „Ohm“ místo „Ω“ nebo „m2“ místo „m²“)."_s.arg(
                       one ? u"Znak"_s : u"Znaky"_s, quoted.join(u", "_s), one ? u"tento znak"_s : u"tyto znaky"_s),
        mkWarning, mbOK);
}

// Inserts the text at the caret as a paste would.
void insertText(QWidget *editor, const QString &text)
{
    // With nothing left to insert, the selection must stay: QLineEdit::insert() deletes the
    // selected text even when the new text is empty.
    if (text.isEmpty())
        return;
    // StyledMemo is asked for before QTextEdit so that its own insertText() is used and not the
    // plain insert.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->insert(text);
    else if (auto *styled = qobject_cast<StyledMemo *>(editor))
        styled->insertText(text);
    else if (auto *memo = qobject_cast<QTextEdit *>(editor))
        memo->insertPlainText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        memo->insertPlainText(text);
}

// Removes from the document every character the code page cannot hold.
void cleanDocument(QWidget *editor)
{
    QTextDocument *document = documentOf(editor);
    if (!document)
        return;
    // The whole text is examined, not the reported range: this runs after the change, when
    // positions may have shifted.
    const QStringList outside = outsideOfDocumentText(document->toPlainText());
    if (outside.isEmpty())
        return;
    for (const QString &c : outside) {
        // Case matters here. A search that ignored it would, for a Greek mu, also find the micro
        // sign, which Windows-1250 does hold.
        QTextCursor found = document->find(c, 0, QTextDocument::FindCaseSensitively);
        while (!found.isNull()) {
            found.removeSelectedText();
            // After the removal the cursor stands where the character was, so the search goes on
            // from there and finds the second of two adjacent ones ("ΩΩ").
            found = document->find(c, found, QTextDocument::FindCaseSensitively);
        }
    }
    refuse(editor, outside);
}

class Cp1250InputFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the events of all objects in the application, so the types it has no use
        // for leave before any widget is looked up.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::FocusIn:
        case QEvent::Polish:
            break;
        default:
            return false;
        }
        QWidget *editor = editorOf(watched);
        if (!editor || !guardedRoot(editor))
            return false;
        // Done before the read-only test, so an editor that becomes writable later is already
        // connected. Focus and polish events are let through above for this step alone.
        watchChanges(editor);
        if (isReadOnly(editor))
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(editor, static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod: {
            // Only committed text is judged; a composition still in progress has an empty commit
            // string and passes.
            const QString committed = static_cast<QInputMethodEvent *>(event)->commitString();
            const QStringList outside = CharactersOutsideCp1250(committed);
            if (outside.isEmpty())
                return false;
            insertText(editor, withoutCharacters(committed, outside));
            refuse(editor, outside);
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList outside
                = drop->mimeData()->hasText() ? CharactersOutsideCp1250(drop->mimeData()->text()) : QStringList();
            if (outside.isEmpty())
                return false;
            // A drop is refused as a whole: unlike a paste, none of its text is inserted.
            drop->ignore();
            refuse(editor, outside);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static bool keyPress(QWidget *editor, QKeyEvent *key)
    {
        // When the whole clipboard text fits the code page, the editor does its own paste,
        // formatting included. Otherwise the remaining characters are inserted as plain text.
        if (key->matches(QKeySequence::Paste)) {
            const QString pasted = QGuiApplication::clipboard()->text();
            const QStringList outside = CharactersOutsideCp1250(pasted);
            if (outside.isEmpty())
                return false;
            insertText(editor, withoutCharacters(pasted, outside));
            refuse(editor, outside);
            return true;
        }
        const QStringList outside = CharactersOutsideCp1250(key->text());
        if (outside.isEmpty())
            return false;
        // For an ordinary key nothing remains, and insertText() then leaves the editor and its
        // selection alone.
        insertText(editor, withoutCharacters(key->text(), outside));
        refuse(editor, outside);
        return true;
    }

    // Whatever comes in another way (the context menu's paste, a program's insert) is taken out
    // again as soon as it is there.
    static void watchChanges(QWidget *editor)
    {
        // Without this mark each further event would add another connection, and one refusal would
        // be reported several times.
        if (editor->property(WatchedProperty).toBool())
            return;
        editor->setProperty(WatchedProperty, true);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // textEdited() is not emitted by setText(), so the correction below does not call this
            // handler again.
            QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString &text) {
                const QStringList outside = CharactersOutsideCp1250(text);
                if (outside.isEmpty())
                    return;
                const int cursor = line->cursorPosition();
                // Only what was removed before the caret shifts it. In "aΩb" with the caret at 2,
                // the left part "aΩ" shrinks from 2 to 1, so one is removed and the caret goes to
                // 1; setText() alone would leave it at the end.
                const int removed
                    = int(text.left(cursor).size() - withoutCharacters(text.left(cursor), outside).size());
                line->setText(withoutCharacters(text, outside));
                line->setCursorPosition(cursor - removed);
                refuse(line, outside);
            });
            return;
        }
        QTextDocument *document = documentOf(editor);
        if (!document)
            return;
        QObject::connect(document, &QTextDocument::contentsChange, editor,
            [editor = QPointer<QWidget>(editor), document](int position, int, int added) {
                // A pure deletion adds nothing and needs no check. Whether the editor is read-only
                // is asked at each change, as it may differ from when the signal was connected.
                if (added <= 0 || !editor || isReadOnly(editor))
                    return;
                QTextCursor range(document);
                // characterCount() includes the closing paragraph separator, so the last valid
                // position is one less. For "abc" it is 4 and both ends are held to 3 at most,
                // even if the report counts the separator as added.
                range.setPosition(std::min(position, document->characterCount() - 1));
                range.setPosition(std::min(position + added, document->characterCount() - 1), QTextCursor::KeepAnchor);
                if (outsideOfDocumentText(range.selectedText()).isEmpty())
                    return;
                // Not inside the change that is being reported: right after it.
                QTimer::singleShot(0, editor, [editor] { cleanDocument(editor); });
            });
    }
};

} // namespace

void GuardCp1250Input(QWidget *root)
{
    // One filter serves the application and is its child. The QPointer becomes null when the
    // application object goes, so a later call can make a new filter.
    static QPointer<Cp1250InputFilter> filter;
    if (!filter && qApp) {
        filter = new Cp1250InputFilter(qApp);
        qApp->installEventFilter(filter);
    }
    // Set even when no filter could be installed yet; a later call made with an application
    // running installs it, and this mark then takes effect.
    root->setProperty(GuardedProperty, true);
}
