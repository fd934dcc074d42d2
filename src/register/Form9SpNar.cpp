#include "register/Form9SpNar.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/WindowPlacement.h"
#include "core/xwMax.h"
#include "editor/Form1txt.h"
#include "platform/CellComboBox.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/PositionLabel.h"
#include "register/Form9spAlt.h"
#include "register/RegisterEditing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

TForm9SpNar *Form9SpNar = nullptr;
std::function<void(TForm9SpNar &, int)> RegisterPrintWindowOpener;

namespace {

// The box a widget's focus and keys stand for: an editable box hands its focus on from its line
// edit to itself, so they arrive at the box, not at its edit.
QComboBox *comboOf(QWidget *widget)
{
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box;
    return qobject_cast<QComboBox *>(widget->parentWidget());
}

// The focus has gone on to a widget of another window than the widget's own (a dropped list).
bool focusWentToAnotherWindow(const QWidget &widget)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && focused->window() != widget.window();
}

constexpr int WideListExtra = 672;
constexpr int MainTop = 262;
constexpr int UndockedMainTop = 115;

QStringList groupTexts(const QString &kind)
{
    if (kind == u"n"_s)
        return { u" A - používané občas (do 100 hodin ročně)"_s, u" B - používané často (100 až 250 hodin ročně)"_s,
            u" C - používané často (nad 250 hodin ročně)"_s };
    if (kind == u"s"_s)
        return { u" A - poskytovaný formou pronájmu"_s, u" B - používaný ve venkovních prostorech"_s,
            u" C - průmyslová a řemeslná činnost uvnitř"_s, u" D - používaný ve veřejně přístupných místech"_s,
            u" E - používaný při administrativní činnosti"_s, u" P - prodlužovací kabely"_s,
            u" B1 - hornické - použití více než 250 hod./měsíc"_s, u" B2 - hornické - použití 100 až 250 hod./měsíc"_s,
            u" B3 - hornické - použití méně než 100 hod./měsíc"_s,
            u" B4 - hornické - v prostředí bez nebezpečí výbuchu"_s };
    if (kind == u"v"_s)
        return { u" S - svářečky"_s };
    if (kind == u"z"_s)
        return { u" Z - zdravotnické přístroje"_s };
    return {};
}

const QStringList &classTexts()
{
    static const QStringList texts = { u"  I - základní izolace a neživé části spojené s PE"_s,
        u" II - ochrana živých i neživých částí izolací"_s, u"III - napájené bezpečným napětím"_s };
    return texts;
}

// Captions, units and format masks of the four measured values by kind.
std::array<MeasuredValueColumn, 4> measuredColumnsOf(const QString &kind)
{
    const auto unit = [](const QString &u) { return u.isEmpty() ? QString() : u"["_s + u + u"]"_s; };
    const auto col = [&](const QString &caption, const QString &u, const QString &format = u"0.00"_s) {
        return MeasuredValueColumn { caption, unit(u), format };
    };
    if (kind == u"s"_s)
        return { col(u"Ipe"_s, u"mA"_s), col(u"Idot"_s, u"mA"_s), col(u"Iuni"_s, u"mA"_s), col(u"Iea"_s, u"mA"_s) };
    if (kind == u"v"_s)
        return { col(u"Rw-p"_s, u"MW"_s, u"0.0"_s), col(u"Ri-w"_s, u"MW"_s, u"0.0"_s), col(u"Ipe"_s, u"mA"_s, u"0.0"_s),
            col(u"Uo"_s, u"V"_s, u"0"_s) };
    if (kind == u"z"_s)
        return { col(u"Isp"_s, u"mA"_s), col(u"Isf"_s, u"mA"_s), col(u"Ipf"_s, u"mA"_s), col({}, {}) };
    return { col({}, {}), col({}, {}), col({}, {}), col({}, {}) };
}

// A unit with "W" stands for ohms ("MW" is megohms): shown as the ohm sign in the text font.
QString unitForScreen(const QString &unitLabel)
{
    QString shown = unitLabel;
    return shown.replace(u'W', QChar(0x03A9));
}

// The lines of a memo as the job settings file keeps them; an empty memo has none.
QStringList memoLines(const QPlainTextEdit &memo)
{
    const QString text = memo.toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Panels

RegisterPanel::RegisterPanel(const QString &name, const QString &text, int tag, QWidget *parent)
    : QLabel(text, parent), Tag(tag)
{
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(34);
}

void RegisterPanel::setLowered(bool lowered)
{
    setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
}

void RegisterPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        emit clicked();
    else if (event->button() == Qt::RightButton)
        emit rightReleased();
}

RegisterHeaderPanel::RegisterHeaderPanel(const QString &name, const QString &caption, int tag, QWidget *parent)
    : QFrame(parent), Tag(tag)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    captionLabel = new QLabel(caption, this);
    captionLabel->setObjectName(name + u"Caption"_s);
    captionLabel->setAutoFillBackground(true);
    setColours(QColor(240, 240, 255), Qt::white);
}

QString RegisterHeaderPanel::caption() const
{
    return captionLabel->text();
}

void RegisterHeaderPanel::setCaption(const QString &caption)
{
    captionLabel->setText(caption);
}

void RegisterHeaderPanel::setColours(const QColor &background, const QColor &captionColour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    setAutoFillBackground(true);
    QPalette captionPalette = captionLabel->palette();
    captionPalette.setColor(QPalette::Window, QColor(90, 110, 160));
    captionPalette.setColor(QPalette::WindowText, captionColour);
    captionLabel->setPalette(captionPalette);
}

void RegisterHeaderPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

QString MeasurementTypeText(qint64 value)
{
    if (value == 0)
        return u"R"_s;
    if (value >= 1 && value <= 99)
        return u"Zk"_s;
    if (value == 100)
        return u"Po"_s;
    return u"?"_s;
}

QString MeasurementTypeText(const QVariant &value)
{
    return MeasurementTypeText(value.isNull() ? 0 : value.toLongLong());
}

// ---------------------------------------------------------------------------------------------
// Creation

TForm9SpNar::TForm9SpNar(bool exportOnly, QWidget *parent) : QWidget(parent), ExportOnly(exportOnly)
{
    setObjectName(u"Form9SpNar"_s);
    Form9SpNar = this;
    cdsMist = new ClientDataSet(this);
    cdsMist->setObjectName(u"cdsMist"_s);
    cdsSpot = new ClientDataSet(this);
    cdsSpot->setObjectName(u"cdsSpot"_s);
    cdsMer = new ClientDataSet(this);
    cdsMer->setObjectName(u"cdsMer"_s);
    cdsSpotPom = new ClientDataSet(this);
    cdsSpotPom->setObjectName(u"cdsSpotPom"_s);
    DefineRoomTable(*cdsMist);
    DefineItemTable(*cdsSpot);
    DefineMeasurementTable(*cdsMer);
    DefineItemTable(*cdsSpotPom);
    buildWindow();
    FormCreate();
    // The register's keys come before any focused control sees them.
    qApp->installEventFilter(this);
}

TForm9SpNar::~TForm9SpNar()
{
    qApp->removeEventFilter(this);
    // The controls go after this part of the window: what they signal meanwhile (a card field
    // losing the focus as the window goes) must not reach its handlers.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // The grids go before the tables they show.
    nxdbMist->setDataSet(nullptr);
    nxdbSpot->setDataSet(nullptr);
    nxdbMer->setDataSet(nullptr);
    if (Form9SpNar == this)
        Form9SpNar = nullptr;
}

void TForm9SpNar::FormCreate()
{
    m_job = RegisterJob::current();
    m_jobName = Globals.Job.CurrentJobName;
    if (jobRowIsOurs())
        m_jobName = FormMain->cdsAkce->FieldByName(u"NazevAkce"_s).asString();
    // Register dates are shown with the full year from here on.
    FormatSettings::current().shortDateFormat = u"dd.mm.yyyy"_s;
    updateCaption();
    ShowJobName(m_jobName);

    const RegisterSettings settings = ReadRegisterSettings(m_job, customer());
    if (!settings.error.isEmpty()) {
        m_settingsUnreadable = true;
        m_loadErrors.append(settings.error);
    }
    RecentDays = settings.RecentDays;
    Filters.RecentDays = RecentDays;
    SerialNumberCaption = settings.SerialNumberCaption;
    ShowSerialHint = settings.ShowSerialHint;
    nxbZaPoslDni->setText(RecentDaysCaption(RecentDays));
    lVyrobniCislo->setText(SerialNumberCaption + u"  "_s + QString(26, QChar(0x00B7)));

    CardView = true;
    MainPanelDocked = true;
    Filters.FilterLock = true;
    pFiltrMistXClick(pFiltrMist1);
    pFiltrRZk1XClick(pPocRZk1Vse);
    pFiltrRZk2XClick(pPocRZk2Vse);
    SetFilterPanelChoice(pPocSum1);
    SetFilterPanelChoice(pPocSum2);
    SetFilterPanelChoice(pFiltrTextVse);
    pFiltrTextVse->hide();
    Filters.FilterLock = false;

    Filters.FilterStamp = settings.FilterStamp;
    Filters.StampPending = false;
    Remembered = settings.Remembered;

    loadTables();

    SetKindTexts();
    LoadRegisterSettings();
    ShowInspectionWords();
    LoadAltHeading();
    loadPresets();

    if (m_job.kind == u"z"_s) {
        i1a->hide();
        i1b->show();
    }
    lF10->show();
    const bool appliances = m_job.kind == u"s"_s;
    nxbExportIllko->setEnabled(appliances);
    nxbImportIllko->setEnabled(appliances);
    nxbImportWT->setEnabled(appliances);

    if (!ExportOnly && !m_loadErrors.isEmpty())
        ShowMessageBox(
            m_loadErrors.join(u"\n\n"_s) + u"\n\nRegistr je otevřen bez těchto dat; soubory zůstanou beze změny."_s,
            mkError, mbOK);
    if (!ExportOnly && !m_loaded.mixedSet.isEmpty())
        ShowMessageBox(m_loaded.mixedSet, mkWarning, mbOK);
}

void TForm9SpNar::loadTables()
{
    const Quiet quiet(*this);
    m_loaded = LoadRegisterTables({ *cdsMist, *cdsSpot, *cdsMer }, m_job.files());
    m_loadErrors.append(m_loaded.errors);
    FillRoomCombo();
    // The items and measurements show nothing until the first room row change below.
    Filters.appliedItemCondition.reset();
    Filters.appliedMeasurementCondition.reset();
    cdsMist->First();
    pPozPocMist->updateText();
    ApplyItemFilter();
    ApplyMeasurementFilter();
    showCurrentItem();
}

RegisterCustomer TForm9SpNar::customer() const
{
    RegisterCustomer c;
    if (FormMain && FormMain->cdsOdber && HasCurrentRow(*FormMain->cdsOdber)) {
        c.Firma = FormMain->cdsOdber->FieldByName(u"Firma"_s).asString();
        c.Ulice = FormMain->cdsOdber->FieldByName(u"Ulice"_s).asString();
        c.Mesto = FormMain->cdsOdber->FieldByName(u"Mesto"_s).asString();
    }
    return c;
}

bool TForm9SpNar::jobRowIsOurs() const
{
    if (!FormMain || !FormMain->cdsAkce || !HasCurrentRow(*FormMain->cdsAkce))
        return false;
    ClientDataSet &jobs = *FormMain->cdsAkce;
    const QString number = JobNumberText(jobs.FieldByName(u"CisloAkce"_s).asInteger());
    const QString letter = JobTypeLetter(int(jobs.FieldByName(u"TypAkce"_s).asInteger()));
    return number == m_job.jobNumber && letter == m_job.kind;
}

double TForm9SpNar::jobDate(const QString &field) const
{
    if (!jobRowIsOurs())
        return Today();
    const Field f = FormMain->cdsAkce->FieldByName(field);
    return f.isNull() ? Today() : f.asDateTime();
}

void TForm9SpNar::setJobName(const QString &name)
{
    if (name == m_jobName)
        return;
    m_jobName = name;
    if (!ExportOnly && jobRowIsOurs()) {
        ClientDataSet &jobs = *FormMain->cdsAkce;
        jobs.Edit();
        jobs.FieldByName(u"NazevAkce"_s).setAsString(name);
        jobs.Post();
        if (Globals.Job.CurrentJobNumber == m_job.jobNumber)
            Globals.Job.CurrentJobName = name;
    }
    if (dbeAkceNazevAkce->text() != name)
        ShowJobName(name);
    updateCaption();
}

void TForm9SpNar::ShowJobName(const QString &name)
{
    dbeAkceNazevAkce->setText(name);
    // setText leaves the cursor, and with it the view, at the end of the text.
    dbeAkceNazevAkce->setCursorPosition(0);
}

void TForm9SpNar::updateCaption()
{
    // The job's own caption, whatever the current-job globals say by now.
    setWindowTitle(u"xw Tessora - %1: %2 [%3]"_s.arg(JobTypeName(m_job.kind), m_jobName, m_job.jobNumber));
}

void TForm9SpNar::loadPresets()
{
    for (QComboBox *box : presetBoxes())
        LoadPresetCombo(box, 0);
    FillInstrumentCombo(0);
    showCurrentItem();
}

void TForm9SpNar::SetKindTexts()
{
    const QString &k = m_job.kind;
    nxhpSeznam->setCaption(
        u"Seznam "_s + ByRegisterKind(k, u"nářadí"_s, u"spotřebičů"_s, u"svářeček"_s, u"přístrojů"_s));
    nxhpKarta->setCaption(
        u"Karta "_s + ByRegisterKind(k, u"nářadí"_s, u"spotřebiče"_s, u"svářečky"_s, u"zdravotnického přístroje"_s));
    nxbSpotNew->setText(u"Přidat "_s + ByRegisterKind(k, u"nářadí"_s, u"spotřebič"_s, u"svářečku"_s, u"přístroj"_s));

    const QStringList codes = ItemGroupCodes(k);
    cbSkupina->clear();
    cbSkupina->addItems(groupTexts(k));
    const int groupColumn = nxdbSpot->columnIndex(u"Skupina"_s);
    nxdbSpot->column(groupColumn).comboItems = codes;

    const QStringList classes = ItemClassCodes(k);
    cbTridaOchr->clear();
    cbTridaOchr->addItems(classTexts().mid(0, classes.size()));
    nxdbSpot->column(nxdbSpot->columnIndex(u"TridaOchr"_s)).comboItems = classes;

    if (codes.size() == 1) {
        cbSkupina->setEnabled(false);
        nxdbSpot->column(groupColumn).editable = false;
    }

    const int kindColumn = nxdbSpot->columnIndex(u"DruhSpot"_s);
    DataGridColumn &kindCol = nxdbSpot->column(kindColumn);
    if (k == u"s"_s) {
        const QStringList kinds = ItemKindChoices(k);
        dbcbDruhSpot->setEditable(false);
        dbcbDruhSpot->addItems(kinds);
        kindCol.kind = DataGridColumn::Kind::Combo;
        kindCol.comboItems = kinds;
    } else if (k == u"z"_s) {
        const QStringList kinds = ItemKindChoices(k);
        lDruhSpot->setText(u"Typ přístroje ··················"_s);
        kindCol.caption = u"typ přístroje"_s;
        dbcbDruhSpot->setEditable(false);
        dbcbDruhSpot->addItems(kinds);
        kindCol.kind = DataGridColumn::Kind::Combo;
        kindCol.comboItems = kinds;
    } else {
        lDruhSpot->setText(u"Upřesnění ··················"_s);
        kindCol.caption = u"upřesnění"_s;
        dbcbDruhSpot->setEditable(true);
        KeepTypedText(*dbcbDruhSpot);
        dbcbDruhSpot->lineEdit()->setMaxLength(25);
        connect(dbcbDruhSpot->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { writeCardField(u"DruhSpot"_s, dbcbDruhSpot->currentText()); });
        kindCol.kind = DataGridColumn::Kind::Text;
    }
    nxdbSpot->model()->headerDataChanged(Qt::Horizontal, 0, nxdbSpot->columnCount() - 1);
    showCurrentItem();
}

QString TForm9SpNar::KindPluralName() const
{
    return ByRegisterKind(m_job.kind, u"nářadí"_s, u"spotřebiče"_s, u"svářečky"_s, u"zdravotnické přístroje"_s);
}

void TForm9SpNar::LoadRegisterSettings()
{
    if (!ExportOnly && m_jobName == u"(nová akce)"_s)
        setJobName(KindPluralName());

    CountItems();

    m_measured = measuredColumnsOf(m_job.kind);
    for (int n = 0; n < 4; ++n) {
        lMerV[n]->setText(m_measured[n].caption);
        lMerJ[n]->setText(unitForScreen(m_measured[n].unitLabel));
        nxdbMer->column(cMerColumn(n + 1)).mask = m_measured[n].format;
        nxdbMer->column(cMerColumn(n + 1)).caption = m_measured[n].caption;
    }
    nxdbMer->viewport()->update();
    placeMeasurementHeader();

    const RegisterSettings settings = ReadRegisterSettings(m_job, customer());
    const QString automatic = AutomaticReportNumber(m_job.kind, jobDate(u"DatVykonanoOd"_s), m_job.jobNumber);
    lAutoCislo->setText(automatic);
    nxeCisloZpravy->setText(ReportNumberToShow(settings.ReportNumber, automatic));
    MeasurementDate = settings.MeasurementDate;
    {
        const QSignalBlocker blocker(mObjekt);
        mObjekt->setPlainText(settings.SubjectLines.join(u'\n'));
    }
    limitSubjectLines();
}

void TForm9SpNar::ShowInspectionWords()
{
    const RoleWords &roles = Globals.Roles;
    nxhpPredmet->setCaption(u"Předmět "_s + roles.InspectionWordGenitive);
    lTessora->setText(roles.InspectionWord.toUpper());
    lTessora2->setText(roles.InspectionWordGenitive);
    lRevizni->setVisible(roles.TechnicianIsRT);
    placeMeasurementHeader();
}

void TForm9SpNar::LoadAltHeading()
{
    const RegisterSettings settings = ReadRegisterSettings(m_job, customer());
    nxeAltNadpis->setText(settings.AltHeading);
    nxeAltNorma->setText(settings.AltNorm);
    pAltNadpisNormaX->setVisible(!settings.AltHeading.isEmpty() || !settings.AltNorm.isEmpty());
}

void TForm9SpNar::PickAltHeading(int selector)
{
    if (ExportOnly)
        return;
    TForm9spAlt picker(m_job, this);
    CenterForm(picker, this);
    picker.SetPickerMode(selector);
    // The X panel clears both texts at once: nothing is shown for it.
    if (selector == -1)
        picker.Timer1Timer();
    else
        ShowModal(picker);
    LoadAltHeading();
}

// ---------------------------------------------------------------------------------------------
// Showing, activating, placing

void TForm9SpNar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TForm9SpNar::FormShow()
{
    PlaceMainPanel();
}

void TForm9SpNar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm9SpNar::FormActivate()
{
    if (ExportOnly)
        return;
    // Asked once the activation is over: a modal prompt inside the activation itself would be
    // activated over a window still being activated. A prompt the user cancelled is not repeated
    // by the activation that follows its own closing.
    if (cdsMist->IsEmpty() && !m_firstRoomDeclined)
        QTimer::singleShot(0, this, [this] {
            if (!m_firstRoomDeclined)
                EnsureFirstRoom();
        });
    if (cdsSpot->IsEmpty())
        updateItemButtons();
    if (HasCurrentRow(*cdsMer))
        cdsMer->Last();
}

void TForm9SpNar::PlaceMainPanel()
{
    if (MainPanelDocked) {
        const int bottom = pMain->y() + pMain->height();
        if (bottom > Panel1->height() - 6)
            pMain->move(pMain->x(), std::max(0, Panel1->height() - 6 - pMain->height()));
        else if (pMain->y() < MainTop && Panel1->height() - 6 - pMain->height() >= MainTop)
            pMain->move(pMain->x(), MainTop);
    } else {
        pMain->move(pMain->x(), UndockedMainTop);
    }
}

// ---------------------------------------------------------------------------------------------
// Views

void TForm9SpNar::nxbKartySeznamXClick(int tag)
{
    const bool toList = tag == 1;
    if (toList != CardView)
        return; // already the view asked for
    nxbSeznam->setEnabled(!toList);
    nxbKarty->setEnabled(toList);
    const int shift = toList ? WideListExtra : -WideListExtra;
    nxhpSeznam->resize(nxhpSeznam->width() + shift, nxhpSeznam->height());
    nxdbSpot->resize(nxdbSpot->width() + shift, nxdbSpot->height());
    for (QPushButton *b : nxbPosunSpot)
        b->move(b->x() + shift, b->y());
    nxhpKarta->move(nxhpKarta->x(), nxhpKarta->y() + (toList ? -10 : 10));
    for (int c = 2; c < nxdbSpot->columnCount(); ++c)
        nxdbSpot->setColumnVisible(c, toList);
    nxdbSpot->column(0).editable = toList;
    if (toList) {
        // The wide list covers the card, which stays out of sight and out of reach of the keys.
        nxhpKarta->setEnabled(false);
        nxhpKarta->hide();
        nxhpSeznam->raise();
        nxhpPom->setCaption(nxhpKarta->caption());
        const int left = nxhpKarta->x() - nxhpSeznam->x();
        nxhpPom->setGeometry(left, 0, std::min(nxhpKarta->width(), nxhpSeznam->width() - left), nxhpPom->height());
        nxhpPom->show();
        nxhpPom->raise();
    } else {
        nxhpPom->hide();
        nxhpKarta->show();
        nxhpKarta->raise();
        nxhpKarta->setEnabled(!cdsSpot->IsEmpty());
    }
    CardView = !toList;
}

void TForm9SpNar::nxhpKartaClick()
{
    if (!CardView)
        nxbKartySeznamXClick(2);
}

void TForm9SpNar::nxhpPomClick()
{
    nxbKartySeznamXClick(2);
}

void TForm9SpNar::nxhpSeznamClick()
{
    nxbKartySeznamXClick(CardView ? 1 : 2);
}

void TForm9SpNar::pPozPocSpotClick()
{
    nxhpSeznamClick();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TForm9SpNar::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // A dropped list is a window of its own: its keys are looked at before the window's.
    if (widget && event->type() == QEvent::KeyPress && !ExportOnly
        && droppedListKeyPress(widget, static_cast<QKeyEvent *>(event)))
        return true;
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (FormKeyDown(widget, key))
            return true;
        if (!ExportOnly && editingKeyPress(widget, key))
            return true;
        const bool inNameFilter = widget == cbFiltrText || widget->parentWidget() == cbFiltrText;
        if (inNameFilter && key->key() == Qt::Key_Escape) {
            pFiltrTextXClick(pFiltrTextVse);
            return true;
        }
        const bool inSubject = widget == mObjekt || widget->parentWidget() == mObjekt;
        // The subject block holds six lines.
        if (inSubject && InputLimiter && InputLimiter->LimitMemoEnter(*mObjekt, *key))
            return true;
    } else if (event->type() == QEvent::FocusIn && (widget == mObjekt || widget->parentWidget() == mObjekt)) {
        mObjekt->verticalScrollBar()->setValue(0);
    } else if (event->type() == QEvent::FocusOut && !ExportOnly) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (widget == nxe && !nxe->isHidden())
            writeListEditorText();
        else if (widget == nxcbX && reason != Qt::PopupFocusReason && !nxcbX->view()->isVisible())
            closeListEditors();
        // Focus that goes to the box's own list (an editable box hands it on to the list without
        // a popup reason) or to another window (a dialog, the list's editor) does not leave the box.
        else if (auto *box = comboOf(widget); box && reason != Qt::PopupFocusReason
                 && reason != Qt::ActiveWindowFocusReason && !focusWentToAnotherWindow(*widget))
            AddComboTextToPresets(box);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if ((widget == nxeAltNadpis || widget == nxeAltNorma) && mouse->button() == Qt::LeftButton) {
            nxeAltNadpisNormaXClick(widget->property("Tag").toInt());
        } else if (widget == lVyrobniCislo && mouse->button() == Qt::LeftButton && !ExportOnly) {
            lVyrobniCisloClick();
        } else if (widget == nxbSpotCopy && mouse->button() == Qt::RightButton) {
            nxbSpotCopyClick(false);
            return true;
        } else if (mouse->button() == Qt::RightButton && widget->rect().contains(mouse->position().toPoint())) {
            for (QPushButton *b : { nxbTiskZprava, nxbTiskSeznam, nxbTiskProuzky, nxbTiskKartyA5, nxbTiskVyrazeni,
                     nxbTiskOprava, nxbTiskPriloha, nxbTiskKartyA4 })
                if (widget == b) {
                    printButtonClicked(b, true);
                    return true;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm9SpNar::FormKeyDown(QWidget *widget, QKeyEvent *event)
{
    if (ExportOnly)
        return false;
    const int key = event->key();
    if (event->modifiers() & Qt::AltModifier && key >= Qt::Key_1 && key <= Qt::Key_6) {
        const int line = key - Qt::Key_1;
        const QStringList lines = mObjekt->toPlainText().split(u'\n');
        if (!mObjekt->toPlainText().isEmpty() && line < lines.size() && lines[line] != m_jobName)
            setJobName(lines[line]);
        return true;
    }
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!CardView)
            return false;
        // The focus stays in the card while it turns to another item: what is typed there
        // belongs to the item it was typed for.
        postCardEdits();
        if (QComboBox *box = comboOf(widget))
            AddComboTextToPresets(box);
        if (key == Qt::Key_PageUp)
            cdsSpot->Prior();
        else
            cdsSpot->Next();
        return true;
    case Qt::Key_F3:
        if (!CardView)
            nxbKartySeznamXClick(2);
        return true;
    case Qt::Key_F4:
        if (CardView)
            nxbKartySeznamXClick(1);
        return true;
    case Qt::Key_F10:
        SearchSerialNumber();
        return true;
    case Qt::Key_F11:
        // The lookup itself, not a click on its button: the button lies in the card, which is
        // disabled (or hidden in the wide list) while no item is listed, and a scan must still
        // start then, to find an item the filters hide or to ask for the first room.
        nxbHledatClick();
        return true;
    case Qt::Key_F12:
        MainPanelDocked = !MainPanelDocked;
        PlaceMainPanel();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Job name, subject, report number

void TForm9SpNar::dbeAkceNazevAkceChange()
{
    setJobName(dbeAkceNazevAkce->text());
}

void TForm9SpNar::mObjektChange()
{
    limitSubjectLines();
}

void TForm9SpNar::limitSubjectLines()
{
    // More than six lines do not fit the report's subject block: the text turns red.
    if (InputLimiter)
        InputLimiter->LimitMemoLines(*mObjekt, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Leaving

bool TForm9SpNar::SaveRegister()
{
    if (ExportOnly)
        return false;
    // Moving the focus ends an edit in progress, so the edited value is stored.
    nxbAkce->setFocus();
    if (QWidget *focused = QApplication::focusWidget(); focused && focused != nxbAkce)
        focused->clearFocus();
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        if (edit->isModified())
            emit edit->editingFinished();
    for (ClientDataSet *table : { cdsMist, cdsSpot, cdsMer })
        if (table->state() == ClientDataSet::State::Edit || table->state() == ClientDataSet::State::Insert)
            table->Post();

    QStringList skipped;
    if (m_loaded.ok()) {
        QString error;
        if (!SaveRegisterTables({ *cdsMist, *cdsSpot, *cdsMer }, m_loaded, &error)) {
            ShowMessageBox(error, mkError, mbOK);
            return false;
        }
    } else {
        skipped.append(m_loaded.unreadableFiles);
    }
    AdvanceFilterStamp(Filters);

    if (m_settingsUnreadable) {
        skipped.append(m_job.settingsFile());
    } else {
        RememberItemValues(Remembered, *cdsSpot);
        RegisterSettings settings;
        settings.FilterStamp = Filters.FilterStamp;
        settings.ReportNumber = ReportNumberToStore(nxeCisloZpravy->text(), lAutoCislo->text());
        settings.MeasuredColumns = m_measured;
        settings.MeasurementDate = MeasurementDate;
        settings.Remembered = Remembered;
        settings.SubjectLines = memoLines(*mObjekt);
        QString error;
        if (!WriteRegisterSettings(m_job.settingsFile(), settings, &error)) {
            ShowMessageBox(u"Nastavení registru se nepodařilo uložit. "_s + error, mkError, mbOK);
            return false;
        }
    }
    if (!skipped.isEmpty()) {
        // These could not be read when the register opened; writing them now would replace the
        // user's data with what the window could show without them. The tables are written all
        // together or not at all, so the message must not suggest that the others were saved.
        QStringList names;
        for (const QString &file : skipped)
            names.append(QDir::toNativeSeparators(file));
        const QString what = m_loaded.ok()
            ? u"Nastavení registru nebylo uloženo"_s
            : (m_settingsUnreadable ? u"Registr ani jeho nastavení nebyly uloženy"_s
                                    : u"Registr nebyl uložen (místnosti, položky ani měření)"_s);
        ShowMessageBox(what + u": soubory, které se při otevření registru nepodařilo načíst, program nepřepíše:\n"_s
                + names.join(u'\n'),
            mkWarning, mbOK);
    }
    return true;
}

void TForm9SpNar::nxbAkceClick()
{
    auto *clicked = qobject_cast<QPushButton *>(sender());
    if (!clicked)
        clicked = nxbAkce;
    if (clicked->isDown() || m_leaving)
        return;
    if (!SaveRegister())
        return;
    m_leaving = true;
    RequestPage(clicked->property("Tag").toInt());
}

void TForm9SpNar::closeEvent(QCloseEvent *event)
{
    // The page navigation frees the window; its close box saves and ends the program.
    event->ignore();
    if (ExportOnly || m_leaving)
        return;
    if (!SaveRegister())
        return;
    m_leaving = true;
    RequestPage(PageCodes::CloseAndExit);
}

// ---------------------------------------------------------------------------------------------
// Windows opened from the register

void TForm9SpNar::useOwnJobContext() const
{
    JobContext &current = Globals.Job;
    current.CurrentJobType = m_job.kind;
    current.CurrentJobIsEHS = false;
    current.CurrentJobHasOutline = false;
    current.CurrentJobNumber = m_job.jobNumber;
    current.CurrentTypeDir = m_job.typeDir;
    current.CurrentJobName = m_jobName;
}

void TForm9SpNar::nxbVykazClick()
{
    if (ExportOnly)
        return;
    // The statement belongs to this register's job, whatever the current-job globals say by now.
    const JobContextGuard guard;
    useOwnJobContext();
    // The statement prints the report number and the subject from the job settings file, which the
    // register writes in full only when it is left: a new job's file has no subject yet.
    if (!m_settingsUnreadable) {
        QString error;
        if (!WriteRegisterSubject(m_job.settingsFile(), ReportNumberToStore(nxeCisloZpravy->text(), lAutoCislo->text()),
                memoLines(*mObjekt), &error))
            ShowMessageBox(u"Číslo zprávy a předmět se pro výkaz nepodařilo uložit. "_s + error, mkError, mbOK);
    }
    // The statement's window is registered as the page window of report jobs; opened by this
    // window it stands over it and hides it while it shows.
    const std::unique_ptr<QWidget> window
        = CreatePageWindow(m_job.kind, PageWindow { u"TFormVykaz"_s, PageCodes::WorkStatement, 0, this });
    if (auto *statement = qobject_cast<QDialog *>(window.get())) {
        CenterForm(*statement, this);
        ShowModal(*statement);
    }
}

void TForm9SpNar::nxhpAltNadpisNormaClick()
{
    PickAltHeading(0);
}

void TForm9SpNar::nxeAltNadpisNormaXClick(int tag)
{
    PickAltHeading(tag);
}

void TForm9SpNar::pAltNadpisNormaXClick()
{
    PickAltHeading(-1);
}

void TForm9SpNar::nxbZadaniPrilohaClick()
{
    if (ExportOnly)
        return;
    int result = mrNone;
    {
        // The annex belongs to this register's job, whatever the current-job globals say by now.
        const JobContextGuard guard;
        useOwnJobContext();

        const auto page = std::make_unique<TForm1txt>(this);
        CenterForm(*page, this);
        page->OpenTextPage(0);
        // A dialog must not be hidden while it runs, so the register steps aside instead.
        hide();
        result = ShowModal(*page);
        if (result != mrRetry)
            show();
    }
    if (result != mrRetry)
        return;
    // The print window brings the register back when it closes; a printout refused before it
    // opens (an empty list) must not leave the register hidden with nothing on screen.
    nxbTiskPriloha->click();
    if (!isVisible())
        show();
}
