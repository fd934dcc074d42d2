#pragma once

#include <QDialog>
#include <QPointer>

class ClientDataSet;
class PropertyList;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The technician editor: the certification flag, the technician's record in an inspector and
// the stamp picture. Edits go to the table's record at once; the window saves no file (the
// caller saves the table after it has closed). The stamp is stored as soon as it is chosen.
class TFormEtechnik : public QDialog
{
    Q_OBJECT

public:
    TFormEtechnik(ClientDataSet *technicians, QWidget *parent);

    QCheckBox *dbcbRT = nullptr;
    PropertyList *ndbiTechnik = nullptr;
    QFrame *ShapeRaz = nullptr;
    QLabel *iRaz1 = nullptr; // full size, hidden
    QLabel *iRaz2 = nullptr; // the preview in the frame
    QPushButton *nxbRazAdd = nullptr;
    QPushButton *nxbRazDel = nullptr;
    QPushButton *nxbSave = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void dbcbRTClick(bool checked);
    void nxbRazAddClick();
    void nxbRazDelClick();
    void nxbSaveClick();

private:
    void CreateComponents();
    void CreateInspector();
    void CreateStampArea();
    // Shows the RT flag of the record.
    void ShowCertification();
    // Shows the stored stamp, or nothing when there is none.
    void ShowStamp();

    QPointer<ClientDataSet> m_technicians;
};
