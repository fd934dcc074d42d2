#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class ClientDataSet;
class DataGrid;
class NormsCatalogue;
class PositionLabel;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class TForm6zav;

// The catalogue window: the picker and the editor of the norms and defects catalogue of the
// defects page. It binds its grids and edits to the page's catalogue tables and keeps no data of
// its own; what it changes is saved with the catalogue when the page is left. At its creation it
// merges the norm files waiting in the import folder. It ends with mrYes ("VLOŽIT", Enter in the
// defects grid) when the technician takes the current norm and defect, else with mrCancel.
class TFormZavady : public QDialog
{
    Q_OBJECT

public:
    explicit TFormZavady(TForm6zav &page);
    ~TFormZavady() override;

    // Merges the norm files of the import folder; each is deleted once merged (or found to name a
    // norm that is there already). Files that could not be merged stay and are reported.
    void ImportNormFiles();
    // False (with a Czech message in *error) when the file was not merged; it then stays.
    bool ImportNormFile(const QString &path, QString *error);

    // The search of the catalogue with the window's search header and field kept in step.
    bool SearchCatalogue(const QString &text);

    // Components.
    QGroupBox *nxhpNormy = nullptr;
    DataGrid *nxdbgNormy = nullptr;
    QLabel *iVse = nullptr;
    QLabel *i1 = nullptr;
    QLabel *i2 = nullptr;
    QLabel *i3 = nullptr;
    QLabel *iSet0 = nullptr;
    QLabel *iSet1 = nullptr;
    QPushButton *pNormaPridat = nullptr;
    QPushButton *pNormaSmazat = nullptr;
    QPushButton *pNormaOprava = nullptr;
    QGroupBox *nxhpZavady = nullptr;
    DataGrid *nxdbgTemp = nullptr;
    QPushButton *pZavadaPridat = nullptr;
    QPushButton *pZavadaSmazat = nullptr;
    QPushButton *pZavadaOprava = nullptr;
    std::array<QPushButton *, 4> moveArrows {}; // first, up, down, last
    QGroupBox *nxhpHledani = nullptr;
    QLineEdit *nxeFind = nullptr;
    QPushButton *nxbHledat = nullptr; // "vyhledat"
    QPushButton *nxbVse = nullptr; // "zobrazit vše"
    QGroupBox *nxhpZavada = nullptr;
    QLineEdit *dbePopis = nullptr;
    QLineEdit *dbeClanek = nullptr;
    QPlainTextEdit *dbmText = nullptr;
    std::array<QPushButton *, 4> browseArrows {}; // first, previous, next, last
    PositionLabel *lPozice = nullptr;
    QLabel *lDlouhyText = nullptr;
    QPushButton *nxbZpet = nullptr;
    QPushButton *nxbVlozit = nullptr;

    // Grid columns of the norms.
    enum NormColumn { ColNorma, ColT1, ColT2, ColT3, ColPopis, ColPlatiOd, ColAktivni };

    // Handlers.
    void CategoryIconClick(int category); // 0 iVse, 1 to 3
    void SetSwitchClick(bool show);
    void nxdbgNormyMouseUp(QMouseEvent *event);
    void nxbHledatClick();
    void nxbVseClick();
    void NormaPridatClick();
    void NormaOpravaClick();
    void NormaSmazatClick();
    void ZavadaPridatClick();
    void ZavadaOpravaClick();
    void ZavadaSmazatClick();
    void MoveDefectClick(int direction);
    void BrowseDefectClick(int direction);
    void UpdateLongTextWarning();

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildNorms();
    QWidget *buildDefects();
    QWidget *buildSearch();
    QWidget *buildDefect();
    QLabel *clickableIcon(const QString &name, QWidget *parent);
    void DrawCategoryIcons();
    void setEditingEnabled(bool enabled);
    bool FormKeyDown(QObject *watched, QKeyEvent *event);
    bool normShown(const QString &name) const;
    void restorePage();

    TForm6zav &m_page;
    NormsCatalogue &m_catalogue;
    ClientDataSet &m_norms;
    ClientDataSet &m_defects;
    QString m_jobType;
    bool m_pageRestored = false;
};

// The window while one is shown.
extern TFormZavady *FormZavady;
