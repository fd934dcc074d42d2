#include "app/ProgramWindows.h"
#include "core/JobTypes.h"
#include "editor/FormPrednas.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/ColumnFitHints.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "print/PrintRegistration.h"
#include "printouts/RegisterPainters.h"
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
#include "support/PaintedTexts.h"
#include "support/RegisterFixtures.h"
#include "support/TessoraTest.h"
#include "support/TestWebServer.h"
#include "support/TextFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <map>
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
        // One register window at a time: the one before leaves the program's globals first.
        m_window.reset();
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

// The card of the register window filled with real keys of the Czech layout at a typist's pace;
// what was stored is read back from the files the window saves.
class RegisterCardDesktopTest : public RegisterWindowsDesktopTest
{
protected:
    void SetUp() override
    {
        RegisterWindowsDesktopTest::SetUp();
        if (IsSkipped())
            return;
        if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s, u"setxkbmap"_s, u"xkbcomp"_s });
            !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        m_layout = std::make_unique<DisplayKeyboardLayout>(u"cz"_s);
        ASSERT_TRUE(m_layout->isSet());
    }

    void TearDown() override
    {
        m_layout.reset();
        RegisterWindowsDesktopTest::TearDown();
    }

    // The sample register as a register of the job type (4 appliances, 6 welders, 7 medical
    // devices), its window framed and active with the first item on the card.
    TForm9SpNar &openRegister(int typAkce)
    {
        if (typAkce != 4) {
            EXPECT_TRUE(SetJobContext(typAkce, 8, u"Sklad"_s));
            WriteRegisterFiles(SampleRegister());
        }
        TForm9SpNar &w = openFramed();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    static void waitForFocus(QWidget &widget)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return widget.hasFocus(); }, 3000))
            << widget.objectName().toStdString() << " has no focus";
    }

    static void waitForList(QComboBox &box, bool dropped = true)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.view()->isVisible() == dropped; }, 3000))
            << box.objectName().toStdString() << (dropped ? " shows no list" : " keeps its list");
    }

    // The box's list dropped by a click on its arrow.
    static void dropDownOnDisplay(QComboBox &box)
    {
        ClickOnDisplay(box, QPoint(box.width() - 6, box.height() / 2));
        waitForList(box);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.view()->window()));
        QTest::qWait(100);
    }

    static void pickOnDisplay(QComboBox &box, const QString &text)
    {
        dropDownOnDisplay(box);
        const QModelIndex item = box.model()->index(box.findText(text), 0);
        ASSERT_TRUE(item.isValid()) << text.toStdString();
        ClickOnDisplay(*box.view()->viewport(), box.view()->visualRect(item).center());
    }

    // The items as the window saved them, in their order.
    using SavedRow = std::map<QString, QString>;
    static std::vector<SavedRow> savedItems(TForm9SpNar &w, const QStringList &fields)
    {
        EXPECT_TRUE(w.SaveRegister());
        ClientDataSet items;
        EXPECT_TRUE(items.LoadFromFile(w.job().files().items).ok());
        std::vector<SavedRow> rows;
        for (int p = 0; p < items.visibleCount(); ++p) {
            SavedRow row;
            for (const QString &field : fields)
                row[field] = items.visibleRow(p).text(field);
            rows.push_back(row);
        }
        return rows;
    }

    // The entries of a preset list as its file holds them (none while the file holds no list).
    static QStringList storedPresets(const TForm9SpNar &w, const QString &field)
    {
        const PresetList list = ReadPresetList(w.job(), field, {});
        return list.builtIn ? QStringList() : list.entries;
    }

private:
    std::unique_ptr<DisplayKeyboardLayout> m_layout;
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
    RegisterDocumentPages();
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

// Measurements of each kind in the card's measurement grid: dates, types and an ordinary
// technician's name are drawn whole, the columns stay inside the grid beside its scroll bar and
// the headings above them stay whole. A value too long for its column is drawn in a narrower
// font, no narrower than three fifths of the grid's, so that values of up to four digits show
// whole, and cut only when that is not enough; a value that fits keeps the grid's font. A name too long for its column is cut at its end and its
// tooltip gives it whole.
TEST_F(RegisterWindowsDesktopTest, MeasurementsShowTheirDatesTypesValuesAndTheTechniciansName)
{
    struct Case
    {
        int typAkce; // 4 appliances, 6 welders, 7 medical devices
        double value; // in every value column
        double resistance; // in the two resistances, which take a digit more
        QString technician;
    };
    const QString longName = u"Ing. Bohuslav Vyskočil-Křižanovský"_s;
    const Case cases[] = {
        { 4, 0.35, 0.35, u"Jan Dvořák"_s },
        { 6, 12.3, 12.3, u"Jan Dvořák"_s },
        { 7, 0.5, 0.5, u"Jan Dvořák"_s },
        { 4, 123.45, 123.45, u"Jan Dvořák"_s },
        { 6, 123.45, 1234.5, u"Jan Dvořák"_s },
        { 4, 1234, 12345, longName },
        { 6, 1234, 12345, longName },
        { 7, 1234, 1234, longName },
    };
    const QStringList whole = { u"DatMer"_s, u"ri1"_s, u"DatPristi"_s, u"ri2"_s, u"RT"_s, u"Zjisteno"_s };
    const QStringList values = { u"OdporOV"_s, u"IzolOdpor"_s, u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s };
    constexpr double Floor = 0.60;
    int job = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typAkce << " " << c.value << " " << c.technician.toStdString());
        ASSERT_TRUE(SetJobContext(c.typAkce, ++job, u"Sklad"_s));
        RegisterContent content;
        content.rooms = { { { u"NazevMist"_s, u"Dílna"_s } } };
        content.items = { { { u"idMist"_s, 1 }, { u"Nazev"_s, u"svářečka"_s }, { u"Stav"_s, 2 },
            { u"DatMerPosl"_s, Day(2024, 5, 28) }, { u"DatMerPristi"_s, Day(2025, 5, 28) } } };
        FieldValues m = { { u"idSpot"_s, 1 }, { u"DatMer"_s, Day(2024, 5, 28) }, { u"DatPristi"_s, Day(2025, 5, 28) },
            { u"Stav"_s, 2 }, { u"ri1"_s, 1 }, { u"ri2"_s, 0 }, { u"Zjisteno"_s, u"vadný"_s },
            { u"RT"_s, c.technician } };
        for (const QString &field : values)
            m[field] = c.value;
        m[u"OdporOV"_s] = c.resistance;
        m[u"IzolOdpor"_s] = c.resistance;
        content.measurements = { m };
        WriteRegisterFiles(content);

        TForm9SpNar &w = openFramed();
        DataGrid &grid = *w.nxdbMer;
        ASSERT_EQ(w.cdsMer->RecordCount(), 1);
        const int row = w.cdsMer->currentPosition();
        const ColumnFitHints &hints = ColumnFitHints::of(grid);
        std::map<int, PaintedText> drawn;
        for (const PaintedText &text : PaintedTexts(*grid.viewport()))
            if (grid.rowAt(int(text.at.y())) == row)
                drawn[grid.columnAt(int(text.at.x()))] = text;
        for (int column = 0; column < grid.columnCount(); ++column) {
            if (!grid.isColumnVisible(column))
                continue;
            const QString field = grid.column(column).fieldName;
            const QString shown = grid.model()->index(row, column).data().toString();
            const PaintedText &painted = drawn[column];
            SCOPED_TRACE(testing::Message()
                << field.toStdString() << " \"" << shown.toStdString() << "\" in " << grid.columnWidth(column)
                << " drawn \"" << painted.text.toStdString() << "\" in " << painted.font.toString().toStdString());
            if (field == u"RT"_s && c.technician == longName) {
                EXPECT_TRUE(hints.cellTextTruncated(row, column));
                EXPECT_TRUE(painted.text.endsWith(u'…'));
                EXPECT_TRUE(c.technician.startsWith(painted.text.chopped(1)));
                QToolTip::hideText();
                ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
                const QPoint pos = grid.visualRect(grid.model()->index(row, column)).center();
                QHelpEvent event(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
                QCoreApplication::sendEvent(grid.viewport(), &event);
                EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.technician);
                QToolTip::hideText();
            } else if (whole.contains(field)) {
                // The types are drawn as letters of their own.
                EXPECT_FALSE(painted.text.isEmpty() || painted.text.endsWith(u'…'));
                EXPECT_FALSE(hints.cellTextTruncated(row, column));
            } else if (values.contains(field)) {
                const double stretch
                    = painted.font.stretch() == QFont::AnyStretch ? 1.0 : painted.font.stretch() / 100.0;
                const double scale = stretch * painted.font.pointSizeF() / grid.font().pointSizeF();
                EXPECT_GE(scale, Floor - 1e-9);
                // A value with room to spare keeps the grid's font.
                if (QFontMetricsF(grid.font()).horizontalAdvance(shown) + 8 < grid.columnWidth(column)) {
                    EXPECT_EQ(scale, 1.0);
                }
                const double measured = field == u"OdporOV"_s || field == u"IzolOdpor"_s ? c.resistance : c.value;
                if (measured < 10000) {
                    EXPECT_EQ(painted.text, shown);
                }
                if (painted.text != shown) {
                    // Cut only in the narrowest font.
                    EXPECT_TRUE(painted.text.endsWith(u'…'));
                    EXPECT_LE(scale, Floor + 0.01);
                    EXPECT_TRUE(hints.cellTextTruncated(row, column));
                } else {
                    EXPECT_FALSE(hints.cellTextTruncated(row, column));
                }
            }
        }
        EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width());
        QStringList cut;
        for (const QString &text : ClippedTexts(w))
            if (text.contains(u"pHeader"_s) || text.contains(u"nxdbMer"_s))
                cut << text;
        EXPECT_EQ(cut, QStringList());
    }
}

// New names and voltages typed on the cards of new items, each box left another way: the new item's
// name is typed over, each item stores what was typed, and the lists take the new texts and are
// written.
TEST_F(RegisterCardDesktopTest, NameAndVoltageListsTakeTheNewTextsHoweverTheBoxIsLeft)
{
    TForm9SpNar &w = openRegister(4);
    struct Case
    {
        QComboBox *box;
        QString text;
        QString leave; // keys, or empty for a click into the type designation
    };
    const Case cases[] = {
        { w.dbcbNazev, u"Lednice Gorenje"_s, u"Tab"_s },
        { w.dbcbNazev, u"Mikrovlnka"_s, u"Return"_s },
        { w.dbcbNazev, u"Varna konvice"_s, {} },
        { w.dbcbNazev, u"Toustovac"_s, u"Prior"_s },
        { w.dbcbNapeti, u"24"_s, u"Next"_s },
        { w.dbcbNapeti, u"12"_s, u"Return"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const int items = w.cdsSpot->RecordCount();
        ClickOnDisplay(*w.nxbSpotNew);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.cdsSpot->RecordCount() == items + 1; }, 3000));
        waitForFocus(*w.dbcbNazev);
        if (c.box != w.dbcbNazev) {
            ClickOnDisplay(*c.box->lineEdit());
            waitForFocus(*c.box);
            PressKeysOnDisplay({ u"ctrl+a"_s });
        }
        TypeOnDisplay(c.text, 90);
        if (c.leave.isEmpty())
            ClickOnDisplay(*w.dbeTypoveOznaceni);
        else
            PressKeysOnDisplay({ c.leave });
        QTest::qWait(200);
    }

    const std::vector<SavedRow> saved = savedItems(w, { u"Nazev"_s, u"Napeti"_s });
    ASSERT_EQ(saved.size(), 4u + std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const SavedRow &item = saved[4 + i];
        EXPECT_EQ(item.at(u"Nazev"_s), c.box == w.dbcbNazev ? c.text : u"(nový spotřebič)"_s) << i;
        EXPECT_EQ(item.at(u"Napeti"_s), c.box == w.dbcbNapeti ? c.text : u"230"_s) << i;
    }
    EXPECT_EQ(storedPresets(w, u"Nazev"_s),
        (QStringList { u"počítač"_s, u"monitor"_s, u"tiskárna"_s, u"Lednice Gorenje"_s, u"Mikrovlnka"_s,
            u"Varna konvice"_s, u"Toustovac"_s }));
    EXPECT_EQ(
        storedPresets(w, u"Napeti"_s), (QStringList { u"5"_s, u"230"_s, u"400"_s, u"3x400"_s, u"24"_s, u"12"_s }));
}

// Typing on the card replaces what the field holds where the program puts the focus: the name of a
// new item, and the fields the Enter walk reaches holding text (a year, a voltage).
TEST_F(RegisterCardDesktopTest, TypingReplacesTheTextOfTheFieldTheProgramPutsTheFocusIn)
{
    TForm9SpNar &w = openRegister(4);
    struct Case
    {
        QWidget *from;
        QWidget *reached;
        QString typed;
        QString field;
    };
    const Case cases[] = {
        { w.dbeVyrobniCislo, w.dbeRokVyroby, u"2019"_s, u"RokVyroby"_s },
        { w.dbePrivodPrurez, w.dbcbNapeti, u"400"_s, u"Napeti"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        ClickOnDisplay(*c.from);
        waitForFocus(*c.from);
        PressKeysOnDisplay({ u"Return"_s });
        waitForFocus(*c.reached);
        TypeOnDisplay(c.typed, 90);
        PressKeysOnDisplay({ u"Tab"_s });
        QTest::qWait(200);
    }
    ClickOnDisplay(*w.nxbSpotNew);
    waitForFocus(*w.dbcbNazev);
    TypeOnDisplay(u"Lednice Gorenje"_s, 90);
    PressKeysOnDisplay({ u"Tab"_s });
    QTest::qWait(200);

    const std::vector<SavedRow> saved = savedItems(w, { u"Nazev"_s, u"RokVyroby"_s, u"Napeti"_s });
    ASSERT_EQ(saved.size(), 5u);
    for (const Case &c : cases)
        EXPECT_EQ(saved[0].at(c.field), c.typed) << c.field.toStdString();
    EXPECT_EQ(saved[4].at(u"Nazev"_s), u"Lednice Gorenje"_s);
}

// "- nastavení -" opens the list's editor; whether the list is saved there or left, the box is then
// empty with nothing chosen, the item keeps its name and maker, the box left untouched shows them
// again, and its arrow opens the list again, not the editor.
TEST_F(RegisterCardDesktopTest, TheSettingsEntryOpensTheListEditorAndIsNeverTheItemsValue)
{
    InstallPresetEditor();
    TForm9SpNar &w = openRegister(4);
    struct Case
    {
        QComboBox *box;
        QString value;
        bool save;
    };
    for (const Case &c : { Case { w.dbcbNazev, u"počítač"_s, true }, Case { w.dbcbVyrobce, u"Dell"_s, false } }) {
        SCOPED_TRACE(c.value.toStdString());
        dialogs().expectModalRun(u"FormPrednas"_s, [&](QDialog &dialog) {
            auto &editor = static_cast<TFormPrednas &>(dialog);
            ClickOnDisplay(c.save ? *editor.nxbUlozit : *editor.nxbZpet);
        });
        pickOnDisplay(*c.box, PresetSettingsEntry);
        dialogs().verifyAllConsumed();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 3000));
        EXPECT_EQ(c.box->currentText(), QString());
        EXPECT_EQ(c.box->currentIndex(), -1);
        // Left by Tab untouched, the box shows the item's value again; its arrow drops the list down.
        ClickOnDisplay(*c.box->lineEdit());
        waitForFocus(*c.box);
        PressKeysOnDisplay({ u"Tab"_s });
        dropDownOnDisplay(*c.box);
        PressKeysOnDisplay({ u"Escape"_s });
        waitForList(*c.box, false);
        EXPECT_EQ(c.box->currentText(), c.value);
    }
    const std::vector<SavedRow> saved = savedItems(w, { u"Nazev"_s, u"Vyrobce"_s });
    EXPECT_EQ(saved[0].at(u"Nazev"_s), u"počítač"_s);
    EXPECT_EQ(saved[0].at(u"Vyrobce"_s), u"Dell"_s);
    for (const QString &field : { u"Nazev"_s, u"Vyrobce"_s })
        EXPECT_FALSE(storedPresets(w, field).contains(PresetSettingsEntry)) << field.toStdString();
}

// The lists the Enter walk drops down take the card's single keys: group "E", class "1", kind "P",
// cord "o"; for a medical device, whose one group is passed over, class "2", type "C", cord "b".
TEST_F(RegisterCardDesktopTest, SingleKeysChooseInTheListsTheEnterWalkDropsDown)
{
    using Box = QComboBox *TForm9SpNar::*;
    struct Case
    {
        int typAkce;
        std::vector<std::pair<Box, QString>> keys;
        std::map<QString, QString> stored;
    };
    const Case cases[] = {
        { 4,
            { { &TForm9SpNar::cbSkupina, u"E"_s }, { &TForm9SpNar::cbTridaOchr, u"1"_s },
                { &TForm9SpNar::dbcbDruhSpot, u"P"_s }, { &TForm9SpNar::dbcbPrivodTyp, u"o"_s } },
            { { u"Skupina"_s, u"E"_s }, { u"TridaOchr"_s, u"I"_s }, { u"DruhSpot"_s, u"přenosný"_s },
                { u"PrivodTyp"_s, u"odpojitelný"_s } } },
        { 7,
            { { &TForm9SpNar::cbTridaOchr, u"2"_s }, { &TForm9SpNar::dbcbDruhSpot, u"C"_s },
                { &TForm9SpNar::dbcbPrivodTyp, u"b"_s } },
            { { u"TridaOchr"_s, u"II"_s }, { u"DruhSpot"_s, u" CF"_s }, { u"PrivodTyp"_s, u"bez přívodu"_s } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typAkce);
        TForm9SpNar &w = openRegister(c.typAkce);
        ClickOnDisplay(*w.dbcbProvozovatel->lineEdit());
        waitForFocus(*w.dbcbProvozovatel);
        PressKeysOnDisplay({ u"Return"_s });
        for (const auto &[box, key] : c.keys) {
            SCOPED_TRACE(key.toStdString());
            waitForList(*(w.*box));
            TypeOnDisplay(key, 90);
            waitForList(*(w.*box), false);
        }
        // The item's cord has a length: its field comes next.
        waitForFocus(*w.dbePrivodDelka);
        const std::vector<SavedRow> saved
            = savedItems(w, { u"Skupina"_s, u"TridaOchr"_s, u"DruhSpot"_s, u"PrivodTyp"_s });
        for (const auto &[field, value] : c.stored)
            EXPECT_EQ(saved[0].at(field), value) << field.toStdString();
    }
}

// Enter in the wide list stops on the group only where the kind has groups to choose from.
TEST_F(RegisterCardDesktopTest, EnterInTheWideListPassesOverTheGroupOfWeldersAndMedicalDevices)
{
    struct Case
    {
        int typAkce;
        QString next;
    };
    for (const Case &c : { Case { 4, u"Skupina"_s }, Case { 6, u"DruhSpot"_s }, Case { 7, u"DruhSpot"_s } }) {
        SCOPED_TRACE(c.typAkce);
        TForm9SpNar &w = openRegister(c.typAkce);
        PressKeysOnDisplay({ u"F4"_s });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.CardView; }, 3000));
        DataGrid &grid = *w.nxdbSpot;
        const QModelIndex cls = grid.model()->index(0, grid.columnIndex(u"TridaOchr"_s));
        grid.scrollTo(cls);
        ClickOnDisplay(*grid.viewport(), grid.visualRect(cls).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex() == cls && grid.hasFocus(); }, 3000));
        PressKeysOnDisplay({ u"Return"_s });
        QTest::qWait(200);
        EXPECT_EQ(grid.currentIndex().column(), grid.columnIndex(c.next));
    }
}

// A single key typed while the shared list of a wide-list cell is open chooses as it does on the
// card: "x" has no choice and opens the list, the next key makes its choice, and Enter's walk goes
// on from the cell.
TEST_F(RegisterCardDesktopTest, SingleKeysChooseInTheOpenListOfTheWideList)
{
    struct Case
    {
        int typAkce;
        QString column;
        QString key;
        QString stored;
    };
    const Case cases[] = {
        { 7, u"DruhSpot"_s, u"c"_s, u" CF"_s },
        { 4, u"TridaOchr"_s, u"2"_s, u"II"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        TForm9SpNar &w = openRegister(c.typAkce);
        PressKeysOnDisplay({ u"F4"_s });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.CardView; }, 3000));
        DataGrid &grid = *w.nxdbSpot;
        const QModelIndex cell = grid.model()->index(0, grid.columnIndex(c.column));
        grid.scrollTo(cell);
        ClickOnDisplay(*grid.viewport(), grid.visualRect(cell).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex() == cell && grid.hasFocus(); }, 3000));
        TypeOnDisplay(u"x"_s, 90);
        waitForList(*w.nxcbX);
        QTest::qWait(100);
        TypeOnDisplay(c.key, 90);
        waitForList(*w.nxcbX, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex().column() > cell.column(); }, 3000))
            << "the grid stays on column " << grid.currentIndex().column();
        const std::vector<SavedRow> saved = savedItems(w, { c.column });
        EXPECT_EQ(saved[0].at(c.column), c.stored);
    }
}
