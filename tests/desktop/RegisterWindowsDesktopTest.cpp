#include "core/JobTypes.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DataGrid.h"
#include "print/PrintRegistration.h"
#include "print/painters/RegisterPainters.h"
#include "platform/Dialogs.h"
#include "register/Form9SpNar.h"
#include "register/Form9spAlt.h"
#include "register/FormImpSpot.h"
#include "register/FormImpSpotIllko.h"
#include "register/FormImpSpotTab.h"
#include "register/FormImpSpotWT.h"
#include "register/FormImpSpotWT2.h"
#include "register/RegisterPages.h"

#include "desktop/FramedWindows.h"
#include "register/OtherExportRows.h"
#include "register/RegisterTestRows.h"
#include "support/DesktopInput.h"
#include "support/RegisterFixtures.h"
#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The register window's import windows and heading picker under a real window manager: where the
// frames are the window manager's, the maximised import windows must fill the work area and the
// others must stand over the register window they replace for a while.

namespace {

class RegisterWindowsDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        RegisterRegisterWindow();
        ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
        WriteRegisterFiles(SampleRegister());
    }

    void TearDown() override
    {
        m_window.reset();
        RegisterPrintWindowOpener = nullptr;
        RegisterImportWindowOpener = nullptr;
        TessoraTest::TearDown();
    }

    // The register window shown and framed by the window manager, away from the screen's corner.
    TForm9SpNar &openFramed()
    {
        m_window = std::make_unique<TForm9SpNar>();
        m_window->show();
        WaitFramed(*m_window);
        return *m_window;
    }

    // The window's frame stands centred over the frame the register window had.
    static void expectCentredOver(const QWidget &window, const QRect &owner)
    {
        const QRect frame = window.frameGeometry();
        EXPECT_NEAR(frame.center().x(), owner.center().x(), 1) << frame.x() << "," << frame.y();
        // The frame of a window not framed yet is an estimate of the window manager's.
        EXPECT_NEAR(frame.center().y(), owner.center().y(), 3) << frame.x() << "," << frame.y();
    }

    // The register window framed and moved to where a window centred over it fits the screen.
    TForm9SpNar &openFramedAt(const QPoint &place)
    {
        m_window = std::make_unique<TForm9SpNar>();
        ShowFramedAt(*m_window, place);
        return *m_window;
    }

private:
    std::unique_ptr<TForm9SpNar> m_window;
};

} // namespace

TEST_F(RegisterWindowsDesktopTest, ImportWindowFillsTheWorkAreaInPlaceOfTheRegister)
{
    TForm9SpNar &w = openFramed();
    const QString sheet = programDir() + u"/registr.csv"_s;
    writeFile(sheet, EncodeCp1250(u"xwsb;ID;NÁZEV\r\n;1;vrtačka\r\n"_s));

    const QRect workArea = w.screen()->availableGeometry();
    dialogs().expectFile(sheet);
    dialogs().expectModal(u"FormImpSpot"_s, [&](QDialog &dialog) {
        WaitFramed(dialog);
        // The window manager may still be placing the maximised frame.
        (void)QTest::qWaitFor([&] { return dialog.frameGeometry() == workArea; }, 2000);
        EXPECT_TRUE(dialog.isMaximized());
        EXPECT_EQ(dialog.frameGeometry(), workArea);
        EXPECT_GE(dialog.width(), 1026);
        EXPECT_GE(dialog.height(), 740);
        EXPECT_FALSE(w.isVisible());
        return int(mrCancel);
    });
    const QRect owner = w.geometry();
    w.nxbImport->click();
    dialogs().verifyAllConsumed();
    ASSERT_TRUE(w.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);
    EXPECT_EQ(w.geometry(), owner);
}

TEST_F(RegisterWindowsDesktopTest, HeadingPickerStandsCentredOverTheRegisterWindow)
{
    TForm9SpNar &w = openFramed();
    w.move(60, 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().topLeft() == QPoint(60, 40); }, 2000));
    const QRect owner = w.frameGeometry();
    const QRect ownerClient = w.geometry();

    dialogs().expectModal(u"Form9spAlt"_s, [&](QDialog &dialog) {
        WaitFramed(dialog);
        expectCentredOver(dialog, owner);
        EXPECT_FALSE(w.isVisible());
        return int(mrCancel);
    });
    emit w.nxhpAltNadpisNorma->clicked();
    dialogs().verifyAllConsumed();
    ASSERT_TRUE(w.isVisible());
    // Shown again where it stood.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);
    EXPECT_EQ(w.geometry(), ownerClient);
}

TEST_F(RegisterWindowsDesktopTest, TabletWindowStandsCentredOverTheRegisterWindowAtItsFixedSize)
{
    TestWebServer server;
    const TestWebSetup setup(server, programDir());
    server.enqueue(TestWebServer::Reply::json("[Seznam-v-1]\r\n[konec]"));
    TForm9SpNar &w = openFramedAt(QPoint(60, 40));
    const QRect owner = w.frameGeometry();
    const QRect ownerClient = w.geometry();

    dialogs().expectModal(u"FormImpSpotTab"_s, [&](QDialog &dialog) {
        auto &form = dynamic_cast<TFormImpSpotTab &>(dialog);
        WaitFramed(form);
        expectCentredOver(form, owner);
        EXPECT_EQ(form.size(), QSize(750, 492));
        EXPECT_FALSE(w.isVisible());
        const QDeadlineTimer deadline(10'000);
        while (form.lTxt->text() != u"Seznam akcí z tabletu:"_s && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        form.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    w.nxbTabImp->click();
    dialogs().verifyAllConsumed();
    ASSERT_TRUE(w.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);
    EXPECT_EQ(w.geometry(), ownerClient);
}

TEST_F(RegisterWindowsDesktopTest, OtherProgramsImportIsCentredThenItsCheckFillsTheWorkArea)
{
    const QString path = programDir() + u"/prenos/data.csv"_s;
    writeFile(path, CsvFileBytes(ExportSheetRows(ExportColumnNames(), { GoodExportRow(u"R-1"_s, u"fén"_s) })));
    TForm9SpNar &w = openFramedAt(QPoint(10, 10));
    const QRect owner = w.frameGeometry();
    const QRect workArea = w.screen()->availableGeometry();

    dialogs().expectFile(path);
    dialogs().expectModal(u"FormImpSpotWT"_s, [&](QDialog &dialog) {
        auto &first = dynamic_cast<TFormImpSpotWT &>(dialog);
        WaitFramed(first);
        expectCentredOver(first, owner);
        EXPECT_EQ(first.size(), QSize(1111, 740));
        dialogs().expectModal(u"FormImpSpotWT2"_s, [&](QDialog &second) {
            WaitFramed(second);
            (void)QTest::qWaitFor([&] { return second.frameGeometry() == workArea; }, 2000);
            EXPECT_TRUE(second.isMaximized());
            EXPECT_EQ(second.frameGeometry(), workArea);
            return int(mrCancel);
        });
        DataGrid &reports = *first.ngSeznamRevizi;
        const QModelIndex tick = reports.model()->index(0, reports.columnIndex(u"nxcbImportovat"_s));
        QTest::mouseClick(reports.viewport(), Qt::LeftButton, {}, reports.visualRect(tick).center());
        first.nxbPokracovat->click();
        return DialogScript::UseDialogResult;
    });
    w.nxbImportWT->click();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(RegisterWindowsDesktopTest, InstrumentImportWindowFillsTheWorkAreaInPlaceOfTheRegister)
{
    const QString path = programDir() + u"/data.csv"_s;
    writeFile(path, CsvFileBytes({ { u"IdText"_s, u"Date"_s }, { u"12"_s, u"1.6.2024"_s } }));
    TForm9SpNar &w = openFramed();
    const QRect workArea = w.screen()->availableGeometry();
    const QRect ownerClient = w.geometry();

    dialogs().expectFile(path);
    dialogs().expectModal(u"FormImpSpotIllko"_s, [&](QDialog &dialog) {
        auto &form = dynamic_cast<TFormImpSpotIllko &>(dialog);
        WaitFramed(form);
        // The window manager may still be placing the maximised frame.
        (void)QTest::qWaitFor([&] { return form.frameGeometry() == workArea; }, 2000);
        EXPECT_TRUE(form.isMaximized());
        EXPECT_EQ(form.frameGeometry(), workArea);
        EXPECT_FALSE(w.isVisible());
        (void)QTest::qWaitFor([&] { return form.state() != TFormImpSpotIllko::State::Loading; }, 5000);
        form.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    w.nxbImportIllko->click();
    dialogs().verifyAllConsumed();
    ASSERT_TRUE(w.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);
    EXPECT_EQ(w.geometry(), ownerClient);
}

// A value typed and Enter files the value and goes one column on, as Enter alone does: each value
// lands in the column it was typed in.
TEST_F(RegisterWindowsDesktopTest, EnterInTheMeasurementsFilesEachTypedValueAndMovesOneColumnOn)
{
    if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s }); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    TForm9SpNar &w = openFramed();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    DataGrid &grid = *w.nxdbMer;
    ClientDataSet &measurements = *w.cdsMer;
    ASSERT_FALSE(measurements.IsEmpty());
    const int first = grid.columnIndex(u"OdporOV"_s);
    ASSERT_EQ(grid.columnIndex(u"IzolOdpor"_s), first + 1);
    ASSERT_EQ(grid.columnIndex(u"M1"_s), first + 2);
    const int row = measurements.currentPosition();
    const double m1 = measurements.FieldByName(u"M1"_s).asFloat();

    const QModelIndex start = grid.model()->index(row, first);
    ClickOnDisplay(*grid.viewport(), grid.visualRect(start).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex() == start && grid.hasFocus(); }, 2000));
    const auto enter = [&](const QString &value, int column) {
        if (!value.isEmpty())
            TypeOnDisplay(value, 100);
        PressKeysOnDisplay({ u"Return"_s });
        QTest::qWait(200);
        EXPECT_EQ(grid.currentIndex().column(), column) << value.toStdString();
    };
    enter(u"0,25"_s, first + 1);
    enter(u"250"_s, first + 2);
    // Enter without a value typed.
    enter({}, first + 3);

    EXPECT_EQ(measurements.currentPosition(), row);
    EXPECT_DOUBLE_EQ(measurements.FieldByName(u"OdporOV"_s).asFloat(), 0.25);
    EXPECT_DOUBLE_EQ(measurements.FieldByName(u"IzolOdpor"_s).asFloat(), 250);
    EXPECT_DOUBLE_EQ(measurements.FieldByName(u"M1"_s).asFloat(), m1);
}

// The print window fills the work area; the register window it hides comes back where it stood,
// after each print and each time (the drift of a frame would add up).
TEST_F(RegisterWindowsDesktopTest, RegisterWindowComesBackInPlaceAfterEachPrint)
{
    RegisterPrintWindow();
    RegisterRegisterPainters();
    for (const QPoint place : { QPoint(60, 40), QPoint(13, 7) }) {
        SCOPED_TRACE(place.x());
        TForm9SpNar &w = openFramedAt(place);
        const QRect frame = RealFrame(w);
        for (int print = 1; print <= 2; ++print) {
            SCOPED_TRACE(print);
            dialogs().expectModalRun(u"FormTisk"_s, [&](QDialog &printWindow) {
                WaitFramed(printWindow);
                EXPECT_FALSE(w.isVisible());
                printWindow.reject();
            });
            w.nxbTiskSeznam->click();
            dialogs().verifyAllConsumed();
            ExpectBackAt(w, frame);
        }
    }
}

// The work statement stands in place of the register window while it is open; closed by its
// close box or its back button, it leaves the register window where the user had it.
TEST_F(RegisterWindowsDesktopTest, RegisterWindowComesBackInPlaceAfterTheWorkStatement)
{
    TForm9SpNar &w = openFramedAt(QPoint(40, 30));
    const QRect frame = RealFrame(w);
    for (const bool closeBox : { true, false }) {
        SCOPED_TRACE(closeBox);
        dialogs().expectModalRun(u"FormVykaz"_s, [&](QDialog &statement) {
            WaitFramed(statement);
            EXPECT_FALSE(w.isVisible());
            if (closeBox)
                statement.close();
            else if (auto *back = statement.findChild<QPushButton *>(u"nxbZpet"_s))
                back->click();
        });
        w.nxbVykaz->click();
        dialogs().verifyAllConsumed();
        ExpectBackAt(w, frame);
    }
}

// A barcode reader types its digits as keys of the number pad, which type digits only under
// NumLock: with the keyboard's NumLock off, the lookup switches it on for the code and off again.
TEST_F(RegisterWindowsDesktopTest, ABarcodeReaderTypesNumberPadDigitsWhileNumLockWasOff)
{
    if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s, u"xset"_s }); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    ASSERT_TRUE(SwitchDisplayNumLockByKey(false));
    TForm9SpNar &w = openFramed();
    QString typed;
    std::optional<bool> lampWhileAsked;
    dialogs().expectModalRun(u"FormInput"_s, [&](QDialog &dialog) {
        WaitFramed(dialog);
        lampWhileAsked = DisplayNumLock();
        auto *code = dialog.findChild<QLineEdit *>(u"eMain"_s);
        // The keys 4, 7, 1, 1 of the number pad; without NumLock they move the cursor.
        StartXdotool({ { u"key"_s, u"--delay"_s, u"60"_s, u"KP_Left"_s, u"KP_Home"_s, u"KP_End"_s, u"KP_End"_s } });
        WaitForStartedXdotool();
        (void)QTest::qWaitFor([&] { return code->text().size() >= 4; }, 2000);
        typed = code->text();
        dialog.done(mrCancel);
    });
    w.nxbHledatClick();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(lampWhileAsked, true);
    EXPECT_EQ(typed, u"4711"_s);
    EXPECT_EQ(DisplayNumLock(), false);
}

// F11 starts the barcode lookup while the list shows no item and the card with "Hledat" is
// disabled: a name filter that hides every item is cleared and the scanned item measured, and a
// register without a room asks for the first one.
TEST_F(RegisterWindowsDesktopTest, F11ScansWhileNoItemIsListed)
{
    if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s }); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const auto scan = [](const QString &code) {
        return [code](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Čárový kód"_s);
            dialog.findChild<QLineEdit *>(u"eMain"_s)->setText(code);
            return int(mrOk);
        };
    };
    {
        TForm9SpNar &w = openFramed();
        ClickOnDisplay(*w.cbFiltrText->lineEdit());
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.cbFiltrText->lineEdit()->hasFocus(); }, 2000));
        TypeOnDisplay(u"zzz"_s, 90);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames(*w.cdsSpot).isEmpty(); }, 2000));
        ASSERT_FALSE(w.nxbHledat->isEnabled());
        dialogs().expectModal(u"FormInput"_s, scan(u"INV-1"_s));
        PressKeysOnDisplay({ u"F11"_s });
        dialogs().verifyAllConsumed();
        EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"počítač"_s);
        EXPECT_EQ(w.cdsMer->RecordCount(), 12);
        EXPECT_EQ(w.cbFiltrText->currentText(), QString());
    }

    ASSERT_TRUE(SetJobContext(4, 9, u"Nová"_s));
    // The window asks for the first room when it shows; the technician does not give it yet.
    dialogs().expectModal(u"FormInput"_s, [](QDialog &) { return int(mrCancel); });
    TForm9SpNar &w = openFramed();
    dialogs().verifyAllConsumed();
    ASSERT_TRUE(w.cdsMist->IsEmpty());
    dialogs().expectModal(u"FormInput"_s, scan(u"42"_s));
    dialogs().expectMessage(u"Nejdříve vytvořte místnost a pak znovu načtěte čárový kód."_s, mrOk);
    dialogs().expectModal(u"FormInput"_s, [](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Nová místnost"_s);
        dialog.findChild<QLineEdit *>(u"eMain"_s)->setText(u"Sklad"_s);
        return int(mrOk);
    });
    PressKeysOnDisplay({ u"F11"_s });
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.cdsMist->RecordCount(), 1);
}
