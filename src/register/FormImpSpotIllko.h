#pragma once

#include "register/ImportWindowParts.h"
#include "register/InstrumentImport.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class SheetCellsModel;
class TForm9SpNar;

// Takes what the instrument software exported into the appliance register of the register
// window: shows the file with each row's match (grid columns 0 to 2), the counts of existing and
// new appliances and measurements, and on "SPUSTIT IMPORT" merges the rows into the register
// (InstrumentImport), listing what did not fit. The register window is hidden while this window
// shows; its tables change only when the whole file was taken, and reach the disk when the
// register window saves.
class TFormImpSpotIllko : public ImportDialog
{
    Q_OBJECT

public:
    TFormImpSpotIllko(TForm9SpNar &owner, const QString &file, QWidget *parent = nullptr);
    ~TFormImpSpotIllko() override;

    // Runs whenever the import has processed pending events, that is while it is under way.
    static std::function<void(TFormImpSpotIllko &window)> ProgressHook;

    enum class State { Loading, Loaded, LoadFailed, Imported };
    State state() const { return m_state; }
    const InstrumentImportGrid &grid() const { return m_grid; }

    QLabel *lTxt = nullptr;
    QTableView *sg = nullptr;
    QListWidget *lb = nullptr;
    QLabel *lPocSpot = nullptr;
    QLabel *lPocMer = nullptr;
    QLabel *lPocSpotNovych = nullptr;
    QRadioButton *rbNovySpotIgnorovat = nullptr;
    QRadioButton *rbNovySpotPridat = nullptr;
    QLineEdit *eSequence = nullptr;
    QPushButton *nxbImport = nullptr;
    QPushButton *nxbZpet = nullptr;
    QTimer *TimerStart = nullptr;

public slots:
    void nxbImportClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void TimerStartTimer();
    void FormClose();
    void buildWindow();
    QWidget *buildCounters(QWidget *parent);
    QWidget *buildMapping(QWidget *parent);
    void loadFailed();
    void showCounts(const InstrumentMatchCounts &counts);

    TForm9SpNar &m_owner;
    const QString m_file;
    InstrumentImportGrid m_grid;
    std::unique_ptr<InstrumentColumns> m_columns;
    SheetCellsModel *m_model = nullptr;
    // The required columns the file lacks, one a line.
    QString m_missingColumns;
    State m_state = State::Loading;
    bool m_activated = false;
    bool m_ownerWasVisible = false;
    bool m_ownerHidden = false;
};
