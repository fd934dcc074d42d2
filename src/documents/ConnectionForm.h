#pragma once

#include "documents/GridConnection.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QCheckBox;
class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;
class QVBoxLayout;

// What the three grid-connection request forms share: the page window of an electrical job that
// keeps its controls in one section of the job's request file, stored by component name (every
// check box and edit lying directly on the main panel, and the radio buttons of the small panels
// on it), the appliance table of two of them, the grouped check boxes, and the way back to the
// page the form was opened from. Its close box and "Zpět" save the form and ask for page 103;
// " Tisk" shows the form's printout over it.
class TConnectionForm : public QWidget
{
    Q_OBJECT

public:
    ~TConnectionForm() override;

    const ConnectionJob &job() const { return m_job; }
    const QString &section() const { return m_section; }
    int printMode() const { return m_printMode; }

    // Writes the section of the request file; after a failure the error box asks whether to go on
    // without saving (true on yes).
    bool SaveConnectionRequest();
    void LoadConnectionRequest();

    // The appliance table (TFormPripoj and TFormPripojG) and the code of each of its rows.
    QTableWidget *nxg = nullptr;
    std::vector<QString> ApplianceCodes;
    // Set while the form is being filled on creation: the table's total waits.
    bool Loading = false;

    QScrollArea *sbMain = nullptr;
    QPushButton *nxbZpet = nullptr; // " Zpět"
    QPushButton *nxbTisk = nullptr; // " Tisk"

public slots:
    void nxbZpetClick();
    void nxbTiskClick();
    void cbXClick(QCheckBox *box);
    void nxgChange(int column, int row);

protected:
    TConnectionForm(const QString &panelName, const QString &section, int printMode);

    QWidget *mainPanel() const { return m_panel; }
    // Builders of the main panel: each new row of controls is a horizontal line of the panel;
    // the controls are children of the panel itself, in the order they are made.
    QHBoxLayout *addRow(int indent = 0);
    QLabel *addLabel(QHBoxLayout *row, const QString &text, bool bold = false);
    QLineEdit *addEdit(QHBoxLayout *row, const QString &name, int width = 0);
    // A check box of group 0 is independent; the boxes of another group exclude each other, and
    // the group may be left empty.
    QCheckBox *addCheckBox(QHBoxLayout *row, const QString &name, const QString &caption, int group = 0);
    // A pair of radio buttons on a small panel of their own: checking one clears its partner.
    void addRadioPair(QHBoxLayout *row, QRadioButton *&a, const QString &nameA, const QString &captionA,
        QRadioButton *&b, const QString &nameB, const QString &captionB);
    void addHeading(const QString &text);
    // The appliance table on the panel with its rows built from the texts; the last row is the
    // total. In the EG.D form the total cannot be selected.
    void FillConnectionApplianceTable(const QStringList &rowTexts, bool totalSelectable, const QString &header);
    // Called once the derived form has built and loaded everything.
    void finishLoading();

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // After the load walk: what a form does with the values it read.
    virtual void afterLoad() { }

private:
    void leave();
    // The error text of a failed write; empty when the section was written.
    QString writeRequest();
    void commitTableEditor();

    ConnectionJob m_job;
    QString m_section;
    int m_printMode = 0;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
};

// Sets a check box or a radio button without a click: a radio button checked clears its
// partner, and one can also be cleared, leaving the pair empty.
void SetButtonChecked(QWidget *button, bool checked);
