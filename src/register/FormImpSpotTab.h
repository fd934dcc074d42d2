#pragma once

#include "core/WindowPlacement.h"
#include "register/ImportWindowParts.h"
#include "register/TabletImport.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;
class TForm9SpNar;

// Lists the exports of the tablet application that wait on the tablet service for the
// technician, downloads the one picked and replaces the register of the open register window by
// it, then tells the service the file was taken. The register changes only when the downloaded
// file was read as a tablet export, and the service hears of it only then; anything else leaves
// the register and the service's list as they were and tells the technician why. The register
// window is hidden while this window shows; its tables reach the disk when it saves.
class TFormImpSpotTab : public ImportDialog
{
    Q_OBJECT

public:
    explicit TFormImpSpotTab(TForm9SpNar &owner, QWidget *parent = nullptr);
    ~TFormImpSpotTab() override;

    QLabel *lTxt = nullptr;
    // Columns: 0 the path on the service (hidden), 1 "pořadí", 2 "název akce", 3 "datum
    // odeslání", 4 "místností", 5 "sp. ok", 6 "sp. ko", 7 "sp. celkem", 8 the sort text (hidden,
    // nxtcSort), newest first.
    QTableWidget *nxg = nullptr;
    QListWidget *lbLog = nullptr;
    QPushButton *nxbAktualizovat = nullptr;
    QPushButton *nxbImport = nullptr;
    QPushButton *nxbZpet = nullptr;
    QTimer *TimerAuto = nullptr;

    // Fetches the list through the web post window and shows it.
    void LoadTabletList();
    // Fills nxg from the reply lines of the list request.
    void ParseTabletList(const QStringList &lines);
    // Reads the downloaded file into new tables and, when it is a tablet export, lets them
    // replace the register. Nothing, with a Czech reason, when the register stays as it was.
    std::optional<TabletImportResult> ImportTabletFile(const QString &localFile, QString *error);

    // Where downloaded files are kept: the appliance type folder + "imp-z-tab/".
    static QString DownloadFolder();

public slots:
    void TimerAutoTimer();
    void nxbAktualizovatClick();
    void nxbImportClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool mustStay() const override { return m_busy > 0; }

private:
    // The steps of nxbImportClick up to the acknowledgement; true when the register was replaced.
    bool downloadAndImport();
    void LogStep(const QString &text);

    TForm9SpNar &m_owner;
    HiddenOpener m_hiddenOpener;
    // While the list is fetched or a file imported, the window stays open.
    int m_busy = 0;
};
