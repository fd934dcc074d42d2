/*
 * Opens dialogs and message boxes on a real X display and checks two things once they are framed:
 * which actions the window manager allows on them, and whether their texts and captions fit. The
 * fixture writes a small job database first and builds the main window only when a test asks for
 * it, since the dialogs take that window or its data sets. A dialog is shown, waited for until
 * framed, and only then asked about through xprop or LayoutFaults. On a platform other than xcb
 * the tests skip.
 */
#include "core/AppGlobals.h"
#include "core/FormAkceCp.h"
#include "core/FormEprist.h"
#include "core/FormEtechnik.h"
#include "core/FormFindAkc.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/FormNovaAkce.h"
#include "core/FormOnlyOne.h"
#include "platform/Dialogs.h"

#include "desktop/FramedWindows.h"
#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The frames the window manager (openbox under Xvfb, tests/with-window-manager.sh) puts around
// the program's dialogs: what it lets the user do with them, and what it shows of their captions.

namespace {

class WindowFramesTest : public TessoraTest
{
protected:
    // A skip returns from here, so the job files are written only where the tests run. They must
    // exist before mainWindow() is first called, which is why no window is built here.
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        SkipIntroductionWindow(dataDir());
        WriteJobTables(dataDir(), { u"Základní škola a mateřská škola Třebíč"_s },
            { { .customer = 1, .name = u"Rozvodna"_s, .type = 1 } });
    }

    void TearDown() override
    {
        // The global pointer is cleared before the window goes, so nothing that runs during its
        // destruction can reach it through FormMain. After a skip m_main is still null and the
        // reset does nothing.
        FormMain = nullptr;
        m_main.reset();
        TessoraTest::TearDown();
    }

    TFormMain &mainWindow()
    {
        // Built on the first call and kept until TearDown, so the cases of one test share one main
        // window and its data sets.
        if (!m_main) {
            m_main = std::make_unique<TFormMain>();
            FormMain = m_main.get();
        }
        return *m_main;
    }

    // The actions the window manager offers for the window (_NET_WM_ALLOWED_ACTIONS), as names
    // without their prefix: "MOVE", "RESIZE", "MAXIMIZE_HORZ", "CLOSE".
    static QStringList allowedActions(const QWidget &window)
    {
        QProcess xprop;
        xprop.start(u"xprop"_s, { u"-id"_s, QString::number(window.winId()), u"_NET_WM_ALLOWED_ACTIONS"_s });
        if (!xprop.waitForFinished(10000))
            return {};
        // A reply such as "_NET_WM_ALLOWED_ACTIONS(ATOM) = _NET_WM_ACTION_MOVE,
        // _NET_WM_ACTION_CLOSE" is cut at "=" and then at the commas, giving "MOVE" and "CLOSE". A
        // reply without "=" gives an empty list, as does an xprop that fails to start or to finish
        // in time.
        const QString reply = QString::fromUtf8(xprop.readAllStandardOutput());
        QStringList actions;
        for (QString action : reply.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
            actions << action.trimmed().remove(u"_NET_WM_ACTION_"_s);
        return actions;
    }

private:
    std::unique_ptr<TFormMain> m_main;
};

struct FixedFrameCase
{
    // Serves only as the label of the case in a failure report.
    const char *window;
    std::function<std::unique_ptr<QDialog>(TFormMain &)> create;
};

} // namespace

// The dialogs with a fixed dialog frame can be moved and closed, never resized or maximised.
TEST_F(WindowFramesTest, FixedDialogsCanBeNeitherResizedNorMaximised)
{
    const FixedFrameCase cases[] = {
        { "FormOnlyOne",
            [](TFormMain &) {
                auto dialog = std::make_unique<TFormOnlyOne>();
                // The label gets a full date and time, so the clipping check below measures a text
                // of that length.
                static_cast<TFormOnlyOne &>(*dialog).lCas->setText(u"( Datum a čas spuštění: pondělí 14.12.2026 07:45 )"_s);
                return std::unique_ptr<QDialog>(std::move(dialog));
            } },
        { "FormFindAkc", [](TFormMain &main) { return std::unique_ptr<QDialog>(std::make_unique<TFormFindAkc>(main)); } },
        { "FormNovaAkce",
            [](TFormMain &main) { return std::unique_ptr<QDialog>(std::make_unique<TFormNovaAkce>(&main)); } },
        { "FormAkceCp",
            [](TFormMain &main) {
                return std::unique_ptr<QDialog>(
                    std::make_unique<TFormAkceCp>(*main.cdsOdber, 1, u"E"_s, TFormAkceCp::Use::Copy, &main));
            } },
        { "FormInput", [](TFormMain &main) { return std::unique_ptr<QDialog>(std::make_unique<TFormInput>(&main)); } },
        { "FormEtechnik",
            [](TFormMain &main) {
                return std::unique_ptr<QDialog>(std::make_unique<TFormEtechnik>(main.cdsTechnici, &main));
            } },
        { "FormEprist",
            [](TFormMain &main) {
                return std::unique_ptr<QDialog>(std::make_unique<TFormEprist>(main.cdsMerPrist, &main));
            } },
    };
    for (const FixedFrameCase &c : cases) {
        SCOPED_TRACE(c.window);
        // The dialog lives for one round, so it is destroyed before the main window it was created
        // with.
        const std::unique_ptr<QDialog> dialog = c.create(mainWindow());
        dialog->show();
        WaitFramed(*dialog);
        const QStringList actions = allowedActions(*dialog);
        // An empty list would pass the three refusals below, so the case stops here unless the
        // window manager really answered.
        ASSERT_TRUE(actions.contains(u"MOVE"_s)) << actions.join(u' ').toStdString();
        EXPECT_TRUE(actions.contains(u"CLOSE"_s)) << actions.join(u' ').toStdString();
        for (const QString &refused : { u"RESIZE"_s, u"MAXIMIZE_HORZ"_s, u"MAXIMIZE_VERT"_s })
            EXPECT_FALSE(actions.contains(refused)) << refused.toStdString();
        // Its texts stay whole at the size it keeps.
        QStringList cut;
        // Only clipped texts count here; other kinds of layout fault are passed over.
        for (const LayoutFault &fault : LayoutFaults(*dialog))
            if (fault.kind == LayoutFault::Clipped)
                cut << fault.toString();
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u"\n"_s).toStdString();
        dialog->hide();
    }
}

// A message box is at least as wide as the title bar needs to show its caption, however short
// its text.
TEST_F(WindowFramesTest, MessageBoxesShowTheirWholeCaption)
{
    const struct
    {
        const char16_t *text;
        int kind;
        DialogButtons buttons;
    } cases[] = {
        { u"Hotovo.", mkInformation, mbOK },
        { u"Jiná místnost", mkInformation, mbOK },
        { u"Vymazáno.", mkInformation, mbOK },
        { u"Smazat?", mkConfirmation, mbYes | mbNo },
        { u"!", mkWarning, mbOK },
        { u"", mkError, mbOK },
    };
    for (const auto &c : cases) {
        MessageBoxRequest request;
        request.text = QString::fromUtf16(c.text);
        request.kind = c.kind;
        // The caption follows from the kind, so the table varies text and kind while the expected
        // title stays the program's own.
        request.caption = messageKindCaption(c.kind);
        request.buttons = c.buttons;
        SCOPED_TRACE(request.text.toStdString() + " / " + request.caption.toStdString());
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(request);
        // Modality has to be set while the box is still hidden; Qt ignores a change on a visible
        // window until it is shown again.
        box->setWindowModality(Qt::NonModal);
        box->show();
        WaitFramed(*box);
        QStringList caption;
        // Faults of the box's other parts are ignored; only those reported under "(caption)"
        // concern the title bar.
        for (const LayoutFault &fault : LayoutFaults(*box))
            if (fault.widget == u"(caption)"_s)
                caption << fault.toString();
        EXPECT_TRUE(caption.isEmpty()) << caption.join(u"\n"_s).toStdString();
        box->hide();
    }
}
