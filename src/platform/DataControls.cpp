/*
 * Each link ties an editor to one field in both directions: signals of the dataset lead to
 * refresh(), which shows the field, and changes by the user lead to write() or writeCheck(), which
 * put the row into editing and set the field. Posting is a separate step, taken when the focus
 * leaves, when a combo box item is chosen or when a check box is clicked. valueOfText() decides
 * for the validator, the display, the writing and the refusal alike whether a typed text is a
 * value, so they agree on what is still unfinished. The dataset and the editor are held by weak
 * pointers and tested before use.
 */
#include "platform/DataControls.h"

#include "platform/CellComboBox.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/EntryRefusals.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTimer>
#include <QValidator>
#include <QVariant>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr char LinkProperty[] = "tessoraFieldLink";

bool isEditing(const ClientDataSet &dataSet)
{
    // An inserted row counts as being edited: it too takes values without a call of Edit() and
    // waits for a post.
    return dataSet.state() == ClientDataSet::State::Edit || dataSet.state() == ClientDataSet::State::Insert;
}

// The value a typed text gives a field of the type; no value when the text is no such value.
// An empty text (or only blanks) is the null value.
bool isNumberType(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Float || type == FieldType::Currency;
}

// The text of a number as a field reads it: without blanks, a point as the decimal comma.
QString numberText(FieldType type, QString text)
{
    text.remove(u' ');
    // For an integer the point stays, so "1.5" is judged as it was typed and is not turned into
    // "1,5".
    if (type != FieldType::Integer)
        text.replace(u'.', u',');
    return text;
}

// There are three outcomes: nullopt for a text that is no value, an optional holding a null
// QVariant for an empty number, and otherwise the value. For an integer "1 250" gives 1250, "-"
// gives nullopt and "" gives null. Callers therefore test the optional, not the QVariant in it.
std::optional<QVariant> valueOfText(FieldType type, QString text)
{
    switch (type) {
    case FieldType::Integer: {
        text.remove(u' ');
        if (text.isEmpty())
            return QVariant();
        // Eighteen digits always fit a 64-bit integer, so toLongLong() below cannot overflow; a
        // nineteenth digit makes the text no value.
        static const QRegularExpression integer(u"^-?\\d{1,18}$"_s);
        if (!integer.match(text).hasMatch())
            return std::nullopt;
        return QVariant(text.toLongLong());
    }
    case FieldType::Float:
    case FieldType::Currency: {
        text.remove(u' ');
        text.replace(u'.', u',');
        if (text.isEmpty())
            return QVariant();
        const std::optional<double> number = TryStrToFloat(text);
        // A number the field cannot show as typed ("1e30") is none either.
        if (!number || !NumberTextRefusal(type, text).isEmpty())
            return std::nullopt;
        return QVariant(*number);
    }
    default:
        // Other types take the text unparsed, blanks included.
        return QVariant(text);
    }
}

// Digits, a leading minus and (with decimals) one comma; blanks and a decimal point are put right
// as they come. Any other text is kept as typed: the field it is typed for refuses it with a
// message when the entry ends, as a grid's number cell does, rather than dropping keys unseen.
class NumberInputValidator : public QValidator
{
public:
    NumberInputValidator(bool decimals, QObject *parent) : QValidator(parent), m_decimals(decimals) { }

    // The result is never Invalid, because QLineEdit discards a key that leads to Invalid.
    // Intermediate keeps the text while holding back returnPressed() and editingFinished().
    State validate(QString &input, int &position) const override
    {
        const qsizetype before = input.size();
        input.remove(u' ');
        if (m_decimals)
            input.replace(u'.', u',');
        // The caret moves back by the number of blanks removed: "1 2" with the caret at 3 becomes
        // "12" with the caret at 2. Replacing the point does not change the length.
        position = std::max(0, position - int(before - input.size()));
        static const QRegularExpression whole(u"^-?\\d*$"_s);
        static const QRegularExpression decimal(u"^-?\\d*,?\\d*$"_s);
        if (!(m_decimals ? decimal : whole).match(input).hasMatch())
            return Intermediate;
        // The pattern also lets through unfinished texts such as "-", which are no value yet and
        // stay Intermediate. An empty text is the null value and so Acceptable.
        return valueOfText(m_decimals ? FieldType::Float : FieldType::Integer, input) ? Acceptable : Intermediate;
    }

private:
    bool m_decimals;
};

} // namespace

void UseNumberInput(QLineEdit &edit, bool decimals)
{
    // QLineEdit does not own its validator, so the edit is made its parent. A second call replaces
    // the validator in use; the earlier one lives on until the edit goes.
    edit.setValidator(new NumberInputValidator(decimals, &edit));
}

FieldLink::FieldLink(Kind kind, QWidget *editor, ClientDataSet *dataSet, const QString &fieldName)
    : QObject(editor), m_kind(kind), m_editor(editor), m_dataSet(dataSet), m_fieldName(fieldName)
{
    // The editor is the link's parent, so the pointer kept in the property lasts as long as the
    // link's owner. It is stored as a QObject pointer, and of() casts it back.
    editor->setProperty(LinkProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    editor->installEventFilter(this);
    connectDataSet();
}

FieldLink *FieldLink::bind(QLineEdit *edit, ClientDataSet *dataSet, const QString &fieldName)
{
    auto *link = new FieldLink(Kind::LineEdit, edit, dataSet, fieldName);
    const int field = dataSet->fieldIndex(fieldName);
    // Only text fields with a declared size limit the input; an unknown field name gives a
    // negative index and must not reach fieldDefs().
    if (field >= 0 && dataSet->fieldDefs()[field].type == FieldType::Text && dataSet->fieldDefs()[field].size > 0)
        edit->setMaxLength(dataSet->fieldDefs()[field].size);
    // textEdited() reports only the user's edits, so the setText() made by showText() is not
    // written back to the field.
    connect(edit, &QLineEdit::textEdited, link, [link](const QString &text) { link->write(text); });
    link->refresh();
    return link;
}

FieldLink *FieldLink::bind(QPlainTextEdit *memo, ClientDataSet *dataSet, const QString &fieldName)
{
    auto *link = new FieldLink(Kind::Memo, memo, dataSet, fieldName);
    // A memo has only textChanged(), which also fires when showText() fills it. Without the test
    // of m_showing, merely showing a row would put it into editing. The field holds CR LF line
    // ends, the memo LF.
    connect(memo, &QPlainTextEdit::textChanged, link, [link, memo] {
        if (!link->m_showing)
            link->write(memo->toPlainText().replace(u'\n', u"\r\n"_s));
    });
    link->refresh();
    return link;
}

FieldLink *FieldLink::bind(QCheckBox *box, ClientDataSet *dataSet, const QString &fieldName)
{
    auto *link = new FieldLink(Kind::CheckBox, box, dataSet, fieldName);
    // clicked() is not emitted by setChecked(), so refresh() does not write the field.
    connect(box, &QCheckBox::clicked, link, &FieldLink::writeCheck);
    link->refresh();
    return link;
}

FieldLink *FieldLink::bind(QComboBox *box, ClientDataSet *dataSet, const QString &fieldName)
{
    auto *link = new FieldLink(Kind::ComboBox, box, dataSet, fieldName);
    // What is typed is stored as typed: no completion into an item, nor an item's letter case.
    if (box->isEditable())
        KeepTypedText(*box);
    // Only an editable box has a line edit. It is a widget of its own, so it needs its own event
    // filter to have a loss of focus noticed there.
    if (QLineEdit *edit = box->lineEdit()) {
        const int field = dataSet->fieldIndex(fieldName);
        if (field >= 0 && dataSet->fieldDefs()[field].type == FieldType::Text && dataSet->fieldDefs()[field].size > 0)
            edit->setMaxLength(dataSet->fieldDefs()[field].size);
        edit->installEventFilter(link);
        connect(edit, &QLineEdit::textEdited, link, [link](const QString &text) { link->write(text); });
    }
    // Choosing an item is a finished entry and is posted at once, while typed text waits until the
    // focus leaves. If the field did not take the text, nothing is posted.
    connect(box, &QComboBox::textActivated, link, [link](const QString &text) {
        if (link->write(text))
            link->post();
    });
    link->refresh();
    return link;
}

FieldLink *FieldLink::of(const QWidget *editor)
{
    return editor ? qobject_cast<FieldLink *>(editor->property(LinkProperty).value<QObject *>()) : nullptr;
}

void FieldLink::connectDataSet()
{
    if (!m_dataSet)
        return;
    // One action can raise several of these signals. Repeated calls do no harm, since showText()
    // changes an editor only when its text differs.
    connect(m_dataSet, &ClientDataSet::currentChanged, this, &FieldLink::refresh);
    connect(m_dataSet, &ClientDataSet::afterScroll, this, &FieldLink::refresh);
    connect(m_dataSet, &ClientDataSet::afterPost, this, &FieldLink::refresh);
    connect(m_dataSet, &ClientDataSet::rowsReset, this, &FieldLink::refresh);
    connect(m_dataSet, &ClientDataSet::rowChanged, this, [this](int position) {
        if (m_dataSet && position == m_dataSet->currentPosition())
            refresh();
    });
}

bool FieldLink::hasRow() const
{
    if (!m_dataSet || !m_dataSet->active() || m_dataSet->fieldIndex(m_fieldName) < 0)
        return false;
    // The editing state is asked first, so a new row counts even while the dataset is otherwise
    // empty. An unknown field name counts as no row, which keeps the methods that ask here from
    // looking it up.
    return isEditing(*m_dataSet) || (!m_dataSet->IsEmpty() && m_dataSet->currentPosition() >= 0);
}

QString FieldLink::fieldText() const
{
    if (!hasRow())
        return {};
    Field field = m_dataSet->FieldByName(m_fieldName);
    QString text = field.asString();
    // The line ends must match those of toPlainText(); otherwise showText() would find a
    // difference each time and reset the memo's caret and undo history.
    if (m_kind == Kind::Memo)
        text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

void FieldLink::refresh()
{
    if (!m_editor)
        return;
    updateEditable();
    if (m_kind == Kind::CheckBox) {
        bool checked = false;
        if (hasRow()) {
            const Field field = m_dataSet->FieldByName(m_fieldName);
            // Null shows as unchecked, and any number other than zero as checked.
            checked = !field.isNull() && field.asInteger() != 0;
        }
        static_cast<QCheckBox *>(m_editor.data())->setChecked(checked);
        return;
    }
    showText(fieldText());
}

void FieldLink::showText(const QString &text)
{
    // The flag is restored on every way out, including the early return below.
    QScopedValueRollback guard(m_showing, true);
    switch (m_kind) {
    case Kind::LineEdit: {
        auto *edit = static_cast<QLineEdit *>(m_editor.data());
        // A number still being typed ("1,") stays while its editor has the focus.
        const int field = m_dataSet ? m_dataSet->fieldIndex(m_fieldName) : -1;
        // Each accepted key changes the dataset, whose signals lead back here. With "-" in a
        // focused number edit there is no value yet, so the stored text must not replace it.
        if (edit->hasFocus() && field >= 0) {
            const std::optional<QVariant> typed = valueOfText(m_dataSet->fieldDefs()[field].type, edit->text());
            if (!typed)
                return;
        }
        // setText() would move the caret to the end, so an equal text is left alone.
        if (edit->text() != text)
            edit->setText(text);
        break;
    }
    case Kind::Memo: {
        auto *memo = static_cast<QPlainTextEdit *>(m_editor.data());
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
        break;
    }
    case Kind::ComboBox: {
        auto *box = static_cast<QComboBox *>(m_editor.data());
        // A text that is no item gives -1. Setting the index also changes the text of an editable
        // box, so that text has to be set afterwards.
        const int item = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly);
        if (box->currentIndex() != item)
            box->setCurrentIndex(item);
        if (box->isEditable() && box->currentText() != text)
            box->setEditText(text);
        break;
    }
    case Kind::CheckBox:
        break;
    }
}

void FieldLink::updateEditable()
{
    const bool row = hasRow();
    switch (m_kind) {
    case Kind::LineEdit:
        // Line edits and memos become read-only, so their text can still be selected and copied;
        // check boxes and combo boxes have no such mode and are disabled.
        static_cast<QLineEdit *>(m_editor.data())->setReadOnly(!row);
        break;
    case Kind::Memo:
        static_cast<QPlainTextEdit *>(m_editor.data())->setReadOnly(!row);
        break;
    case Kind::CheckBox:
    case Kind::ComboBox:
        m_editor->setEnabled(row);
        break;
    }
}

bool FieldLink::write(const QString &text)
{
    if (!hasRow())
        return false;
    const int field = m_dataSet->fieldIndex(m_fieldName);
    // The text is parsed before Edit() is called, so an unfinished number does not put the row
    // into editing.
    const std::optional<QVariant> value = valueOfText(m_dataSet->fieldDefs()[field].type, text);
    if (!value)
        return false;
    try {
        if (!isEditing(*m_dataSet))
            m_dataSet->Edit();
        m_dataSet->fieldAt(field).setValue(*value);
    } catch (const TessoraError &) {
        // No message here: this runs at each key. The caller only learns that the field did not
        // take the text.
        return false;
    }
    emit edited();
    return true;
}

void FieldLink::writeCheck(bool checked)
{
    if (!hasRow()) {
        // The click has already flipped the box, so it is set back to what the dataset shows.
        refresh();
        return;
    }
    try {
        if (!isEditing(*m_dataSet))
            m_dataSet->Edit();
        Field field = m_dataSet->FieldByName(m_fieldName);
        if (field.type() == FieldType::Boolean)
            field.setAsBoolean(checked);
        else
            field.setAsInteger(checked ? 1 : 0);
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
        return;
    }
    emit edited();
    post();
}

void FieldLink::post()
{
    if (!m_dataSet || !isEditing(*m_dataSet))
        return;
    try {
        // The state was tested above, so callers may ask for a post at any time. An error is shown
        // and goes no further, as this runs from event handlers and slots.
        m_dataSet->Post();
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// True tells eventFilter() to leave the row unposted and the typed text in place. Only number
// fields are examined.
bool FieldLink::refusesTyped(Qt::FocusReason reason)
{
    const int field = m_dataSet ? m_dataSet->fieldIndex(m_fieldName) : -1;
    if (field < 0 || !isNumberType(m_dataSet->fieldDefs()[field].type))
        return false;
    const FieldType type = m_dataSet->fieldDefs()[field].type;
    const QString text = static_cast<QLineEdit *>(m_editor.data())->text();
    if (valueOfText(type, text))
        return false;
    // The focus gone to a message box or another window comes back to the text as typed.
    if (m_refusing || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return true;
    // The more specific reason comes first, the general one only when there is none.
    QString message = NumberTextRefusal(type, numberText(type, text));
    if (message.isEmpty())
        message = BadNumberMessage(type != FieldType::Integer);
    {
        const QScopedValueRollback refusing(m_refusing, true);
        ShowRefusal(message);
    }
    // What was written while it was typed goes: the field holds what it held before.
    if (hasRow() && isEditing(*m_dataSet)) {
        // In a field holding 5, typing "12x" wrote 1 and then 12 before the "x" made it no number.
        // Without this step a later post would store the 12.
        try {
            m_dataSet->fieldAt(field).setValue(m_valueBefore);
        } catch (const TessoraError &) {
        }
    }
    // The focus is still moving while this runs, so it is taken back from the event loop. The
    // editor may be gone by then, hence the test.
    QTimer::singleShot(0, m_editor, [editor = m_editor] {
        if (editor)
            editor->setFocus(Qt::OtherFocusReason);
    });
    return true;
}

bool FieldLink::eventFilter(QObject *watched, QEvent *event)
{
    if (m_kind == Kind::LineEdit && watched == m_editor) {
        // Not taken while a refusal is being shown, so a return of the focus in that time does not
        // replace the value to restore.
        if (event->type() == QEvent::FocusIn && !m_refusing && hasRow())
            m_valueBefore = m_dataSet->FieldByName(m_fieldName).value();
        // A number the field cannot take is refused: nothing is posted, the typed text stays.
        if (event->type() == QEvent::FocusOut && refusesTyped(static_cast<QFocusEvent *>(event)->reason()))
            return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        post();
        // What was left half-typed shows the stored value again.
        if (m_kind == Kind::LineEdit && watched == m_editor)
            QMetaObject::invokeMethod(this, &FieldLink::refresh, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
