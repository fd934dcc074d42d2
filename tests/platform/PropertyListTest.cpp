/*
 * Drives a PropertyList with simulated keys and checks both what it shows and what reaches the
 * dataset behind it. The fixture binds four items in two groups to a two-row ClientDataSet;
 * typeInto then opens an editor, types and confirms, after which the tests compare the field, the
 * shown text and the dataset's state. Qt warnings are collected from SetUp to TearDown, and one of
 * them is enough to fail a test. The last test works on a list without a dataset, whose items keep
 * their own texts.
 */
#include "platform/PropertyList.h"
#include "platform/ClientDataSet.h"

#include "support/TessoraTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of the fixture.
// SetUp empties it, so a message counts against one test only.
QStringList capturedWarnings;

// Keeps warnings and worse and drops debug and info messages. Nothing is passed on to the previous
// handler, so the texts first appear in the failure message of TearDown.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings.append(message);
}

// Types the text into the widget key by key, as a keyboard with Czech letters would; QTest's own
// keyClicks knows only the keys of a plain Latin keyboard.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The letter travels in the event's text, which is what a line edit inserts; the key code
        // is left unknown because no key constant is needed for it. sendEvent delivers before it
        // returns, so events on the stack are enough.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace

// A technician editor in small: two groups over a table of technicians.
class PropertyListTest : public TessoraTest
{
protected:
    // The order counts: the message handler is in place before the widget exists, so warnings from
    // building it are caught, and the rows are posted before the list is bound, so it starts on a
    // complete dataset.
    void SetUp() override
    {
        TessoraTest::SetUp();
        capturedWarnings.clear();
        m_previousHandler = qInstallMessageHandler(captureWarnings);
        // The size of 12 is what the edit test relies on to see a long name cut.
        ds.addFieldDef(u"Jmeno"_s, FieldType::Text, 12);
        ds.addFieldDef(u"Firma"_s, FieldType::Text, 30);
        ds.addFieldDef(u"Ulice"_s, FieldType::Text, 30);
        ds.addFieldDef(u"PSC"_s, FieldType::Integer);
        ds.CreateDataSet();
        addTechnician(u"Jan Novák"_s, u"Elektro s.r.o."_s, u"Dlouhá 5"_s, 11000);
        addTechnician(u"Eva Malá"_s, u"Revize Malá"_s, u"Krátká 1"_s, 60200);
        // Appending leaves the dataset on the last row added; the tests expect to start at "Jan
        // Novák".
        ds.First();

        inspector = std::make_unique<PropertyList>();
        QTreeWidgetItem *basic = inspector->addGroup(u"Základní údaje"_s);
        inspector->addItem(basic, u"Jmeno"_s, u"Jméno a příjmení"_s);
        inspector->addItem(basic, u"Firma"_s, u"Název firmy"_s);
        QTreeWidgetItem *address = inspector->addGroup(u"Adresa"_s);
        inspector->addItem(address, u"Ulice"_s, u"Ulice, č.p."_s);
        inspector->addItem(address, u"PSC"_s, u"PSČ"_s);
        inspector->setDataSet(&ds);
        inspector->resize(400, 300);
        inspector->show();
        // The tests send keys to the list and its editors, so the window has to be on screen
        // before they begin.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
    }

    void TearDown() override
    {
        // The handler is put back before the check, so messages from then on go their usual way.
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(capturedWarnings.isEmpty()) << capturedWarnings.join(u'\n').toStdString();
        TessoraTest::TearDown();
    }

    // Fills one row between Append and Post; until Post the row is only being edited.
    void addTechnician(const QString &name, const QString &firm, const QString &street, int postCode)
    {
        ds.Append();
        ds.FieldByName(u"Jmeno"_s).setAsString(name);
        ds.FieldByName(u"Firma"_s).setAsString(firm);
        ds.FieldByName(u"Ulice"_s).setAsString(street);
        ds.FieldByName(u"PSC"_s).setAsInteger(postCode);
        ds.Post();
    }

    // Opens the editor of an item, types the text over its value and presses Enter.
    QLineEdit *typeInto(const QString &name, const QString &text)
    {
        // Set by the callback if opening the editor yields a QLineEdit. If it stays null, the
        // function returns null and nothing is typed, which callers must check.
        QLineEdit *editor = nullptr;
        inspector->editorCreated
            = [&](QWidget *created, const QString &) { editor = qobject_cast<QLineEdit *>(created); };
        EXPECT_TRUE(inspector->selectItem(name));
        inspector->editSelectedItem();
        if (!editor)
            return nullptr;
        // Without the selection the typed text would be added to the old value instead of
        // replacing it.
        editor->selectAll();
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets events queued by the commit run before the caller looks at the dataset.
        QCoreApplication::processEvents();
        return editor;
    }

    // Declared before the inspector, so it is destroyed after it: the list never outlives the
    // dataset it is bound to.
    ClientDataSet ds;
    std::unique_ptr<PropertyList> inspector;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(PropertyListTest, ItemsShowTheFieldsOfTheCurrentRow)
{
    EXPECT_EQ(inspector->value(u"Jmeno"_s), u"Jan Novák"_s);
    // The item was added as "PSC", so names are matched without regard to case, and the integer
    // field is shown as text.
    EXPECT_EQ(inspector->value(u"psc"_s), u"11000"_s);
    EXPECT_EQ(inspector->item(u"Jmeno"_s)->text(PropertyList::CaptionColumn), u"Jméno a příjmení"_s);
    // Moving the dataset is enough; the list follows without being told.
    ds.Next();
    EXPECT_EQ(inspector->value(u"Firma"_s), u"Revize Malá"_s);
    // A change made elsewhere shows at once.
    ds.Edit();
    ds.FieldByName(u"Ulice"_s).setAsString(u"Nová 2"_s);
    ds.Post();
    EXPECT_EQ(inspector->value(u"Ulice"_s), u"Nová 2"_s);
    // The new row is still empty, and so is the item. Cancel drops it and returns to the row that
    // was current before, "Eva Malá".
    ds.Append();
    EXPECT_EQ(inspector->value(u"Jmeno"_s), QString());
    ds.Cancel();
    EXPECT_EQ(inspector->value(u"Jmeno"_s), u"Eva Malá"_s);
}

TEST_F(PropertyListTest, AnEditWritesTheFieldLimitedToItsSize)
{
    struct Case
    {
        QString item;
        QString typed;
        QString stored;
        bool posted;
    };
    // The order matters, as the cases share one row. The first PSC case stores 73961; the second
    // types the same number and must not post again; the third types letters, and 73961 has to
    // remain.
    const std::vector<Case> cases = {
        { u"Firma"_s, u"Hromosvody Praha"_s, u"Hromosvody Praha"_s, true },
        { u"Jmeno"_s, u"Jaroslav Dvorský"_s, u"Jaroslav Dvo"_s, true }, // 12 characters
        { u"PSC"_s, u"73961"_s, u"73961"_s, true }, { u"PSC"_s, u"73961"_s, u"73961"_s, false }, // unchanged
        { u"PSC"_s, u"Frýdek"_s, u"73961"_s, false }, // no number: refused, the row stays as it was
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Created anew for each case, so its count covers that case alone.
        QSignalSpy posts(&ds, &ClientDataSet::afterPost);
        QLineEdit *editor = typeInto(c.item, c.typed);
        ASSERT_NE(editor, nullptr);
        // Even a refused value must not leave the row in edit state.
        EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
        EXPECT_EQ(ds.FieldByName(c.item).asString(), c.stored);
        EXPECT_EQ(inspector->value(c.item), c.stored);
        EXPECT_EQ(posts.count(), c.posted ? 1 : 0);
    }
    // Posting edits must not move the dataset to another row.
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST_F(PropertyListTest, GroupRowsAreSkippedByTheKeys)
{
    struct Case
    {
        QString from;
        Qt::Key key;
        QString to;
    };
    // The rows run Jmeno, Firma, the group "Adresa", Ulice, PSC, with another group on top. Where
    // no item lies further in the key's direction, the selection stays put.
    const std::vector<Case> cases = {
        { u"Jmeno"_s, Qt::Key_Down, u"Firma"_s },
        { u"Firma"_s, Qt::Key_Down, u"Ulice"_s }, // over "Adresa"
        { u"Ulice"_s, Qt::Key_Up, u"Firma"_s }, // over "Adresa" again
        { u"Jmeno"_s, Qt::Key_Up, u"Jmeno"_s }, // only the first group above: stays
        { u"PSC"_s, Qt::Key_Down, u"PSC"_s }, // the last item
        { u"Firma"_s, Qt::Key_Tab, u"Ulice"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.from + u" -> "_s + c.to).toStdString());
        ASSERT_TRUE(inspector->selectItem(c.from));
        QTest::keyClick(inspector.get(), c.key);
        EXPECT_EQ(inspector->selectedItemName(), c.to);
        // The current cell has to stay in the value column, since that is the one being edited.
        EXPECT_EQ(inspector->currentIndex().column(), int(PropertyList::ValueColumn));
    }
}

TEST_F(PropertyListTest, LeavingAnEditorDownwardsCommitsItAndSkipsTheGroup)
{
    QLineEdit *editor = nullptr;
    inspector->editorCreated = [&](QWidget *created, const QString &) { editor = qobject_cast<QLineEdit *>(created); };
    ASSERT_TRUE(inspector->selectItem(u"Firma"_s));
    inspector->editSelectedItem();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, u"Nová firma"_s);
    // The key goes to the editor and not to the list, so one press must both store the text and
    // move on. "Firma" is the last item of its group, so the next row is a group heading and has
    // to be passed over.
    QTest::keyClick(editor, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"Nová firma"_s);
    EXPECT_EQ(inspector->selectedItemName(), u"Ulice"_s);
}

TEST_F(PropertyListTest, SelectItemFindsItemsButNotGroups)
{
    EXPECT_TRUE(inspector->selectItem(u"ulice"_s));
    EXPECT_EQ(inspector->selectedItemName(), u"Ulice"_s);
    // "Adresa" is the caption of a group. A failed search returns false and leaves the earlier
    // selection in place, as checked below.
    EXPECT_FALSE(inspector->selectItem(u"Adresa"_s));
    EXPECT_FALSE(inspector->selectItem(u"Neznámé"_s));
    EXPECT_EQ(inspector->selectedItemName(), u"Ulice"_s);
    // A group row takes no editor.
    QTreeWidgetItem *group = inspector->topLevelItem(1);
    ASSERT_TRUE(PropertyList::isGroup(group));
    EXPECT_FALSE(group->flags() & Qt::ItemIsEditable);
}

TEST_F(PropertyListTest, UnboundItemsHoldTheirTexts)
{
    // No dataset is set here, so values live in the items themselves.
    PropertyList invoice;
    QTreeWidgetItem *basic = invoice.addGroup(u"Základní údaje"_s);
    invoice.addItem(basic, u"nxtiCisFa"_s, u"Číslo faktury"_s);
    invoice.addItem(basic, u"nxtiVS"_s, u"Variabilní symbol"_s);
    invoice.setValue(u"nxtiCisFa"_s, u"2024001"_s);
    EXPECT_EQ(invoice.value(u"nxtiCisFa"_s), u"2024001"_s);
    EXPECT_EQ(invoice.value(u"nxtiVS"_s), QString());
    // Without a field there is no size to limit the text, which is reported as 0.
    EXPECT_EQ(invoice.maxLength(u"nxtiVS"_s), 0);

    QLineEdit *editor = nullptr;
    invoice.editorCreated = [&](QWidget *created, const QString &) { editor = qobject_cast<QLineEdit *>(created); };
    invoice.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&invoice));
    ASSERT_TRUE(invoice.selectItem(u"nxtiVS"_s));
    invoice.editSelectedItem();
    ASSERT_NE(editor, nullptr);
    // The item is empty, so no selection is needed before typing.
    typeText(editor, u"777"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(invoice.value(u"nxtiVS"_s), u"777"_s);
}
