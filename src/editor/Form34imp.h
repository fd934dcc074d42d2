#pragma once

#include <QDialog>

#include <functional>

class ClientDataSet;
class QLabel;
class QPushButton;
class QRadioButton;
struct ExchangeMode;

// The spreadsheet import of page III (mode 3) or IV (mode 4): rows of an xlsx, xls or csv file the
// user picks are appended to the page tables in memory, and the window can empty them before.
// Nothing is saved here; the job's tables are written when the job closes.
class TForm34imp : public QDialog
{
    Q_OBJECT

public:
    explicit TForm34imp(QWidget *parent);
    ~TForm34imp() override;

    // 3: switchboards and circuits, 4: rooms and appliances, of the open job document.
    void SetImportMode(int mode);
    int mode() const;

    // What the page does for the window: its own button for a new master row, its first empty
    // master put in again, its position display refreshed.
    std::function<void()> NewMasterByPage;
    std::function<void()> EnsureFirstMasterByPage;
    std::function<void()> RefreshPage;

    QLabel *lNastaveni = nullptr;
    QLabel *lVyber = nullptr;
    QLabel *lObsah = nullptr;
    QLabel *lOznaceni = nullptr;
    QRadioButton *rbJenMista = nullptr;
    QRadioButton *rbJenObvody = nullptr;
    QRadioButton *rbVse = nullptr;
    QRadioButton *rbJenOznaceny = nullptr;
    QRadioButton *rbOdOznPoPr = nullptr;
    QLabel *lUpresneni = nullptr;
    QLabel *lBezMista1 = nullptr; // "Při importu obvodů bez rozvaděče"
    QLabel *lBezMista2 = nullptr; // "importovat obvody do:"
    QRadioButton *rbNovaMist = nullptr;
    QRadioButton *rbStavMist = nullptr;
    QLabel *lPoznamka = nullptr;
    QLabel *lSmazat = nullptr;
    QPushButton *nxbDelVse = nullptr;
    QPushButton *nxbDelObvodyVse = nullptr;
    QPushButton *nxbDelObvody1m = nullptr;
    QPushButton *nxbImport = nullptr; // " Spustit import"
    QPushButton *nxbZpet = nullptr;
    QPushButton *nxbStop = nullptr;

private:
    void buildWindow();
    void nxbImportClick();
    bool askRows(bool lastToo, int &first, int &last);
    // The question before a delete button acts; true on Yes.
    bool confirmDelete(const QPushButton &button);
    void nxbDelVseClick();
    void nxbDelObvodyVseClick();
    void nxbDelObvody1mClick();

    const ExchangeMode *m_mode = nullptr;
    ClientDataSet *m_master = nullptr;
    ClientDataSet *m_detail = nullptr;
    bool m_stop = false;
};

// The window while one is shown.
extern TForm34imp *Form34imp;
