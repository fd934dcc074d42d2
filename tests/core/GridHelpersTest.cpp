#include "core/GridHelpers.h"

#include "platform/ClientDataSet.h"
#include "platform/ColumnFitHints.h"
#include "platform/DataGrid.h"

#include "support/TessoraTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using Kind = DataGridColumn::Kind;

namespace {

// ---- Columns ------------------------------------------------------------------------------------

// Columns as a job list has them: a row number without a field, two columns on one field, and a
// column whose object name is the field name of a later one.
std::unique_ptr<DataGrid> jobGrid()
{
    auto grid = std::make_unique<DataGrid>();
    grid->addColumn({ .kind = Kind::Increment, .width = 30 });
    grid->addColumn({ .fieldName = u"NazevAkce"_s, .caption = u"Předmět"_s });
    grid->addColumn({ .kind = Kind::Number, .fieldName = u"PocetAkci"_s, .caption = u"Počet"_s });
    grid->addColumn({ .kind = Kind::Progress, .fieldName = u"PocetAkci"_s, .caption = u"Počet"_s });
    grid->addColumn({ .kind = Kind::Icon, .fieldName = u"TypAkce"_s, .caption = u"typ"_s, .objectName = u"Datum"_s });
    grid->addColumn({ .kind = Kind::Date, .fieldName = u"Datum"_s, .caption = u"Datum vytvoření"_s });
    return grid;
}

TEST(GridColumnTest, ColumnsAreFoundByCaptionAndByField)
{
    const auto grid = jobGrid();
    struct Case
    {
        QString text;
        int byCaption;
        int byField;
    };
    const std::vector<Case> cases = {
        { u"Předmět"_s, 1, -1 },
        { u"předmět"_s, -1, -1 }, // captions are compared as written
        { u"NazevAkce"_s, -1, 1 },
        { u"nazevakce"_s, -1, 1 }, // field names are not
        { u"Počet"_s, 2, -1 },
        { u"PocetAkci"_s, -1, 2 }, // the first of two columns on the field
        { u"Datum"_s, -1, 5 }, // by its field, not by the object name of another column
        { u"Datum vytvoření"_s, 5, -1 },
        { QString(), 0, -1 }, // the row numbers have no caption and no field
        { u"Nic"_s, -1, -1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GridColumnByCaption(*grid, c.text), c.byCaption) << c.text.toStdString();
        EXPECT_EQ(DBGridColumnByField(*grid, c.text), c.byField) << c.text.toStdString();
    }
}

TEST(GridColumnTest, APlainTableIsSearchedByItsHeader)
{
    QTableView view;
    EXPECT_EQ(GridColumnByCaption(view, u"Firma"_s), -1); // no model yet
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({ u"Firma"_s, u"Adresa"_s, u"Firma"_s });
    view.setModel(&model);
    EXPECT_EQ(GridColumnByCaption(view, u"Firma"_s), 0);
    EXPECT_EQ(GridColumnByCaption(view, u"Adresa"_s), 1);
    EXPECT_EQ(GridColumnByCaption(view, u"IČ"_s), -1);
}

// ---- Fit hints ----------------------------------------------------------------------------------

class ColumnFitHintTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        rooms.addFieldDef(u"NazevProstoru"_s, FieldType::Text, 50);
        rooms.addFieldDef(u"Poznamka"_s, FieldType::Text, 35);
        rooms.CreateDataSet();
        for (const auto &[name, note] : { std::pair { LongText, LongText }, std::pair { u"WC"_s, u"-"_s } }) {
            rooms.Append();
            rooms.FieldByName(u"NazevProstoru"_s).setAsString(name);
            rooms.FieldByName(u"Poznamka"_s).setAsString(note);
            rooms.Post();
        }
        grid = std::make_unique<DataGrid>();
        grid->addColumn({ .fieldName = u"NazevProstoru"_s, .caption = u"Prostor"_s, .width = 60 });
        grid->addColumn({ .fieldName = u"Poznamka"_s, .caption = u"Poznámka"_s, .width = 60 });
        grid->setDataSet(&rooms);
        grid->resize(300, 200);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    void TearDown() override
    {
        QToolTip::hideText();
        grid.reset();
        TessoraTest::TearDown();
    }

    // The tooltip shown when the mouse rests on the cell; empty for none.
    QString hintOver(int row, int column)
    {
        // A tooltip fades out after a moment; the previous one must be gone.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000))
            return u"(the previous tooltip stays)"_s;
        const QPoint pos = grid->visualRect(grid->model()->index(row, column)).center();
        QHelpEvent event(QEvent::ToolTip, pos, grid->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(grid->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    const QString LongText = u"Kotelna ve druhém podzemním podlaží"_s;
    ClientDataSet rooms;
    std::unique_ptr<DataGrid> grid;
};

TEST_F(ColumnFitHintTest, ATextTooWideForItsColumnIsShownWhole)
{
    EXPECT_EQ(hintOver(0, 0), LongText);
    EXPECT_EQ(hintOver(0, 1), LongText);
    EXPECT_EQ(hintOver(1, 0), QString()); // "WC" fits
    // Widened so that the text fits, the column needs no hint any more.
    grid->setColumnWidth(0, 290);
    EXPECT_EQ(hintOver(0, 0), QString());
}

TEST_F(ColumnFitHintTest, SwitchedOffForOneFieldTheOthersKeepTheirs)
{
    EXPECT_TRUE(DisableColumnFitHint(*grid, u"poznamka"_s));
    EXPECT_EQ(hintOver(0, 1), QString());
    EXPECT_EQ(hintOver(0, 0), LongText);
    EXPECT_FALSE(ColumnFitHints::of(*grid).isColumnEnabled(1));

    // A field the grid does not show changes nothing.
    EXPECT_FALSE(DisableColumnFitHint(*grid, u"Zavada"_s));
    EXPECT_TRUE(ColumnFitHints::of(*grid).isColumnEnabled(0));
    EXPECT_EQ(hintOver(0, 0), LongText);
    EXPECT_EQ(grid->findChildren<ColumnFitHints *>().size(), 1);
}

// ---- Drop-down lists ----------------------------------------------------------------------------

TEST(ComboRowsThatFitTest, RowsBetweenTheBoxAndTheBottomEdge)
{
    struct Case
    {
        int bottom, boxBottom, itemHeight, listFrame, expected;
    };
    const std::vector<Case> cases = {
        { 600, 100, 20, 0, 25 }, { 600, 100, 20, 2, 24 }, // the frame takes its part of the height
        { 600, 98, 20, 2, 25 }, // exactly 25 rows and the frame
        { 600, 540, 20, 2, 2 }, // near the bottom: at least two rows
        { 600, 700, 20, 2, 2 }, // a box below the edge
        { 600, 100, 0, 2, 2 }, // no item height known
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComboRowsThatFit(c.bottom, c.boxBottom, c.itemHeight, c.listFrame), c.expected)
            << c.bottom << " " << c.boxBottom << " " << c.itemHeight << " " << c.listFrame;
}

class ComboDropDownTest : public TessoraTest
{
protected:
    void TearDown() override
    {
        if (box)
            box->hidePopup();
        window.reset();
        TessoraTest::TearDown();
    }

    // A box of `items` items at the top of a window whose top lies `fromBottom` pixels above the
    // bottom of the screen area (the work area, or the whole screen). The box is editable, as the
    // grids' boxes are: a plain list box of the Fusion style opens as a popup over the box that
    // takes no row count.
    void placeBox(int items, int fromBottom, bool workArea)
    {
        window = std::make_unique<QWidget>();
        window->setWindowFlags(Qt::FramelessWindowHint);
        box = new QComboBox(window.get());
        box->setEditable(true);
        for (int i = 0; i < items; ++i)
            box->addItem(u"%1"_s.arg(i + 1, 2, 10, QChar(u'0')));
        box->move(0, 0);
        window->resize(200, 40);
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = workArea ? screen->availableGeometry() : screen->geometry();
        bottom = area.y() + area.height();
        window->move(area.x() + 10, bottom - fromBottom);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_EQ(box->mapToGlobal(QPoint(0, 0)).y(), bottom - fromBottom);
    }

    bool open() const { return box->view()->isVisible(); }
    int tag() const { return box->property(ComboTagProperty).toInt(); }

    std::unique_ptr<QWidget> window;
    QComboBox *box = nullptr;
    int bottom = 0;
};

TEST_F(ComboDropDownTest, TheWorkAreaListShowsWhatFitsBelowTheBox)
{
    struct Case
    {
        const char *name;
        int items;
        int fromBottom;
        int expected; // -1: as many as fit
    };
    const std::vector<Case> cases = {
        { "long list high up", 32, 400, -1 },
        { "short list", 3, 400, 3 },
        { "near the bottom", 32, 30, 2 },
        { "empty box", 0, 400, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        placeBox(c.items, c.fromBottom, true);
        box->setMaxVisibleItems(100);
        FitComboDropDownToWorkArea(*box);
        if (c.expected >= 0) {
            EXPECT_EQ(box->maxVisibleItems(), c.expected);
            continue;
        }
        // The list below the box ends inside the work area; one more row would not.
        const int h = ComboItemHeight(*box);
        const int rows = box->maxVisibleItems();
        const int room = c.fromBottom - box->height() - ComboListFrame(*box);
        EXPECT_LT(rows, c.items);
        EXPECT_LE(rows * h, room) << rows << " rows of " << h;
        EXPECT_GT((rows + 1) * h, room) << rows << " rows of " << h;
    }
}

TEST_F(ComboDropDownTest, AnOpenListIsShortenedOnceAndReleasedWhenClosed)
{
    placeBox(200, 300, false);
    box->setMaxVisibleItems(100);
    const int fitting
        = ComboRowsThatFit(bottom, bottom - 300 + box->height(), ComboItemHeight(*box), ComboListFrame(*box));
    ASSERT_LT(fitting, 100);

    FitComboDropDown(*box); // closed and never fitted: nothing to do
    EXPECT_EQ(tag(), 0);
    EXPECT_EQ(box->maxVisibleItems(), 100);

    box->showPopup();
    ASSERT_TRUE(open());
    FitComboDropDown(*box);
    EXPECT_EQ(tag(), 1);
    EXPECT_EQ(box->maxVisibleItems(), fitting);
    // Opened again with its new length, below the box.
    ASSERT_TRUE(open());
    const QRect list = box->view()->window()->geometry();
    EXPECT_LE(list.height(), fitting * ComboItemHeight(*box) + ComboListFrame(*box)) << list.height();
    // Qt lays the list over the box's last pixel row.
    EXPECT_GE(list.top(), bottom - 300 + box->height() - 1);
    EXPECT_LT(list.bottom(), bottom);

    // Later ticks while it stays open leave it as it is, even if the user changed it meanwhile.
    box->setMaxVisibleItems(150);
    FitComboDropDown(*box);
    EXPECT_EQ(box->maxVisibleItems(), 150);

    box->hidePopup();
    FitComboDropDown(*box);
    EXPECT_EQ(tag(), 0);
    EXPECT_EQ(box->maxVisibleItems(), 100);
    FitComboDropDown(*box);
    EXPECT_EQ(box->maxVisibleItems(), 100);
}

TEST_F(ComboDropDownTest, AListThatFitsIsNotReopened)
{
    struct Case
    {
        const char *name;
        int items;
        int dropDownCount;
    };
    const std::vector<Case> cases = {
        { "few items", 3, 100 },
        { "short drop-down count", 200, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        placeBox(c.items, 300, false);
        box->setMaxVisibleItems(c.dropDownCount);
        box->showPopup();
        ASSERT_TRUE(open());
        FitComboDropDown(*box);
        EXPECT_EQ(tag(), 1);
        EXPECT_EQ(box->maxVisibleItems(), c.dropDownCount);
        box->hidePopup();
        FitComboDropDown(*box);
        EXPECT_EQ(box->maxVisibleItems(), 100);
    }
}

} // namespace
