#include "documents/FormFa.h"

#include "core/JobTypes.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/PropertyList.h"

#include "support/TessoraTest.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class FormFaTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
        ASSERT_TRUE(SetJobContext(1, 1234, u"Škola"_s));
    }
};

// The item's in-place editor, opened as a click on the item opens it.
QLineEdit *openEditor(PropertyList &inspector, const QString &name)
{
    EXPECT_TRUE(inspector.selectItem(name));
    inspector.editSelectedItem();
    QApplication::processEvents();
    return qobject_cast<QLineEdit *>(inspector.indexWidget(inspector.currentIndex()));
}

// Whether the button draws, in the part of it the edit shows, something that stands out from the
// edit: an arrow, not an empty place at the edit's end.
bool drawsAMark(QLineEdit &edit, const QToolButton &button)
{
    const QImage image = edit.grab().toImage();
    const QRect shown = button.geometry() & edit.rect();
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

// The form of payment and the three dates open their list and calendar from a button at the end
// of the item's editor that the user sees; a click on it opens them and the pick is taken.
TEST_F(FormFaTest, ThePickerButtonsShowAndTheirPicksAreTaken)
{
    struct Case
    {
        QString item;
        QString button;
        QString picked;
    };
    const Case cases[] = {
        { u"nxcbForma"_s, u"ChoiceButton"_s, u"hotově"_s },
        { u"nxdiSpl"_s, u"CalendarButton"_s, u"10.07.2024"_s },
    };
    TFormFa invoice;
    invoice.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&invoice));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const QPointer<QLineEdit> editor = openEditor(*invoice.niFa, c.item);
        ASSERT_NE(editor, nullptr);
        QToolButton *button = nullptr;
        for (QToolButton *b : editor->findChildren<QToolButton *>())
            if (b->defaultAction() && b->defaultAction()->objectName() == c.button)
                button = b;
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        EXPECT_TRUE(drawsAMark(*editor, *button));

        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    if (action->text() == c.picked)
                        action->trigger();
                menu->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        if (auto *calendar = editor->findChild<QCalendarWidget *>(u"Calendar"_s)) {
            ASSERT_TRUE(calendar->isVisible());
            emit calendar->clicked(QDate(2024, 7, 10));
        }
        QApplication::processEvents();
        // The editor the focus left for the list may have closed with the pick.
        if (editor) {
            EXPECT_EQ(editor->text(), c.picked);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_EQ(invoice.niFa->value(c.item), c.picked);
    }
}
