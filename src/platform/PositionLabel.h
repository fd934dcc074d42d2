#pragma once

#include <QLabel>
#include <QPointer>

class ClientDataSet;

// Shows where a dataset stands as "n/m": the current record number and the record count, "0/0"
// on an empty or closed table and 0 while a new row is being inserted. It follows the cursor and
// every change of the rows, except while the dataset's controls are disabled; it can be clicked.
class PositionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PositionLabel(QWidget *parent = nullptr);

    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const { return m_dataSet; }

    // The "n/m" text of a dataset; "0/0" for none.
    static QString positionText(const ClientDataSet *dataSet);
    void updateText();

signals:
    // A left click on the label (windows reset their filters with it).
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<ClientDataSet> m_dataSet;
};
