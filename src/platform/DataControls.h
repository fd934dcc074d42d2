#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class ClientDataSet;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Makes a line edit take numbers as the program writes them: digits, a leading minus, and with
// decimals one decimal comma (a point typed becomes the comma). Blanks are dropped as they come.
// Other characters (a letter, a second comma) stay as typed, for the field the edit is bound to, or
// the grid cell it edits, to refuse with a message when Enter is pressed or the edit is left.
void UseNumberInput(QLineEdit &edit, bool decimals);

// Data-aware editors: a line edit, a memo, a check box or a combo box that shows one field of a
// dataset's current row and writes what the user changes into it. The link puts the row into
// editing at the first change and posts it when the editor loses the focus (a check box at once);
// moving to another row posts it too. It follows the dataset: another row, a post, a reload show
// the field again. With no row to show the editor is empty and takes no input.
//
// Numbers are typed as the program shows them: an integer field takes digits (blanks between
// them are dropped), a floating-point field a decimal comma, a point counting as one. Text that
// is no number yet leaves the field as it was; left so, it is refused with a message, the editor
// keeps the text and the focus, and the field holds what it held before the typing. A decimal
// number takes at most 15 digits before its comma, an integer 18. Text fields limit the editor to
// their size.
class FieldLink : public QObject
{
    Q_OBJECT

public:
    // Each link belongs to its editor and goes with it.
    static FieldLink *bind(QLineEdit *edit, ClientDataSet *dataSet, const QString &fieldName);
    static FieldLink *bind(QPlainTextEdit *memo, ClientDataSet *dataSet, const QString &fieldName);
    static FieldLink *bind(QCheckBox *box, ClientDataSet *dataSet, const QString &fieldName);
    // An editable box writes its text as it is typed; a box without editing the item chosen.
    static FieldLink *bind(QComboBox *box, ClientDataSet *dataSet, const QString &fieldName);

    // The link of an editor, or nullptr.
    static FieldLink *of(const QWidget *editor);

    ClientDataSet *dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_fieldName; }

    // Shows the field of the current row again.
    void refresh();
    // Posts the row when it is being edited or inserted.
    void post();

signals:
    // The user changed the editor and the field holds the new value (the row is being edited).
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { LineEdit, Memo, CheckBox, ComboBox };

    FieldLink(Kind kind, QWidget *editor, ClientDataSet *dataSet, const QString &fieldName);
    void connectDataSet();
    bool hasRow() const;
    // Writes the text into the field; false when the field cannot take it (left unchanged).
    bool write(const QString &text);
    void writeCheck(bool checked);
    QString fieldText() const;
    void showText(const QString &text);
    void updateEditable();
    // A number editor left with a text the field cannot take: says so and keeps the text.
    bool refusesTyped(Qt::FocusReason reason);

    Kind m_kind;
    QPointer<QWidget> m_editor;
    QPointer<ClientDataSet> m_dataSet;
    QString m_fieldName;
    bool m_showing = false;
    bool m_refusing = false;
    // The field's value when the editor got the focus.
    QVariant m_valueBefore;
};
