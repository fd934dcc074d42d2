#pragma once

#include "core/AppGlobals.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class ClientDataSet;
class DataGrid;
class QGroupBox;
class QKeyEvent;
class QPushButton;

// Where the item of a machine-page row comes from: the items of the page's preset list (code 1
// measurements, kept with their indent and bracketed unit; code 2 checks, without leading
// blanks), and the lines marked "=" as the default rows, split into item and unit on page 1.
struct MachineRow
{
    QString polozka;
    QString jednotka;
};
MachineRow MachineRowOfItem(const QString &item, int page);

// The two table chapters of a machines report: page 1 the measurements (cdsMereni), page 2 the
// checks (cdsKontroly) of the job's data module. Items are picked from the page's preset list,
// whose default rows go into a job the first time its page is opened.
class TForm8stroj : public QWidget
{
    Q_OBJECT

public:
    explicit TForm8stroj(QWidget *parent = nullptr);
    ~TForm8stroj() override;

    // Shows page 1 or 2 of the current job.
    void OpenMachinePage(int page);
    // Builds the item drop-down from the preset list and, the first time the page is opened for
    // the job or when forced, appends the default rows.
    void LoadMachinePresets(bool force);

    int page() const { return m_page; }
    // The page's table and grid; no table without an open job.
    ClientDataSet *table() const { return m_table; }
    DataGrid *grid() const { return m_grid; }
    // The items of the drop-down, the empty item and "- nastavení předvoleb -" last.
    const QStringList &itemList() const { return m_items; }
    // The drop-down while a "Položka" cell is edited.
    QComboBox *itemEditor() const { return m_itemEditor; }

    // Components.
    QGroupBox *nxhpMain = nullptr;
    ChapterButtons nxbPages {};
    QPushButton *nxbAkce = nullptr; // "ZPĚT", 101
    QPushButton *nxbDalsi = nullptr; // "Další >", 102
    QPushButton *nxbZpet = nullptr; // "předchozí", 103
    QPushButton *nxbTisk = nullptr; // print preview, 104
    QPushButton *nxbVykaz = nullptr; // work statement, 105
    QPushButton *nxbMagic = nullptr;
    QPushButton *nxbPridat = nullptr; // "Přidat"
    QPushButton *nxbSmazat = nullptr; // "Smazat"
    QPushButton *nxbPrvni = nullptr; // the four arrows: first, up, down, last
    QPushButton *nxbNahoru = nullptr;
    QPushButton *nxbDolu = nullptr;
    QPushButton *nxbPosledni = nullptr;
    QPushButton *nxbPredvolby = nullptr; // "nastavit předvolby"
    QPushButton *nxbVychozi = nullptr; // "vložit výchozí položky"
    DataGrid *nxdbgM = nullptr; // measurements
    DataGrid *nxdbgK = nullptr; // checks

    // Handlers.
    void nxbClick(int tag);
    void nxbPridatClick();
    void nxbSmazatClick();
    void MoveButtonClick(int direction);
    void nxbPredvolbyClick();
    void nxbVychoziClick();
    // A choice in the item drop-down of the current row.
    void nxcbChoice(const QString &item);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildTableArea();
    DataGrid *buildGrid(const QString &name, int page, QWidget *parent);
    void gridEditorCreated(QWidget *editor, int column);
    void gridMouseUp(const QPoint &viewportPos);
    bool FormKeyDown(QKeyEvent *event);
    void leave(int code);
    void appendRow();
    void focusAddButton();

    JobContext m_job;
    int m_page = 0;
    QString m_settingsFile;
    ClientDataSet *m_table = nullptr;
    DataGrid *m_grid = nullptr;
    QStringList m_items;
    QPointer<QComboBox> m_itemEditor;
    int m_pressedRow = -1; // the row under the mouse at the last press
};

// The machine page while one is shown.
extern TForm8stroj *Form8stroj;

// The page factory's creator for "TForm8stroj": a machine page opened on window.number.
std::unique_ptr<QWidget> CreateMachinePage(const PageWindow &window);
