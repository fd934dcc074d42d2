/*
 * Checks TestProbe from both ends: what it answers about a live window, and when it agrees to
 * listen. The window tests share a fixture that shows a ProbedWindow, put their questions to the
 * static TestProbe::answer() through ask(), and compare the returned rectangles and texts with
 * what the Qt widgets themselves report. The folder and socket tests need no window: they set
 * permissions on temporary folders and see whether IsPrivateFolder() and listen() accept them. The
 * socket test then sends raw lines over a real QLocalSocket and reads the replies in order.
 */
#include "platform/TestProbe.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The probe the end-to-end tests ask where to click: off for everyone but the user who made its
// private folder, and answering what the screen shows.

namespace {

QJsonObject ask(const QString &question, const QJsonObject &more = {})
{
    // The question goes in last, so it replaces a "q" that a caller might have put among the extra
    // parameters.
    QJsonObject request = more;
    request.insert(u"q"_s, question);
    return TestProbe::answer(request);
}

// A missing member reads as 0, so an absent rectangle turns into an empty QRect; isEmpty() holds
// for both.
QRect rectOf(const QJsonObject &json)
{
    return QRect(
        json.value(u"x"_s).toInt(), json.value(u"y"_s).toInt(), json.value(u"w"_s).toInt(), json.value(u"h"_s).toInt());
}

// A window as the program shows them: an edit, a combo box, a list and a table, and a scrolled
// page whose lower part is out of view.
class ProbedWindow : public QWidget
{
public:
    ProbedWindow()
    {
        setObjectName(u"FormZkouska"_s);
        setWindowTitle(u"xw Tessora - zkouška"_s);
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(u"Žižkova 12"_s, this);
        edit->setObjectName(u"eUlice"_s);
        combo = new QComboBox(this);
        combo->setObjectName(u"cbSit"_s);
        combo->addItems({ u"TN-C"_s, u"TN-C-S"_s });
        list = new QListWidget(this);
        list->setObjectName(u"lbTyp"_s);
        list->addItems({ u"Elektro"_s, u"Spotřebiče"_s });
        table = new QTableView(this);
        table->setObjectName(u"nxgCeny"_s);
        model.setHorizontalHeaderLabels({ u"popis"_s, u"Kč"_s });
        model.appendRow({ new QStandardItem(u"Cestovné"_s), new QStandardItem(u"360 Kč"_s) });
        table->setModel(&model);
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(u"sbMain"_s);
        // The area is 60 pixels high over a page of 600, so the field at y 500 lies far below the
        // visible part and the vertical bar has a range to scroll through.
        scroll->setFixedHeight(60);
        // Created without a parent because setWidget() below hands the page to the scroll area,
        // which then owns it.
        auto *page = new QWidget;
        page->setFixedSize(200, 600);
        below = new QLineEdit(page);
        below->setObjectName(u"eDole"_s);
        below->move(0, 500);
        scroll->setWidget(page);
        for (QWidget *widget : std::initializer_list<QWidget *> { edit, combo, list, table, scroll })
            layout->addWidget(widget);
    }

    QLineEdit *edit = nullptr;
    QComboBox *combo = nullptr;
    QListWidget *list = nullptr;
    QTableView *table = nullptr;
    QLineEdit *below = nullptr;
    // As a member the model is destroyed before the QWidget base deletes the child widgets; the
    // table view notices that its model is gone and lets go of it.
    QStandardItemModel model;
};

class TestProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Places on the screen are settled only once the window is exposed, so the wait has to
        // come before a test compares rectangles. A fatal failure here keeps the test body from
        // running.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ProbedWindow window;
};

} // namespace

TEST_F(TestProbeTest, TellsTheShownWindowsAndWidgetsWithTheirPlaceOnTheScreen)
{
    // The answer may list other top-level windows too, so the test picks its own by object name.
    // If it is not there, this object stays empty and the checks below fail.
    QJsonObject shown;
    const QJsonArray windows = ask(u"windows"_s).value(u"windows"_s).toArray();
    for (const QJsonValue &value : windows) {
        if (value.toObject().value(u"name"_s).toString() == u"FormZkouska"_s)
            shown = value.toObject();
    }
    EXPECT_EQ(shown.value(u"title"_s).toString(), u"xw Tessora - zkouška"_s);
    // ProbedWindow has no Q_OBJECT, so its meta-object is the one of the base and the class
    // expected here is "QWidget".
    EXPECT_EQ(shown.value(u"class"_s).toString(), QString::fromLatin1(window.metaObject()->className()));

    const QJsonObject edit = ask(u"widget"_s, { { u"name"_s, u"eUlice"_s } });
    EXPECT_TRUE(edit.value(u"found"_s).toBool());
    EXPECT_EQ(edit.value(u"text"_s).toString(), u"Žižkova 12"_s);
    EXPECT_EQ(rectOf(edit), QRect(window.edit->mapToGlobal(QPoint(0, 0)), window.edit->size()));
    // The field is wholly in view, so its visible part must equal its full rectangle.
    EXPECT_EQ(rectOf(edit.value(u"shown"_s).toObject()), rectOf(edit));
    EXPECT_EQ(ask(u"widget"_s, { { u"name"_s, u"cbSit"_s } }).value(u"text"_s).toString(), u"TN-C"_s);

    // An unknown name is an ordinary answer with found false, while an unknown question gives an
    // error member.
    EXPECT_FALSE(ask(u"widget"_s, { { u"name"_s, u"eNeni"_s } }).value(u"found"_s).toBool());
    EXPECT_TRUE(ask(u"otazka"_s).contains(u"error"_s));
}

TEST_F(TestProbeTest, AWidgetScrolledOutOfViewIsNotShownAndTellsItsScrollBar)
{
    const QJsonObject below = ask(u"widget"_s, { { u"name"_s, u"eDole"_s } });
    // Being out of view does not make a widget unknown: it is still found, and only its visible
    // part is empty.
    ASSERT_TRUE(below.value(u"found"_s).toBool());
    EXPECT_TRUE(rectOf(below.value(u"shown"_s).toObject()).isEmpty());
    const QJsonObject area = below.value(u"scrollArea"_s).toObject();
    EXPECT_EQ(area.value(u"name"_s).toString(), u"sbMain"_s);
    EXPECT_TRUE(area.contains(u"bar"_s));
    EXPECT_GT(area.value(u"maximum"_s).toInt(), 0);
}

TEST_F(TestProbeTest, FindsItemsAndCellsByTheirText)
{
    const QJsonObject item = ask(u"item"_s, { { u"name"_s, u"lbTyp"_s }, { u"text"_s, u"Spotřebiče"_s } });
    ASSERT_TRUE(item.value(u"found"_s).toBool());
    EXPECT_EQ(item.value(u"row"_s).toInt(), 1);
    // visualRect() counts from the viewport, not from the list widget with its frame, so the
    // corner must be mapped through viewport().
    const QRect itemRect = window.list->visualRect(window.list->model()->index(1, 0));
    EXPECT_EQ(rectOf(item), QRect(window.list->viewport()->mapToGlobal(itemRect.topLeft()), itemRect.size()));

    // The row is found by its text and the answer taken from the column asked for: "Cestovné"
    // stands in column 0 of row 0, and column 1 of that row holds "360 Kč".
    const QJsonObject price
        = ask(u"item"_s, { { u"name"_s, u"nxgCeny"_s }, { u"text"_s, u"Cestovné"_s }, { u"column"_s, 1 } });
    EXPECT_EQ(price.value(u"text"_s).toString(), u"360 Kč"_s);
    // A column can be named by its header, here "Kč" for column 1, or by its number as in the next
    // question, where row 5 lies past the single row of the model.
    const QJsonObject cell = ask(u"cell"_s, { { u"name"_s, u"nxgCeny"_s }, { u"row"_s, 0 }, { u"column"_s, u"Kč"_s } });
    EXPECT_EQ(cell.value(u"text"_s).toString(), u"360 Kč"_s);
    EXPECT_FALSE(ask(u"cell"_s, { { u"name"_s, u"nxgCeny"_s }, { u"row"_s, 5 }, { u"column"_s, 0 } })
                     .value(u"found"_s)
                     .toBool());

    // The items of a combo box can be clicked only while its list is dropped down.
    const QJsonObject hidden = ask(u"item"_s, { { u"name"_s, u"cbSit"_s }, { u"text"_s, u"TN-C-S"_s } });
    EXPECT_TRUE(hidden.value(u"found"_s).toBool());
    EXPECT_TRUE(rectOf(hidden.value(u"shown"_s).toObject()).isEmpty());
}

TEST(TestProbeFolder, OnlyAFolderOfTheUsersOwnThatNoOneElseMayEnterIsPrivate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(IsPrivateFolder(folder.path()));
    // The link leads to the folder just accepted and is refused all the same. It lies beside the
    // folder, not in it, so QTemporaryDir would not clean it up and it is removed by hand.
    ASSERT_TRUE(QFile::link(folder.path(), folder.path() + u"-link"_s));
    EXPECT_FALSE(IsPrivateFolder(folder.path() + u"-link"_s));
    QFile::remove(folder.path() + u"-link"_s);
    // The owner's rights stay as they were; reading and entering by the group is enough for a
    // refusal.
    ASSERT_TRUE(QFile::setPermissions(
        folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    EXPECT_FALSE(IsPrivateFolder(folder.path()));
    EXPECT_FALSE(IsPrivateFolder(folder.path() + u"/chybi"_s));
}

TEST(TestProbeSocket, ListensOnlyInAPrivateFolderAndAnswersALineForALine)
{
    QTemporaryDir open;
    ASSERT_TRUE(QFile::setPermissions(
        open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    TestProbe refused;
    EXPECT_FALSE(refused.listen(open.path() + u"/probe"_s));
    // A refused listen() must not leave a socket file behind either.
    EXPECT_FALSE(QFile::exists(open.path() + u"/probe"_s));

    QTemporaryDir closed;
    ASSERT_TRUE(QFile::setPermissions(closed.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Probe and client are declared after the folder, so they are destroyed before QTemporaryDir
    // deletes it.
    TestProbe probe;
    ASSERT_TRUE(probe.listen(closed.path() + u"/probe"_s));
    QLocalSocket client;
    client.connectToServer(closed.path() + u"/probe"_s);
    ASSERT_TRUE(client.waitForConnected(5000));
    // Two lines in one write: each gets its own reply line, and the malformed one gets an error
    // after the good one was answered.
    client.write("{\"q\":\"windows\"}\nnot json\n");
    // The probe lives in this thread and can answer only while the event loop runs, which
    // qWaitFor() sees to. peek() counts the line ends without consuming them, so both readLine()
    // calls below find a whole line.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return client.bytesAvailable() && client.peek(client.bytesAvailable()).count('\n') == 2; }, 5000));
    EXPECT_TRUE(QJsonDocument::fromJson(client.readLine()).object().contains(u"windows"_s));
    EXPECT_TRUE(QJsonDocument::fromJson(client.readLine()).object().contains(u"error"_s));
}
