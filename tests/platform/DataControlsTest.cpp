#include "platform/DataControls.h"
#include "platform/SpinEdit.h"

#include "platform/ClientDataSet.h"
#include "platform/VirtualKeys.h"

#include "support/TessoraTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// A table of two rows and editors bound to its fields in one window.
class DataControlsTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        table.addFieldDef(u"Nazev"_s, FieldType::Text, 8);
        table.addFieldDef(u"Popis"_s, FieldType::Memo);
        table.addFieldDef(u"Pocet"_s, FieldType::Integer);
        table.addFieldDef(u"Odpor"_s, FieldType::Float);
        table.addFieldDef(u"Zavada"_s, FieldType::Boolean);
        table.addFieldDef(u"Jednotka"_s, FieldType::Text, 5);
        table.CreateDataSet();
        for (const QString &name : { u"RH1"_s, u"RS2"_s }) {
            table.Append();
            table.FieldByName(u"Nazev"_s).setAsString(name);
            table.FieldByName(u"Popis"_s).setAsString(name + u"\r\nřádek 2"_s);
            table.FieldByName(u"Pocet"_s).setAsInteger(3);
            table.FieldByName(u"Zavada"_s).setAsBoolean(name == u"RS2"_s);
            table.Post();
        }
        table.First();

        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        name = new QLineEdit(window.get());
        memo = new QPlainTextEdit(window.get());
        count = new QLineEdit(window.get());
        resistance = new QLineEdit(window.get());
        defect = new QCheckBox(window.get());
        unit = new QComboBox(window.get());
        unit->setEditable(true);
        unit->addItems({ QString(), u"Ohm"_s, u"M Ohm"_s });
        for (QWidget *editor : std::initializer_list<QWidget *> { name, memo, count, resistance, defect, unit })
            layout->addWidget(editor);
        FieldLink::bind(name, &table, u"Nazev"_s);
        FieldLink::bind(memo, &table, u"Popis"_s);
        FieldLink::bind(count, &table, u"Pocet"_s);
        UseNumberInput(*resistance, true);
        FieldLink::bind(resistance, &table, u"Odpor"_s);
        FieldLink::bind(defect, &table, u"Zavada"_s);
        FieldLink::bind(unit, &table, u"Jednotka"_s);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    ClientDataSet table;
    std::unique_ptr<QWidget> window;
    QLineEdit *name = nullptr;
    QPlainTextEdit *memo = nullptr;
    QLineEdit *count = nullptr;
    QLineEdit *resistance = nullptr;
    QCheckBox *defect = nullptr;
    QComboBox *unit = nullptr;
};

} // namespace

TEST(VirtualKeysTest, QtKeysMapToTheirWindowsCodes)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    const Case cases[] = {
        { Qt::Key_A, Qt::NoModifier, 65 },
        { Qt::Key_Z, Qt::ShiftModifier, 90 },
        { Qt::Key_0, Qt::NoModifier, 48 },
        { Qt::Key_7, Qt::KeypadModifier, 103 },
        { Qt::Key_Plus, Qt::KeypadModifier, 107 },
        { Qt::Key_Comma, Qt::KeypadModifier, 110 },
        { Qt::Key_Slash, Qt::KeypadModifier, 111 },
        { Qt::Key_F1, Qt::NoModifier, 112 },
        { Qt::Key_F11, Qt::NoModifier, 122 },
        { Qt::Key_F12, Qt::NoModifier, 123 },
        { Qt::Key_Space, Qt::NoModifier, 32 },
        { Qt::Key_Return, Qt::NoModifier, 13 },
        { Qt::Key_Enter, Qt::KeypadModifier, 13 },
        { Qt::Key_Eacute, Qt::NoModifier, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VirtualKeyCode(c.key, c.modifiers), c.code);
    }
}

TEST(VirtualKeysTest, LettersAndTheNumberPadButNoFunctionKeys)
{
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsLetterOrNumpadKey(code), (code >= 65 && code <= 90) || (code >= 96 && code <= 111));
    }
    EXPECT_FALSE(IsLetterOrNumpadKey(VirtualKeyCode(Qt::Key_F5, Qt::NoModifier)));
    EXPECT_TRUE(IsLetterOrNumpadKey(VirtualKeyCode(Qt::Key_5, Qt::KeypadModifier)));
    EXPECT_FALSE(IsLetterOrNumpadKey(VirtualKeyCode(Qt::Key_5, Qt::NoModifier)));
}

TEST_F(DataControlsTest, EditorsShowTheCurrentRowAndFollowTheCursor)
{
    EXPECT_EQ(name->text(), u"RH1"_s);
    EXPECT_EQ(memo->toPlainText(), u"RH1\nřádek 2"_s);
    EXPECT_EQ(count->text(), u"3"_s);
    EXPECT_EQ(resistance->text(), QString());
    EXPECT_FALSE(defect->isChecked());
    EXPECT_EQ(name->maxLength(), 8);
    EXPECT_EQ(unit->lineEdit()->maxLength(), 5);
    table.Next();
    EXPECT_EQ(name->text(), u"RS2"_s);
    EXPECT_TRUE(defect->isChecked());

    // With no row there is nothing to show and nothing to type into.
    table.EmptyDataSet();
    EXPECT_EQ(name->text(), QString());
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_FALSE(defect->isEnabled());
    typeText(name, u"x"_s);
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(DataControlsTest, TypingEditsTheRowAndLeavingPostsIt)
{
    name->setFocus();
    name->selectAll();
    typeText(name, u"Hlavní rozvaděč"_s);
    // The field keeps what fits into it; the editor takes no more either.
    EXPECT_EQ(name->text(), u"Hlavní r"_s);
    EXPECT_EQ(table.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(table.FieldByName(u"Nazev"_s).asString(), u"Hlavní r"_s);
    memo->setFocus();
    EXPECT_EQ(table.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(table.visibleRow(0).text(u"Nazev"_s), u"Hlavní r"_s);

    memo->moveCursor(QTextCursor::End);
    typeText(memo, u"!"_s);
    defect->setFocus();
    EXPECT_EQ(table.visibleRow(0).text(u"Popis"_s), u"RH1\r\nřádek 2!"_s);

    // A check box posts at once.
    defect->click();
    EXPECT_EQ(table.state(), ClientDataSet::State::Browse);
    EXPECT_TRUE(table.visibleRow(0).boolean(u"Zavada"_s));

    // An item picked from the box goes in and is posted.
    unit->setFocus();
    unit->activated(1);
    emit unit->textActivated(u"Ohm"_s);
    EXPECT_EQ(table.visibleRow(0).text(u"Jednotka"_s), u"Ohm"_s);
}

// A number too large for its field (one a double does not hold digit for digit), typed into its
// editor, is not written while it is typed nor when the editor is left: a message says how large it may be, the text
// stays for correction and the field holds what it held.
TEST_F(DataControlsTest, ANumberTooLargeForItsFieldIsRefusedWithAMessage)
{
    struct Case
    {
        QLineEdit *edit;
        QString typed;
        QString message;
    };
    const double resistanceBefore = table.FieldByName(u"Odpor"_s).asFloat();
    const Case cases[] = {
        { resistance, u"1234567890123456"_s, u"Příliš velké číslo. Zadejte číslo s nejvýše 15 číslicemi"_s },
        { count, u"9999999999999999999"_s, u"Příliš velké číslo. Zadejte celé číslo s nejvýše 18"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QLineEdit *edit = c.edit;
        edit->setFocus();
        edit->selectAll();
        typeText(edit, c.typed);
        dialogs().expectMessage(c.message, mrOk);
        name->setFocus();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(edit->text(), c.typed);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(table.FieldByName(u"Odpor"_s).asFloat(), resistanceBefore);
        EXPECT_EQ(table.FieldByName(u"Pocet"_s).asInteger(), 3);
        edit->setText(QString());
        name->setFocus();
        QCoreApplication::processEvents();
        table.Cancel();
    }
}

TEST_F(DataControlsTest, NumbersTakeACommaOrAPointAndNothingElse)
{
    struct Case
    {
        QString typed;
        QString shown;
        QString stored; // as the field's text; empty for null
    };
    const Case cases[] = {
        { u"0,35"_s, u"0,35"_s, u"0,35"_s },
        { u"0.35"_s, u"0,35"_s, u"0,35"_s },
        { u"12 5.5"_s, u"125,5"_s, u"125,5"_s },
        { u"-2"_s, u"-2"_s, u"-2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        resistance->setFocus();
        resistance->selectAll();
        QTest::keyClick(resistance, Qt::Key_Backspace);
        QTest::keyClicks(resistance, c.typed);
        EXPECT_EQ(resistance->text(), c.shown);
        name->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(table.visibleRow(0).text(u"Odpor"_s), c.stored);
    }

    // An integer field without a validator keeps what it had for text that is no number; left,
    // its editor says so and keeps the text and the focus for correction.
    count->setFocus();
    count->selectAll();
    typeText(count, u"x2"_s);
    dialogs().expectMessage(u"Neplatné číslo. Zadejte celé číslo"_s, mrOk);
    name->setFocus();
    QTest::qWait(1);
    QCoreApplication::processEvents();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(table.visibleRow(0).text(u"Pocet"_s), u"3"_s);
    EXPECT_EQ(count->text(), u"x2"_s);
    EXPECT_TRUE(count->hasFocus());
    count->setFocus();
    count->selectAll();
    typeText(count, u"1 2"_s);
    name->setFocus();
    EXPECT_EQ(table.visibleRow(0).text(u"Pocet"_s), u"12"_s);
}

// Letters or a second comma typed into a number edit stay as typed and are not written; leaving the
// edit says once what may be typed, however many such keys were typed, and keeps the text and the
// focus for correction, and the field holds what it held before the typing. A number typed over it
// then is taken without a word.
TEST_F(DataControlsTest, ANumberEditRefusesWhatIsNoNumberOnceWhenLeft)
{
    table.Edit();
    table.FieldByName(u"Odpor"_s).setAsFloat(0.5);
    table.Post();
    for (const QString &typed : { u"abc"_s, u"1,2,3"_s, u"2x5"_s }) {
        SCOPED_TRACE(typed.toStdString());
        resistance->setFocus();
        resistance->selectAll();
        QTest::keyClicks(resistance, typed);
        EXPECT_EQ(resistance->text(), typed);
        dialogs().expectMessage(u"Neplatné číslo. Zadejte číslo, desetinná místa za desetinnou čárkou"_s, mrOk);
        name->setFocus();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(resistance->text(), typed);
        EXPECT_TRUE(resistance->hasFocus());
        EXPECT_EQ(table.visibleRow(0).text(u"Odpor"_s), u"0,5"_s);
    }
    resistance->selectAll();
    QTest::keyClicks(resistance, u"2.5"_s);
    name->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(table.visibleRow(0).text(u"Odpor"_s), u"2,5"_s);
}

// A number typed into a spin box beyond what it holds is refused with a message when it is
// entered or left: the box keeps the typed text and the focus, and no value is taken; a number
// that fits typed over it is taken.
TEST_F(DataControlsTest, ASpinBoxRefusesANumberBeyondItsRange)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *beside = new QLineEdit(&page);
    auto *spin = new SpinEdit(&page);
    layout->addWidget(beside);
    layout->addWidget(spin);
    spin->setRange(0, 999);
    spin->setSuffix(u" x"_s);
    spin->setValue(4);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    int changes = 0;
    QObject::connect(spin, &QSpinBox::valueChanged, &page, [&changes] { ++changes; });

    const QString typed = u"999999999999"_s;
    const std::function<void()> leaves[] = {
        [&] { QTest::keyClick(spin, Qt::Key_Return); },
        [&] { beside->setFocus(Qt::TabFocusReason); },
    };
    for (const auto &leave : leaves) {
        spin->setFocus(Qt::TabFocusReason);
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        EXPECT_EQ(spin->text(), typed + u" x"_s);
        dialogs().expectMessage(u"Příliš velké číslo. Zadejte celé číslo s nejvýše 3 číslicemi."_s, mrOk);
        leave();
        QCoreApplication::processEvents();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(spin->text(), typed + u" x"_s);
        EXPECT_TRUE(spin->hasFocus());
        EXPECT_EQ(spin->value(), 4);
        EXPECT_EQ(changes, 0);
    }

    spin->selectAll();
    QTest::keyClicks(spin, u"12"_s);
    beside->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(spin->value(), 12);
    EXPECT_EQ(spin->text(), u"12 x"_s);
}
