#include "app/ProgramWindows.h"
#include "core/PageTextFiles.h"
#include "core/ProgramEntry.h"
#include "documents/FormDopisX.h"
#include "documents/FormPlan.h"
#include "documents/PlanLetters.h"
#include "editor/Form6zav.h"
#include "editor/FormZavady.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "print/PrintRegistration.h"

#include "editor/TablePageFixture.h"
#include "support/DesktopInput.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

// The program ends only through its main window. Under a window manager the activation comes
// back to a window some time after the dialog over it closed, and the windows that give way to
// others are hidden meanwhile: dialogs that run their own modal loops, as in the program, must
// neither end the program when they close nor stand anywhere but on the window that opened them.

namespace {

class ProgramEndDesktopTest : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s }); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        // The application object as the program sets it up.
        SetUpApplication();
    }

    void TearDown() override
    {
        WaitForStartedXdotool();
        QGuiApplication::setQuitOnLastWindowClosed(true);
        MainWindowServices::openPlan = {};
        ClearPrintPainters();
        TablePageTest::TearDown();
    }

    // The dialog is shown, active, and stands on the window that opened it, for the window
    // manager too.
    static void expectStandsOn(QDialog &dialog, QWidget *opener)
    {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << dialog.objectName().toStdString();
        // Framed, and no longer moved by the window manager (a click goes where it stands).
        (void)QTest::qWaitFor([&] { return dialog.frameGeometry() != dialog.geometry(); }, 2000);
        for (QRect placed; placed != dialog.frameGeometry();) {
            placed = dialog.frameGeometry();
            QTest::qWait(200);
        }
        EXPECT_EQ(dialog.parentWidget(), opener) << dialog.objectName().toStdString();
        ASSERT_NE(dialog.windowHandle(), nullptr);
        EXPECT_EQ(dialog.windowHandle()->transientParent(), opener ? opener->windowHandle() : nullptr)
            << dialog.objectName().toStdString();
    }
};

} // namespace

// A new norm: its name, description and validity asked one after another, each answered with
// Enter on the keyboard.
TEST_F(ProgramEndDesktopTest, AddingANormInTheCatalogueKeepsTheProgramRunning)
{
    openJob(1);
    TForm6zav *page = goTo<TForm6zav>(6);
    ASSERT_NE(page, nullptr);
    QPointer<QDialog> catalogue;
    const auto answer = [&](const QString &text) {
        return [&, text](QDialog &input) {
            expectStandsOn(input, catalogue);
            StartXdotool({ { u"type"_s, u"--delay"_s, u"40"_s, text }, { u"key"_s, u"Return"_s } });
        };
    };
    dialogs().expectModalRun(u"FormZavady"_s, [&](QDialog &dialog) {
        catalogue = &dialog;
        expectStandsOn(dialog, page);
        static_cast<TFormZavady &>(dialog).pNormaPridat->click();
        EXPECT_TRUE(page->cdsZav1->Locate(u"Norma"_s, u"CSN 33 2000-6"_s));
        EXPECT_EQ(page->cdsZav1->FieldByName(u"PlatiOd"_s).asString(), u"2020"_s);
        static_cast<TFormZavady &>(dialog).nxbZpet->click();
    });
    dialogs().expectModalRun(u"FormInput"_s, answer(u"CSN 33 2000-6"_s));
    dialogs().expectModalRun(u"FormInput"_s, answer(u"Revize"_s));
    dialogs().expectModalRun(u"FormInput"_s, answer(u"2020"_s));

    EXPECT_FALSE(ProgramEndedDuring([&] { page->nxbNormyClick(); }));
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(page->isVisible());
}

// The plan's preview left with "Zpět", then its letters printed and their preview left too.
TEST_F(ProgramEndDesktopTest, ThePlansPreviewsAndLettersKeepTheProgramRunning)
{
    RegisterPrintWindow();
    RegisterPlanWindow();
    WriteJobTables(dataDir(), { u"Škola"_s }, { { .name = u"Rozvodna"_s, .type = 1, .year = 2024 } });
    startProgram();
    TFormMain &main = mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(main.cdsAkce->Locate(u"CisloAkce"_s, 1));
    main.cdsAkce->Edit();
    main.cdsAkce->FieldByName(u"DatPristiMesic"_s).setAsString(u"03"_s);
    main.cdsAkce->FieldByName(u"DatPristiRok"_s).setAsString(QString::number(QDate::currentDate().year()));
    main.cdsAkce->Post();
    // The letters have their texts, so that printing them goes on to the print window.
    ASSERT_TRUE(WritePageText(LetterPartFile(3), PageText::fromLines({ u"Přijedeme [datum]."_s })));

    QPointer<QDialog> plan;
    const auto leavePreview = [&](QDialog &dialog) {
        expectStandsOn(dialog, plan);
        ClickOnDisplay(*static_cast<TFormTisk &>(dialog).nxbZpet);
    };
    dialogs().expectModalRun(u"FormPlan"_s, [&](QDialog &dialog) {
        plan = &dialog;
        auto &window = static_cast<TFormPlan &>(dialog);
        expectStandsOn(window, &main);
        window.nxbTiskPlan->click();
        EXPECT_TRUE(window.isVisible());
        window.nxbTiskDopisyZaskrt->click();
        // The letter details and their print window took the plan's place; it is back, framed.
        EXPECT_TRUE(window.isVisible());
        expectStandsOn(window, &main);
        ClickOnDisplay(*window.nxbZpet);
    });
    dialogs().expectModalRun(u"FormTisk"_s, leavePreview);
    dialogs().expectModalRun(u"FormDopisX"_s, [&](QDialog &dialog) {
        expectStandsOn(dialog, plan);
        ClickOnDisplay(*static_cast<TFormDopisX &>(dialog).nxbPokracovat);
    });
    dialogs().expectModalRun(u"FormTisk"_s, leavePreview);

    EXPECT_FALSE(ProgramEndedDuring([&] { main.nxbPlan->click(); }));
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(main.isVisible());
}

// The program still ends when its main window is closed, its last window.
TEST_F(ProgramEndDesktopTest, ClosingTheMainWindowEndsTheProgram)
{
    startProgram();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    EXPECT_TRUE(ProgramEndedDuring([&] { mainWindow().close(); }));
}
