#pragma once

#include <QDialog>
#include <QString>

class ClientDataSet;
class DataGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class TxwLabel;

// The list of the jobs exported into a transfer folder, for the import. It ends with OK and the
// chosen job's number (ChosenNumber), with mrRetry for another folder ("< Změnit") or with
// cancel. The delete-after-import switch cbMazat starts from [EXP-IMP] Mazat and is written back
// when the window is freed.
class TFormImpNew : public QDialog
{
    Q_OBJECT

public:
    explicit TFormImpNew(QWidget *parent = nullptr);
    ~TFormImpNew() override;

    // Lists the jobs of the chosen folder's transfer folder; the last exported one is selected.
    void FillImportList(const QString &folder);
    // The number in the transfer folder of the job chosen with OK; 0 before.
    int ChosenNumber() const { return m_chosen; }

    QLabel *lOznacte = nullptr;
    QLabel *nxlZ = nullptr;
    TxwLabel *xwlZmenit = nullptr;
    DataGrid *nxgAkce = nullptr;
    QCheckBox *cbMazat = nullptr;
    QLabel *lPoznamka = nullptr;
    QPushButton *nxbImport = nullptr;
    QPushButton *nxbSmazat = nullptr;
    QPushButton *nxbSmazatVse = nullptr;
    QPushButton *nxbZpet = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void nxbImportClick();
    void nxbSmazatClick();
    void nxbSmazatVseClick();
    void xwlZmenitClick();

private:
    void CreateComponents();
    // Deletes the selected job from the transfer folder and its row; false when none is left
    // (the window has then closed).
    bool DeleteSelectedRow();

    ClientDataSet *m_list = nullptr; // the rows of the grid, owned by the window
    QString m_transferFolder;
    int m_chosen = 0;
};
