#include "core/ProgramEntry.h"
#include "platform/Dialogs.h"
#include "platform/WindowFrames.h"

#include "desktop/DesktopDriver.h"
#include "support/TessoraTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>

using namespace Qt::StringLiterals;

// The program's file and folder choosers are Qt's own dialogs, shown here for real on the test
// display under its window manager.

namespace {

class FileDialogsDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        // As the program starts: Qt's Czech texts ("Počítač") are loaded.
        SetUpApplication();
        // The dialogs as Qt first shows them, not with the sizes an earlier run left in the
        // user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, programDir());
    }

    void TearDown() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        setDialogHandler(&dialogs());
        TessoraTest::TearDown();
    }

    // Runs `open` with the real dialogs; `look` sees the file dialog once it is shown and its
    // folder listed, and the dialog is cancelled after it.
    void withRealDialog(const std::function<void()> &open, const std::function<void(QFileDialog &)> &look)
    {
        setDialogHandler(nullptr);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            const auto closing = qScopeGuard([dialog] { dialog->reject(); });
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            auto *view = dialog->findChild<QTreeView *>(u"treeView"_s);
            EXPECT_TRUE(view && QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000));
            QTest::qWait(200);
            seen = true;
            look(*dialog);
        });
        open();
        setDialogHandler(&dialogs());
        EXPECT_TRUE(seen);
    }
};

} // namespace

TEST_F(FileDialogsDesktopTest, TheFolderBrowserOffersNoNewFolderButOtherChoosersDo)
{
    writeFile(programDir() + u"/slozka/soubor.txt"_s, "x");
    const auto newFolderShown = [](QFileDialog &dialog) {
        auto *button = dialog.findChild<QToolButton *>(u"newFolderButton"_s);
        return button && button->isVisible() && button->isEnabled();
    };
    QString folder = programDir();
    withRealDialog([&] { PickFolder(u"Vyberte složku pro export:"_s, u"Exportovat"_s, folder); },
        [&](QFileDialog &dialog) {
            EXPECT_FALSE(newFolderShown(dialog));
            // Nor in the context menu of the list.
            EXPECT_TRUE(dialog.testOption(QFileDialog::ReadOnly));
            EXPECT_EQ(dialog.labelText(QFileDialog::Accept), u"Exportovat"_s);
        });
    withRealDialog([&] { GetExistingDirectory(u"Složka"_s, programDir()); },
        [&](QFileDialog &dialog) { EXPECT_TRUE(newFolderShown(dialog)); });
}

TEST_F(FileDialogsDesktopTest, TheSaveDialogShowsPlacesWholeAndTheDateBesideALongType)
{
    writeFile(programDir() + u"/vykazy/seznam akcí.xlsx"_s, "PK");
    writeFile(programDir() + u"/vykazy/poznámky.txt"_s, "text");
    withRealDialog(
        [&] {
            GetSaveFileName(
                u"Export seznamu akcí do Excelu"_s, programDir() + u"/vykazy/nový.xlsx"_s, u"Sešit Excelu (*.xlsx)"_s);
        },
        [&](QFileDialog &dialog) {
            auto *sidebar = dialog.findChild<QListView *>(u"sidebar"_s);
            ASSERT_TRUE(sidebar && sidebar->model());
            QStringList places;
            for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
                const QModelIndex place = sidebar->model()->index(row, 0);
                places << place.data().toString();
                // The place's name is cut where it is wider than the text's part of its row, less
                // the margins the style keeps on both sides of the text.
                QStyleOptionViewItem option;
                option.initFrom(sidebar->viewport());
                // Of the row, the part the sidebar shows.
                option.rect = sidebar->visualRect(place) & sidebar->viewport()->rect();
                option.text = place.data().toString();
                option.icon = place.data(Qt::DecorationRole).value<QIcon>();
                option.decorationSize = sidebar->iconSize();
                option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
                QStyle *style = sidebar->style();
                const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sidebar) + 1);
                const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, sidebar).width() - margins;
                EXPECT_GE(room, sidebar->fontMetrics().horizontalAdvance(option.text)) << option.text.toStdString();
                // And on the screen: the row's last dark pixel (the name's last letter) keeps off
                // the sidebar's edge.
                const QImage shown = sidebar->viewport()->grab(option.rect).toImage();
                int lastInk = -1;
                for (int x = 0; x < shown.width(); ++x)
                    for (int y = 0; y < shown.height(); ++y)
                        if (qGray(shown.pixel(x, y)) < 100)
                            lastInk = x;
                EXPECT_LT(lastInk, shown.width() - 3) << option.text.toStdString() << " in " << shown.width() << " px";
            }
            EXPECT_TRUE(places.contains(u"Počítač"_s)) << places.join(u", "_s).toStdString();

            auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
            QHeaderView *header = view->header();
            ASSERT_GE(header->count(), 4);
            // "Datum změny" lies inside the view, whole.
            const int dateEnd = header->sectionViewportPosition(3) + header->sectionSize(3);
            EXPECT_LE(dateEnd, view->viewport()->width())
                << "type " << header->sectionSize(2) << " px, view " << view->viewport()->width() << " px";
            EXPECT_GT(header->sectionSize(2), 0);
        });
}

TEST_F(FileDialogsDesktopTest, TheReplaceQuestionOfTheSaveDialogIsAsWideAsItsCaption)
{
    const QString caption = u"Export seznamu akcí do Excelu"_s;
    const QString existing = programDir() + u"/vykazy/seznam akcí.xlsx"_s;
    writeFile(existing, "PK");
    setDialogHandler(nullptr);
    int boxWidth = 0;
    QString boxTitle;
    QString boxText;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        // The box runs a modal loop of its own: it is looked for by a timer of the loop, and
        // the dialog is given up after a while should it never come.
        auto *poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, poll, tries = 0]() mutable {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                if (++tries > 80) {
                    poll->stop();
                    ADD_FAILURE() << "no question came up";
                    dialog->reject();
                }
                return;
            }
            poll->stop();
            boxWidth = box->frameGeometry().width();
            boxTitle = box->windowTitle();
            boxText = box->text();
            box->button(QMessageBox::No)->click();
            QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        poll->start(100);
        // The box comes up from a real Enter in the file name, as the user asks for it.
        RealInput::key(u"Return"_s);
    });
    GetSaveFileName(caption, existing, u"Sešit Excelu (*.xlsx)"_s);
    setDialogHandler(&dialogs());
    EXPECT_EQ(boxTitle, caption);
    EXPECT_TRUE(boxText.contains(u"seznam akcí.xlsx"_s)) << boxText.toStdString();
    EXPECT_GE(boxWidth, CaptionFrameWidth(caption)) << boxText.toStdString();
}

TEST_F(FileDialogsDesktopTest, AMessageTallerThanTheScreenScrollsInsideABoxThatFitsIt)
{
    QStringList files;
    for (int n = 1; n <= 116; ++n)
        files << u"/home/technik/Data/S/S-Mer/M-%1.xw"_s.arg(n, 6, 10, QChar(u'0'));
    const QString text
        = u"Některé soubory měření nelze přečíst, jejich položky v plánu chybí:\n\n"_s + files.join(u'\n');
    setDialogHandler(nullptr);
    QRect frame;
    QRect okButton;
    QRect screen;
    bool scrolls = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::qWait(300);
        frame = box->frameGeometry();
        screen = box->screen()->availableGeometry();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        if (auto *scroll = box->findChild<QAbstractScrollArea *>(u"xwMessageScroll"_s)) {
            QScrollBar *bar = scroll->verticalScrollBar();
            bar->setValue(bar->maximum());
            scrolls = bar->maximum() > 0;
        }
        // The OK button is reached by the mouse, as the user reaches it; a box whose button lies
        // off the screen is ended otherwise after a while, and the test fails.
        RealInput::click(okButton.center());
        QTimer::singleShot(5000, box, [box] {
            ADD_FAILURE() << "the click did not reach OK";
            box->button(QMessageBox::Ok)->click();
        });
    });
    EXPECT_EQ(ShowMessageBox(text, mkWarning, mbOK), mrOk);
    setDialogHandler(&dialogs());
    EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.y() << "+" << frame.height() << ", screen "
                                        << screen.height();
    EXPECT_TRUE(screen.contains(okButton));
    EXPECT_TRUE(scrolls);
}
