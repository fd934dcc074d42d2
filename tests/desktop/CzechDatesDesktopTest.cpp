#include "core/ProgramEntry.h"
#include "documents/FormDopisX.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include "support/TessoraTest.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeView>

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

// The real file dialog of the program, as the user sees it: the column of the files' last
// change is in Czech digits, not "16 Dec 2026".
TEST_F(CzechDatesDesktopTest, FileDialogShowsTheFilesDatesInCzech)
{
    const QString file = programDir() + u"/zprava.pdf"_s;
    writeFile(file, "pdf");
    {
        QFile stamp(file);
        ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stamp.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(9, 5)), QFileDevice::FileModificationTime));
    }
    setDialogHandler(nullptr);
    const auto scripted = qScopeGuard([&] { setDialogHandler(&dialogs()); });
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        auto *view = dialog->findChild<QTreeView *>(u"treeView"_s);
        const auto dateOfTheFile = [&] {
            if (!view || !view->model())
                return QString();
            const QAbstractItemModel &model = *view->model();
            for (int row = 0; row < model.rowCount(view->rootIndex()); ++row)
                if (model.index(row, 0, view->rootIndex()).data().toString() == u"zprava.pdf"_s)
                    return model.index(row, 3, view->rootIndex()).data().toString();
            return QString();
        };
        (void)QTest::qWaitFor([&] { return !dateOfTheFile().isEmpty(); }, 5000);
        shown = dateOfTheFile();
        dialog->reject();
    });
    EXPECT_EQ(GetOpenFileName(u"Otevřít"_s, programDir(), u"PDF (*.pdf)"_s), QString());
    EXPECT_EQ(shown, u"16.12.2026 9:05"_s);
}
