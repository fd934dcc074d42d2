#include "core/FormMain.h"

#include "core/AppGlobals.h"
#include "core/DailyCopies.h"
#include "core/DataLayout.h"
#include "core/JobLists.h"
#include "core/StartupHooks.h"
#include "core/Translation.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormMain *FormMain = nullptr;

namespace {

QString settingsPath()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

// Loads one table; an unreadable file is shown to the user and reported back.
bool loadTable(ClientDataSet &table, const QString &path)
{
    const auto result = table.LoadFromFile(path);
    if (result.ok())
        return true;
    ShowMessageBox(result.error, mkError, mbOK);
    return false;
}

} // namespace

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"FormMain"_s);
    setWindowTitle(u"xw Tessora"_s);
    setFixedWidth(800);
    setMinimumHeight(600);
    resize(800, 600);

    cdsOdber = new ClientDataSet(this);
    cdsOdber->setObjectName(u"cdsOdber"_s);
    DefineCustomerFields(*cdsOdber);
    cdsAkce = new ClientDataSet(this);
    cdsAkce->setObjectName(u"cdsAkce"_s);
    DefineJobFields(*cdsAkce);
    cdsTechnici = new ClientDataSet(this);
    cdsTechnici->setObjectName(u"cdsTechnici"_s);
    cdsMerPrist = new ClientDataSet(this);
    cdsMerPrist->setObjectName(u"cdsMerPrist"_s);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    nxcbRok = new QComboBox(central);
    nxcbRok->setObjectName(u"nxcbRok"_s);
    nxcbStav = new QComboBox(central);
    nxcbStav->setObjectName(u"nxcbStav"_s);
    nxbExpWeb = new QPushButton(central);
    nxbExpWeb->setObjectName(u"nxbExpWeb"_s);
    layout->addWidget(nxcbRok);
    layout->addWidget(nxcbStav);
    layout->addWidget(nxbExpWeb);
    layout->addStretch();
    setCentralWidget(central);

    TimerTip = new QTimer(this);
    TimerTip->setObjectName(u"TimerTip"_s);
    TimerTip->setInterval(1);
    connect(TimerTip, &QTimer::timeout, this, &TFormMain::TimerTipTimer);

    FormCreate();
}

TFormMain::~TFormMain()
{
    FormDestroy();
}

void TFormMain::FormCreate()
{
    // 1. Dates as the program shows them, for the whole run.
    FormatSettings &format = FormatSettings::current();
    format.dateSeparator = u'.';
    format.shortDateFormat = u"d.m.yy"_s;

    // 2. Window flags and the row keys of this run.
    FilterComboUpdateLocked = false;
    JobListUpdateLocked = false;
    CustomerListUpdateLocked = false;
    JobTypeRestriction = 0;
    StartupHooks::resetSortKeys();

    // 3. Translation.
    StartupHooks::loadTranslation(*this);

    // 4., 5. Filters and the web-export button.
    fillFilterCombos();
    nxbExpWeb->setVisible(IniFile(settingsPath()).ReadBool(u"MAIN"_s, u"ExpNaWeb"_s, false));

    // 6. to 9. Tables, then the instruments and the technician.
    loadJobLists();
    StartupHooks::loadTechnicianAndInstruments(*this);

    // 10. Bounds, 11. introduction window, 12. remembered rows.
    applyWindowBounds();
    {
        IniFile settings(settingsPath());
        m_tipDue = settings.ReadBool(u"INIT"_s, u"Tip"_s, true);
        if (m_tipDue)
            settings.WriteBool(u"INIT"_s, u"Tip"_s, false);
    }
    selectRememberedRows();

    // 13. to 16. Grids.
    StartupHooks::prepareGrids(*this);
    HelpFile = Globals.ProgramDir + DataLayout::HelpFile;

    // 17. The introduction window comes after the main window has appeared.
    if (m_tipDue)
        TimerTip->start();
}

void TFormMain::fillFilterCombos()
{
    FilterComboUpdateLocked = true;
    nxcbRok->clear();
    nxcbRok->addItem(TranslateUiText(u"vše"_s));
    const int thisYear = DateOfDayNumber(Today()).year();
    for (int year = 2000; year <= thisYear; ++year)
        nxcbRok->addItem(QString::number(year));
    nxcbRok->setCurrentIndex(0);
    nxcbStav->clear();
    nxcbStav->addItems({u"vše"_s, u"aktivní"_s, u"archivní"_s});
    nxcbStav->setCurrentIndex(1);
    FilterComboUpdateLocked = false;
}

void TFormMain::loadJobLists()
{
    // A restore asks for the daily copy pair to be loaded once, at this start.
    QString folder = Globals.DataDir;
    {
        IniFile settings(settingsPath());
        const QString copy = settings.ReadString(u"OBNOVENI"_s, u"Soubor"_s, {});
        if (!copy.isEmpty()) {
            settings.WriteString(u"OBNOVENI"_s, u"Soubor"_s, {});
            const QString prefix = copy.left(11);
            const QString copies = Globals.DataDir + DataLayout::DailyCopiesFolder + u'/';
            if (QFileInfo::exists(copies + prefix + DataLayout::CustomersFile)
                && QFileInfo::exists(copies + prefix + DataLayout::JobsFile)) {
                ShowMessageBox(u"Soubory jsou obnoveny."_s, mkInformation, mbOK);
                folder = copies + prefix;
            }
        }
    }

    m_customersUnreadable = !loadTable(*cdsOdber, folder + DataLayout::CustomersFile);
    m_jobsUnreadable = !loadTable(*cdsAkce, folder + DataLayout::JobsFile);
    cdsOdber->setIndexFieldNames(u"CisloOdberatele"_s);
    cdsAkce->setIndexFieldNames(u"Sort"_s);
}

void TFormMain::applyWindowBounds()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect desktop = screen ? screen->geometry() : workArea;
    const int width0 = width();
    const int height0 = height();
    const int left0 = workArea.left() + (workArea.width() - width0) / 2;
    const int top0 = workArea.top() + (workArea.height() - height0) / 2;

    const IniFile settings(settingsPath());
    const int w = settings.ReadInteger(u"POZICE"_s, u"Width"_s, width0);
    int h = settings.ReadInteger(u"POZICE"_s, u"Height"_s, height0);
    int top = settings.ReadInteger(u"POZICE"_s, u"Top"_s, top0);
    int left = settings.ReadInteger(u"POZICE"_s, u"Left"_s, left0);
    if (left + w > desktop.width())
        left = left0;
    if (top + h > desktop.height())
        top = top0;
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (top + h > desktop.height())
        h = desktop.height() - top - 70;
    // The width is fixed; a stored width of another version is not taken over.
    Q_UNUSED(w);
    resize(width(), std::max(h, minimumHeight()));
    move(left, top);
}

void TFormMain::selectRememberedRows()
{
    const IniFile settings(settingsPath());
    const int customer = settings.ReadInteger(u"INIT"_s, u"Odberatel"_s, -1);
    const int job = settings.ReadInteger(u"INIT"_s, u"Akce"_s, -1);
    if (!cdsOdber->Locate(u"CisloOdberatele"_s, customer))
        cdsOdber->Last();
    if (!cdsAkce->Locate(u"CisloAkce"_s, job))
        cdsAkce->Last();
}

void TFormMain::TimerTipTimer()
{
    TimerTip->stop();
    StartupHooks::showIntroduction(*this);
}

void TFormMain::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    SaveJobLists();
}

bool TFormMain::SaveJobLists()
{
    // The daily copies never stop a save.
    try {
        KeepDailyCopies();
    } catch (...) {
    }

    bool saved = true;
    const auto save = [&](ClientDataSet &table, bool unreadable, const QString &file) {
        if (unreadable)
            return;
        QString error;
        if (!table.SaveToFile(Globals.DataDir + file, &error)) {
            saved = false;
            ShowMessageBox(error, mkError, mbOK);
        }
    };
    save(*cdsOdber, m_customersUnreadable, DataLayout::CustomersFile);
    save(*cdsAkce, m_jobsUnreadable, DataLayout::JobsFile);

    IniFile settings(settingsPath());
    IniFile::Batch batch(settings);
    settings.WriteInteger(u"INIT"_s, u"Odberatel"_s,
                          cdsOdber->IsEmpty() ? -2 : int(cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger()));
    settings.WriteInteger(u"INIT"_s, u"Akce"_s,
                          cdsAkce->IsEmpty() ? -2 : int(cdsAkce->FieldByName(u"CisloAkce"_s).asInteger()));
    settings.WriteInteger(u"INIT-IMPORT"_s, u"Elektro"_s, 1);
    settings.WriteInteger(u"INIT-IMPORT"_s, u"Hromosv"_s, 1);
    const QRect bounds = geometry();
    settings.WriteInteger(u"POZICE"_s, u"Left"_s, bounds.left());
    settings.WriteInteger(u"POZICE"_s, u"Top"_s, bounds.top());
    settings.WriteInteger(u"POZICE"_s, u"Width"_s, bounds.width());
    settings.WriteInteger(u"POZICE"_s, u"Height"_s, bounds.height());
    if (!batch.flush()) {
        saved = false;
        ShowMessageBox(settings.lastError(), mkError, mbOK);
    }
    return saved;
}
