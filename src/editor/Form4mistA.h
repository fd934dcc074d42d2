#pragma once

#include <QDialog>
#include <QHash>

class ClientDataSet;
class DataGrid;
class QPushButton;
class QStackedWidget;
class QTimer;
class TForm4mistB;

// The table picker of the rooms page: the preset appliance tables with their shortcut letters
// and appliance counts. "Zobrazit [Enter] >", Enter, a double click or a table's shortcut letter
// opens the appliance picker on that table, which then copies a preset appliance into the room.
// With a single table that has appliances the window goes straight to its appliances.
//
// The appliance picker is the window's second view rather than a dialog of its own: the window
// stays one running dialog while the user goes from the tables to the appliances and back.
// Results: 1 an appliance was copied, 2 nothing was done, 4 the table editor was asked for.
class TForm4mistA : public QDialog
{
    Q_OBJECT

public:
    // The tables and preset appliances of the installation, and the appliances of the room.
    TForm4mistA(ClientDataSet *tables, ClientDataSet *presets, ClientDataSet *appliances, QWidget *parent);
    ~TForm4mistA() override;

    // Before each showing: the appliance counts, the grid as high as the tables, the first table.
    void PrepareTablePicker();

    DataGrid *nxdbMist1 = nullptr;
    QPushButton *nxbZpet = nullptr; // "Zpět [Esc]", 2
    QPushButton *nxbNastaveni = nullptr; // "nastavení", 4
    QPushButton *nxbZobrazit = nullptr; // "Zobrazit [Enter] >", 1
    QTimer *Timer1 = nullptr; // one shot, started by the rooms page
    QStackedWidget *views = nullptr;
    TForm4mistB *appliancePicker = nullptr;

    // The count the column "poč." shows for a table row.
    QString countText(int row) const;
    bool showsAppliances() const;

    void nxbZobrazitClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    void updateShowButton();
    void showView(QWidget *view);
    void appliancePickerClosed(int result);
    bool tablesKeyDown(const QKeyEvent *key);
    void Timer1Timer();

    ClientDataSet *m_tables;
    ClientDataSet *m_presets;
    QWidget *m_tablesView = nullptr;
    QHash<qint64, int> m_counts;
};

// The table picker of the rooms page while it exists.
extern TForm4mistA *Form4mistA;
