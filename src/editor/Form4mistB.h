#pragma once

#include <QWidget>

class ClientDataSet;
class DataGrid;
class QKeyEvent;
class QPushButton;

// The appliance picker: the preset appliances of the table chosen in the table picker, of which
// "Vložit  [Enter]", Enter, a double click or the appliance's shortcut letter copies one into the
// current appliance of the room. It is the second view of the table picker's window, so that the
// one dialog goes on running while the user walks between the two lists.
class TForm4mistB : public QWidget
{
    Q_OBJECT

public:
    // `presets` the preset appliances (filtered on the current table), `appliances` the room's.
    TForm4mistB(ClientDataSet *presets, ClientDataSet *appliances, QWidget *parent = nullptr);
    ~TForm4mistB() override;

    // Before each showing: the grid as high as the table's appliances, scrolled to the first.
    void PrepareAppliancePicker();
    // The view is shown: the buttons and the focus by whether the table has appliances.
    void FormActivate();

    DataGrid *nxdbMist2 = nullptr;
    QPushButton *nxbZpet = nullptr; // "Zpět  [Esc]", 2
    QPushButton *nxbNastaveni = nullptr; // "nastavení", 4
    QPushButton *nxbVlozit = nullptr; // "Vložit  [Enter]", 1

    void nxbVlozitClick();
    // A key while the view is shown (the window sees its keys first); true when taken.
    bool FormKeyDown(const QKeyEvent *key);

signals:
    // The picker is done with the result 1 (copied), 2 (back) or 4 (the table editor asked for).
    void closed(int result);

private:
    ClientDataSet *m_presets;
    ClientDataSet *m_appliances;
};

// The appliance picker of the rooms page while it exists.
extern TForm4mistB *Form4mistB;
