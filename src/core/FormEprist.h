#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class ClientDataSet;
class DataGrid;
class QMouseEvent;
class QPushButton;

// The instrument editor: one row per instrument kind, edited in the grid. An instrument used for
// several kinds is copied from one row ("K") and pasted onto another ("V"); the copy lives as long
// as the window. The window saves no file: the caller saves the table after it has closed.
class TFormEprist : public QDialog
{
    Q_OBJECT

public:
    TFormEprist(ClientDataSet *instruments, QWidget *parent);

    // The instrument's own fields: what copy and paste carry (never the kind's fields).
    static const QStringList &InstrumentFields();

    DataGrid *nxdbgMerPrist = nullptr;
    QPushButton *nxbSave = nullptr;

public slots:
    void CopyInstrument();
    void PasteInstrument();

private slots:
    void nxdbgMerPristMouseUp(QMouseEvent *event);
    void nxbSaveClick();

private:
    void CreateComponents();
    bool HasRow() const;

    QPointer<ClientDataSet> m_instruments;
    QStringList m_copied;
};
