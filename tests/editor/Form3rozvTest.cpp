#include "editor/Form3rozv.h"

#include "core/JobTypes.h"
#include "editor/Form0titul.h"
#include "editor/MasterDetailLists.h"
#include "editor/PresetLists.h"
#include "platform/CodePages.h"
#include "platform/PositionLabel.h"

#include "TablePageFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class Form3rozvTest : public TablePageTest
{
protected:
    TForm3rozv *openPage()
    {
        openJob(1);
        return goTo<TForm3rozv>(3);
    }
    ClientDataSet &boards() { return *FormDB->cdsRozv1; }
    ClientDataSet &circuits() { return *FormDB->cdsRozv2; }
};

} // namespace

TEST_F(Form3rozvTest, AJobWithoutSwitchboardsOpensWithOneEmptySwitchboardToName)
{
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), QStringList { QString() });
    EXPECT_EQ(page->pPozPoc1->text(), u"1/1"_s);
    EXPECT_EQ(focusName(), u"dbeMistoMereni"_s);
    EXPECT_EQ(page->nxhpMain->title(), u"3. ROZVÁDĚČE / ROZVODNICE - MĚŘENÍ"_s)
        << page->nxhpMain->title().toStdString();

    type(u"RH1"_s);
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), QStringList { u"RH1"_s });
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), u"dbmPopis"_s);
    type(u"Skříň"_s);
    press(Qt::Key_Return);
    type(u"IP 43"_s);
    press(Qt::Key_Return);
    type(u"Přívod"_s);
    // Enter on the third line goes on to the circuits: the first circuit is added.
    press(Qt::Key_Return);
    EXPECT_EQ(boards().visibleRow(0).text(u"Popis"_s), u"Skříň\r\nIP 43\r\nPřívod"_s);
    EXPECT_EQ(circuits().RecordCount(), 1);
    EXPECT_EQ(selected(*page->nxdbRozv2), (GridCell { 0, TForm3rozv::ColJisteni }));
    // The protective-device list holds its sixteen presets: it drops down at once.
    QComboBox *box = openCombo(*page->nxdbRozv2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), u"nxcbJisteni"_s);
    EXPECT_TRUE(box->view()->isVisible());
}
