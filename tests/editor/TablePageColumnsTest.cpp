#include "editor/Form3rozv.h"
#include "editor/Form4mist.h"
#include "editor/Form8stroj.h"

#include "support/TextFit.h"

#include "TablePageFixture.h"

#include <QHeaderView>
#include <QScrollBar>

using namespace Qt::StringLiterals;

// The grids of the table pages hold every column in sight at the page's width, with their
// captions whole, also once the rows of a long table bring the scroll bar beside them.

namespace {

class TablePageColumnsTest : public TablePageTest
{
protected:
    // Enough rows of the detail table for the grid to scroll.
    static void fillRows(ClientDataSet &table, const QString &keyField = {}, qint64 key = 0)
    {
        for (int row = 0; row < 40; ++row) {
            std::map<QString, QVariant> values;
            if (!keyField.isEmpty())
                values[keyField] = key;
            AppendRow(table, values);
        }
    }

    // What the layout check finds wrong with the grid: cut captions, columns beyond its edge.
    static QStringList gridFaults(QWidget &page, DataGrid &grid)
    {
        settle(&page);
        EXPECT_TRUE(grid.verticalScrollBar()->isVisible()) << grid.objectName().toStdString();
        EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width());
        QStringList faults;
        for (const LayoutFault &fault : LayoutFaults(page))
            if (fault.widget.endsWith(grid.objectName()))
                faults << fault.toString();
        return faults;
    }
};

} // namespace

TEST_F(TablePageColumnsTest, TheCircuitsAndAppliancesOfAnElectricalJobShowAllTheirColumns)
{
    openJob(1);
    auto *switchboards = goTo<TForm3rozv>(3);
    ASSERT_NE(switchboards, nullptr);
    fillRows(*FormDB->cdsRozv2, u"CisloMista"_s, FormDB->cdsRozv1->FieldByName(u"CisloMista"_s).asInteger());
    EXPECT_EQ(gridFaults(*switchboards, *switchboards->nxdbRozv2), QStringList());
    // The split view: the resistance and the impedance in columns of their own.
    QTest::mouseClick(switchboards->xwlSloupce, Qt::LeftButton);
    ASSERT_EQ(switchboards->columnView(), 2);
    EXPECT_EQ(gridFaults(*switchboards, *switchboards->nxdbRozv2), QStringList());

    auto *rooms = goTo<TForm4mist>(4);
    ASSERT_NE(rooms, nullptr);
    fillRows(*FormDB->cdsMist2, u"CisloMist"_s, FormDB->cdsMist1->FieldByName(u"CisloMist"_s).asInteger());
    EXPECT_EQ(gridFaults(*rooms, *rooms->nxdbMist2), QStringList());
}

TEST_F(TablePageColumnsTest, TheMeasurementsAndChecksOfAMachinesJobShowAllTheirColumns)
{
    openJob(3);
    for (const int page : { 1, 2 }) {
        SCOPED_TRACE(page);
        auto *machine = goTo<TForm8stroj>(page);
        ASSERT_NE(machine, nullptr);
        fillRows(page == 1 ? *FormDB->cdsMereni : *FormDB->cdsKontroly);
        DataGrid &grid = page == 1 ? *machine->nxdbgM : *machine->nxdbgK;
        EXPECT_EQ(gridFaults(*machine, grid), QStringList());
    }
}
