#include "core/ProgramEntry.h"
#include "documents/FormDopisX.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include "support/TessoraTest.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <vector>

using namespace Qt::StringLiterals;

// Dates the windows show are Czech whatever the machine's locale (the tests run in the C
// locale, which names the days and months in English).

namespace {

class CzechDatesDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        // As the program starts.
        SetUpApplication();
        // A Wednesday.
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 5)));
    }
};

} // namespace

TEST_F(CzechDatesDesktopTest, LetterDetailsShowTheirLongDateInCzech)
{
    TFormDopisX details(0, {});
    details.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));
    EXPECT_EQ(details.dtpTisk->text(), u"středa 16. prosince 2026"_s);
    EXPECT_EQ(details.dtpTisk->locale().language(), QLocale::Czech);
    EXPECT_EQ(details.dtpTessora->text(), u"23. 12. 2026"_s);
}

// The real file dialog of the program, as the user sees it: the sizes, the folders' type and the
// dates of the files' last change are Czech (not "14 bytes", "Folder", "16 Dec 2026"), and the
// columns are wide enough for what they show (Qt sizes them for English texts).
TEST_F(CzechDatesDesktopTest, FileDialogShowsItsColumnsInCzechAndWhole)
{
    const QDateTime changed(QDate(2026, 12, 16), QTime(15, 35));
    struct Entry
    {
        QString name;
        QByteArray bytes; // empty: a folder
        QString size;
        QString type; // empty: not checked (the desktop's name of the file type)
    };
    const std::vector<Entry> entries = {
        { u"Fotky"_s, {}, QString(), u"Složka"_s },
        { u"zprava.pdf"_s, QByteArray(14, 'x'), u"14 bajtů"_s, QString() },
        { u"poznámka.txt"_s, "a", u"1 bajt"_s, QString() },
        { u"seznam.csv"_s, "a;b", u"3 bajty"_s, QString() },
        { u"foto.jpeg"_s, QByteArray(14000, 'x'), u"13,7 kB"_s, QString() },
    };
    for (const Entry &entry : entries) {
        const QString path = programDir() + u'/' + entry.name;
        if (entry.bytes.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(path));
            continue;
        }
        writeFile(path, entry.bytes);
        QFile stamp(path);
        ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stamp.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    // The dialog as Qt first shows it, not with the column widths an earlier run left in the
    // user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, programDir());
    const auto settingsBack = qScopeGuard([] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    });
    setDialogHandler(nullptr);
    const auto scripted = qScopeGuard([&] { setDialogHandler(&dialogs()); });
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        const auto closing = qScopeGuard([dialog] { dialog->reject(); });
        auto *view = dialog->findChild<QTreeView *>(u"treeView"_s);
        ASSERT_TRUE(view && view->model());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(view->isVisible());
        const QAbstractItemModel &model = *view->model();
        const auto rowOf = [&](const QString &name) {
            for (int row = 0; row < model.rowCount(view->rootIndex()); ++row)
                if (model.index(row, 0, view->rootIndex()).data().toString() == name)
                    return row;
            return -1;
        };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const Entry &entry : entries)
                    if (rowOf(entry.name) < 0 || model.index(rowOf(entry.name), 3, view->rootIndex()).data().isNull())
                        return false;
                return true;
            },
            5000));
        QTest::qWait(200);
        for (const Entry &entry : entries) {
            SCOPED_TRACE(entry.name.toStdString());
            const int row = rowOf(entry.name);
            const auto shown = [&](int column) { return model.index(row, column, view->rootIndex()); };
            EXPECT_EQ(shown(1).data().toString(), entry.size);
            if (!entry.type.isEmpty()) {
                EXPECT_EQ(shown(2).data().toString(), entry.type);
            }
            // A folder's date is the day the test made it.
            if (!entry.bytes.isEmpty()) {
                EXPECT_EQ(shown(3).data().toString(), u"16.12.2026 15:35"_s);
            }
            for (int column = 0; column < 4; ++column)
                EXPECT_GE(view->columnWidth(column), view->sizeHintForIndex(shown(column)).width())
                    << "column " << column << ": " << shown(column).data().toString().toStdString();
        }
    });
    EXPECT_EQ(GetOpenFileName(u"Otevřít"_s, programDir(), u"Všechny soubory (*)"_s), QString());
}
