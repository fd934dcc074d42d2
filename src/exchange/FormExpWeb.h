#pragma once

#include <QDialog>

#include <array>
#include <functional>

class IniFile;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The web export window: tests the connection to the web application and shows the result as a
// traffic light, sends the chosen settings, sends the selected job with its customer, and opens
// bulk sending. Every upload is prepared as files in the upload folder and handed to the web post
// window. The main window opens it modally and shows itself again when it closes.
class TFormExpWeb : public QDialog
{
    Q_OBJECT

public:
    explicit TFormExpWeb(QWidget *parent = nullptr);
    ~TFormExpWeb() override;

    // The connection test, after the pause (milliseconds, 0 for none).
    void TestWebConnection(int pause);
    // 1 red, 2 orange, 3 green.
    void SetTrafficLight(int light);
    void EnableSendButtons(bool enabled);
    // Fills the upload folder with one job and its customer (0: the selected job). False when the
    // job cannot be sent; the user has not been told.
    bool ExportJobForWeb(int jobNumber, QString *error = nullptr);

    QLabel *lStatus = nullptr;
    std::array<QFrame *, 3> semaforOn {}; // semaforRedOn, semaforOrangeOn, semaforGreenOn
    std::array<QFrame *, 3> semaforOff {}; // semaforRedOff, semaforOrangeOff, semaforGreenOff
    QPushButton *nxbTestSpojeni = nullptr;
    QLabel *llAktualizace = nullptr;
    QLabel *LnkLabel1 = nullptr;
    QCheckBox *cbRT = nullptr;
    QCheckBox *cbPrednastaveni = nullptr;
    QCheckBox *cbTexty = nullptr;
    QCheckBox *cbNormy = nullptr;
    QCheckBox *cbTabulky = nullptr;
    QCheckBox *cbPosudky = nullptr;
    QCheckBox *cbMerPrist = nullptr;
    QCheckBox *cbCeny = nullptr;
    QCheckBox *cbAll = nullptr;
    QPushButton *nxbOdeslatNastaveni = nullptr;
    QLabel *lOdberatel = nullptr;
    QLabel *lNazevAkce = nullptr;
    QLabel *lKodAkce6m = nullptr;
    QLabel *lTypAkce = nullptr;
    QCheckBox *cbOdeslatPrilohy = nullptr;
    QPushButton *nxbOdeslatAkciAOdberatele = nullptr;
    QPushButton *nxbHromadneOdeslani = nullptr;
    QPushButton *nxbZpet = nullptr;
    QTimer *TimerTestSpojeni = nullptr;

public slots:
    void nxbTestSpojeniClick();
    void cbAllClick();
    void nxbOdeslatNastaveniClick();
    void nxbOdeslatAkciAOdberateleClick();
    void nxbHromadneOdeslaniClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildWindow();
    void FormCreate();
    void TimerTestSpojeniTimer();
    // Fills the upload folder with `prepare`; then creates the web post window for the web
    // export, shows it and frees it. A failed preparation is shown, and nothing is sent.
    void prepareAndUpload(const std::function<bool(QString *error)> &prepare);
    // Writes the settings the boxes ask for into the upload folder.
    bool prepareSettings(QString *error);
    std::array<QCheckBox *, 8> settingsBoxes() const;
    // While a test or an upload runs, nothing else can be started and the window stays.
    void setBusy(bool busy);

    bool m_busy = false;
    bool m_connected = false;
};

// The web export window while it is open.
extern TFormExpWeb *FormExpWeb;
