/*
 * Runs one import per window: showing it starts a one-shot timer, which clicks the hidden start
 * button and so calls ImportOldJob. That reads the old report, detects its kind, appends a job in
 * the main window and lets FillNewJob fill the record, the chapters and the measurement tables.
 * The job must exist and be the current one before anything is written, because settings, chapters
 * and the error list go to files found through it. Problems are collected in lbErr, and an
 * exception caught in FillNewJob ends the filling but not the closing steps.
 */
#include "exchange/FormImport.h"
#include "platform/FileLimits.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/NewJob.h"
#include "core/PageTextFiles.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/JobSettings.h"
#include "exchange/FormParadox.h"
#include "exchange/OldMeasurementTables.h"
#include "exchange/OldProgramFiles.h"
#include "exchange/OldReportParser.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/StyledMemo.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 900;
constexpr int ClientHeight = 600;
// The first item of lbErr during an import. StoreImportErrors counts on it: one item alone means
// that there were no errors.
const QString ErrorListHead = u"SEZNAM CHYB PŘI EXPORTU:"_s;
// The page of the new job that receives the error list.
constexpr int NotesPage = 8;

// A table's views stay still while it is filled, and follow again afterwards, also after an error.
class FrozenViews
{
public:
    explicit FrozenViews(ClientDataSet &table) : m_table(table) { m_table.DisableControls(); }
    ~FrozenViews() { m_table.EnableControls(); }
    // A copy would call EnableControls a second time for a single DisableControls.
    FrozenViews(const FrozenViews &) = delete;
    FrozenViews &operator=(const FrozenViews &) = delete;

private:
    ClientDataSet &m_table;
};

// TessoraError carries its message as a QString; for other exceptions only the 8-bit what() is
// left, read here in the local encoding.
QString errorText(const std::exception &error)
{
    if (const auto *tessora = dynamic_cast<const TessoraError *>(&error))
        return tessora->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

// Called with the step's name after the report fields and again after the chapters, if it is set.
// It runs inside the try block of FillNewJob, so a std::exception thrown from it is handled like a
// failure of the import itself.
std::function<void(const QString &)> TFormImport::StepHook;

TFormImport::TFormImport(TFormMain &main, TFormParadox &paradox, QWidget *parent)
    : QDialog(parent), m_main(main), m_paradox(paradox)
{
    setObjectName(u"FormImport"_s);
    setWindowTitle(u"xw Tessora - Import"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    CreateComponents();
}

void TFormImport::CreateComponents()
{
    auto *layout = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    auto *numberLabel = new QLabel(u"Import akce č."_s, this);
    seCisloAkce = new QSpinBox(this);
    seCisloAkce->setObjectName(u"seCisloAkce"_s);
    // A value outside this range would be clamped without notice, so the caller has to check the
    // number first. The box is disabled because it only displays the number that ImportOldJob
    // reads from it.
    seCisloAkce->setRange(1, 99999);
    seCisloAkce->setEnabled(false);
    lR = new QLabel(this);
    lR->setObjectName(u"lR"_s);
    top->addWidget(numberLabel);
    top->addWidget(seCisloAkce);
    top->addSpacing(20);
    top->addWidget(lR, 1);
    layout->addLayout(top, 0, 0, 1, 2);

    pm = new StyledMemo(this);
    pm->setObjectName(u"pm"_s);
    pm->setReadOnly(true);
    pm->setLayoutWidth(StyledMemo::DefaultLayoutWidthPx);
    pmX = new StyledMemo(this);
    pmX->setObjectName(u"pmX"_s);
    pmX->setReadOnly(true);
    pmX->setMaximumHeight(110);
    lbLog = new QListWidget(this);
    lbLog->setObjectName(u"lbLog"_s);
    lbErr = new QListWidget(this);
    lbErr->setObjectName(u"lbErr"_s);
    lbErr->setStyleSheet(u"QListWidget { background: #ffd6e0; }"_s);
    // Steps and errors name values and records of the older program's files: a long line goes on in
    // the next, so that it reads whole without scrolling sideways.
    for (QListWidget *list : { lbLog, lbErr }) {
        list->setWordWrap(true);
        list->setResizeMode(QListView::Adjust);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    layout->addWidget(pm, 1, 0);
    layout->addWidget(lbLog, 1, 1);
    layout->addWidget(pmX, 2, 0);
    layout->addWidget(lbErr, 2, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    layout->setRowStretch(1, 3);
    layout->setRowStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    nxbStart = NamedButton(u"nxbStart"_s, u"Start"_s, this);
    // The button stays hidden and outside the layout; TimerStartTimer clicks it from code, which
    // works on a hidden button but not on a disabled one.
    nxbStart->hide();
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    // Stays disabled until ImportOldJob ends and enables it.
    nxbZpet->setEnabled(false);
    buttons->addStretch(1);
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons, 3, 0, 1, 2);

    TimerStart = new QTimer(this);
    TimerStart->setObjectName(u"TimerStart"_s);
    TimerStart->setInterval(1);
    TimerStart->setSingleShot(true);
    connect(TimerStart, &QTimer::timeout, this, &TFormImport::TimerStartTimer);
    connect(nxbStart, &QPushButton::clicked, this, &TFormImport::ImportOldJob);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormImport::reject);
}

// Anything other than "H" counts as "E". It has to be called before the window is shown, as the
// letter selects the report's folder, the job type and the tables to import.
void TFormImport::SetOldJobType(const QString &typeLetter)
{
    m_type = typeLetter == u"H"_s ? u"H"_s : u"E"_s;
}

void TFormImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The import starts once the window is there to show it.
    if (!m_started && !TimerStart->isActive())
        TimerStart->start();
}

// Going through the button keeps a single entry to the import, the connection made in
// CreateComponents.
void TFormImport::TimerStartTimer()
{
    TimerStart->stop();
    nxbStart->click();
}

// QDialog also brings the Esc key and the window's close button here, so disabling nxbZpet alone
// would not keep the window open.
void TFormImport::reject()
{
    // The window stays until the import has ended.
    if (m_running)
        return;
    QDialog::reject();
}

void TFormImport::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
    QDialog::changeEvent(event);
}

// ---- Log and errors ---------------------------------------------------------------------------

void TFormImport::LogImportStep(const QString &message, const QString &detail)
{
    if (!m_clock.isValid())
        m_clock.start();
    const qint64 elapsed = m_clock.elapsed();
    QString line = u"%1:%2.%3 > "_s.arg(elapsed / 60000 % 100, 2, 10, QChar(u'0'))
                       .arg(elapsed / 1000 % 60, 2, 10, QChar(u'0'))
                       .arg(elapsed % 1000, 3, 10, QChar(u'0'))
        + message;
    if (!detail.isEmpty())
        line += u" ["_s + detail + u']';
    lbLog->addItem(line);
    // Moving the current row to the newest line keeps it in view.
    lbLog->setCurrentRow(lbLog->count() - 1);
}

// A text of several lines becomes several items, so that StoreImportErrors can write one item per
// line.
void TFormImport::AddImportError(const QString &text)
{
    for (const QString &line : text.split(u'\n'))
        lbErr->addItem(line);
}

// ---- The import -------------------------------------------------------------------------------

void TFormImport::ImportOldJob()
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    const OldProgramWaitCursor wait;
    // The next log line restarts the clock, so the times count from the start of the import.
    m_clock.invalidate();
    lbLog->clear();
    lbErr->clear();
    lbErr->addItem(ErrorListHead);
    m_number = QString::number(seCisloAkce->value());
    LogImportStep(u"Start - akce"_s, m_number);
    // The reader's problems belong to this import's list.
    const auto previousHandler = m_paradox.ErrorHandler;
    // The handler captures this window, while the reader belongs to the chooser and lives longer;
    // the earlier handler is therefore put back before the method ends.
    m_paradox.ErrorHandler = [this](const QString &text) { AddImportError(text); };

    // For an electrical job 123 the path is "Data/", the folder of kind 1, then
    // "/Txtvysl/T123.txt"; a lightning-protection job uses the folder of kind 2.
    OldProgramFiles files;
    LoadOldReport(
        files.path(u"Data/"_s + OldKindFolder(m_type == u"E"_s ? 1 : 2) + u"/Txtvysl/T"_s + m_number + u".txt"_s));
    // The memo still shows the lines as LoadOldReport read them, so it is filled again once the
    // breaks are out.
    const int pageBreaks = RemovePageBreaks(m_report);
    pm->setLines(m_report);
    LogImportStep(u"zrušeny konce stránek"_s, QString::number(pageBreaks));
    const int kind = DetectInspectionKind(m_report);
    LogImportStep(u"TypTessora"_s, kind == 1 ? u"pravidelná"_s : u"výchozí"_s);

    const int typAkce = m_type == u"E"_s ? 1 : 2;
    const bool created = AppendJob(m_main, typAkce, kind);
    if (created) {
        // The context is updated before the filling, since the settings, pages and error list
        // written below are located through the current job. The defects chapter is 6 for "E" and
        // 4 for "H".
        m_main.UpdateJobContext();
        Globals.Job.DefectsChapter = m_type == u"E"_s ? 6 : 4;
        FillNewJob();
        // Follows FillNewJob so that its errors are included. Without a new job there is no page
        // to store them in, and they remain only in the window.
        StoreImportErrors();
        // The new job's row is on the disk now, beside its files.
        m_main.SaveJobLists();
    } else {
        AddImportError(u"novou akci nelze vytvořit: v hlavním okně není označen odběratel"_s);
    }

    m_paradox.ErrorHandler = previousHandler;
    m_running = false;
    m_ended = true;
    nxbZpet->setEnabled(true);
    LogImportStep(u"Import dokončen"_s);
}

void TFormImport::FillNewJob()
{
    // Whatever fails once the job exists, its record is completed or left as it was, its tables
    // are written whole and the failure is listed: no half-made job without a word.
    const auto db = std::make_unique<TFormDB>();
    // ImportOldDefects reaches the tables through this pointer. It is valid only while this method
    // runs and is cleared before `db` is destroyed.
    m_db = db.get();
    try {
        const auto stepDone = [](const QString &step) {
            if (StepHook)
                StepHook(step);
        };
        // The record is open for editing only while the report fields are entered. Posting it
        // before the chapters means that a later failure can no longer affect those fields.
        m_main.cdsAkce->Edit();
        ParseOldReportFields();
        stepDone(u"ParseOldReportFields"_s);
        m_main.cdsAkce->Post();
        ImportOldChapters();
        stepDone(u"ImportOldChapters"_s);

        OldProgramFiles files;
        OldMeasurementImport tables(m_paradox, files, *db, seCisloAkce->value(),
            { [this](const QString &message, const QString &detail) { LogImportStep(message, detail); },
                [this](const QString &error) { AddImportError(error); },
                [this](const QString &progress) {
                    // Shows the progress during long tables; without handling events here the
                    // label would not repaint until the import ends.
                    lR->setText(progress);
                    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                } });
        if (m_type == u"E"_s) {
            tables.ImportOldSwitchboards();
            tables.ImportOldCircuits();
            tables.ImportOldRooms();
            tables.ImportOldAppliances();
        } else {
            tables.ImportOldObjects();
            tables.ImportOldElectrodes();
        }
    } catch (const std::exception &error) {
        AddImportError(u"import přerušen: "_s + errorText(error));
        // Needed if the failure came between Edit() and Post() above; after the post it finds
        // nothing to do.
        FinishJobRecord();
    }
    m_db = nullptr;
}

// Closes a record left open by a failure: the fields entered so far are posted, and if the post
// itself fails, the changes are dropped. A record that is neither edited nor inserted is left
// alone.
void TFormImport::FinishJobRecord()
{
    ClientDataSet &jobs = *m_main.cdsAkce;
    if (jobs.state() != ClientDataSet::State::Edit && jobs.state() != ClientDataSet::State::Insert)
        return;
    try {
        jobs.Post();
    } catch (const TessoraError &) {
        jobs.Cancel();
    }
}

// Leaves m_report empty if the path is no file or cannot be read; only the failed read adds an
// error line. The import goes on in both cases, with nothing to take from the report.
void TFormImport::LoadOldReport(const QString &path)
{
    m_report.clear();
    if (QFileInfo(path).isFile()) {
        QByteArray bytes;
        QString error;
        if (ReadFileWithin(path, FileLimits::TextFile, &bytes, &error)) {
            QStringList problems;
            m_report = ReadOldReportLines(bytes, &problems);
            for (const QString &problem : problems)
                AddImportError(problem);
        } else {
            AddImportError(u"zprávu %1 nelze přečíst: %2"_s.arg(QFileInfo(path).fileName(), error));
        }
    }
    pm->setLines(m_report);
}

void TFormImport::ParseOldReportFields()
{
    OldReportFieldParser parser(m_report, m_type);
    applyReportFields(parser.ParseOldReportFields());
}

// Expects the job record to be in edit mode already, as FillNewJob leaves it. A field the parser
// did not find is skipped, so the new job keeps the value it has.
void TFormImport::applyReportFields(const OldReportFields &fields)
{
    for (const ImportLogLine &line : fields.log)
        LogImportStep(line.message, line.detail);
    for (const QString &error : fields.errors)
        AddImportError(error);

    ClientDataSet &jobs = *m_main.cdsAkce;
    // The start date stands for all three values: when it is present, the end date and the year
    // are read without a check of their own, so the parser must supply them together.
    if (fields.datVykonanoOd) {
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(*fields.datVykonanoOd);
        jobs.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(*fields.datVykonanoDo);
        jobs.FieldByName(u"DatVykonanoRok"_s).setAsInteger(*fields.datVykonanoRok);
    }
    if (fields.nazevAkce)
        jobs.FieldByName(u"NazevAkce"_s).setAsString(*fields.nazevAkce);
    if (fields.datPredchoziTessora)
        jobs.FieldByName(u"DatPredchoziTessora"_s).setAsDateTime(*fields.datPredchoziTessora);

    IniFile settings(EnsureFolderFor(CurrentJobInitFile()));
    // The settings are gathered and written by one flush(), whose failure becomes one entry in the
    // error list.
    IniFile::Batch batch(settings);
    for (const OldReportSetting &setting : fields.settings)
        WriteIniText(settings, setting.section, setting.key, setting.text);
    if (!batch.flush())
        AddImportError(settings.lastError());
}

// Splits the report into chapters and stores each as a page text under its own number, except the
// defects chapter, which becomes table rows. A page that cannot be written is listed as an error
// and the next chapter follows.
void TFormImport::ImportOldChapters()
{
    const OldChapters found = FindOldChapters(m_report, m_type);
    for (const ImportLogLine &line : found.log)
        LogImportStep(line.message, line.detail);
    for (const OldChapter &chapter : found.chapters) {
        pmX->setLines(chapter.lines);
        if (chapter.defects) {
            ImportOldDefects(chapter.lines);
            continue;
        }
        QString error;
        if (WritePageText(PageTextFile(Globals.Job, chapter.number), PageText::fromLines(chapter.lines), &error))
            LogImportStep(u"Uložena kapitola "_s + QString::number(chapter.number),
                QString::number(chapter.lines.size()) + u"ř."_s);
        else
            AddImportError(error);
    }
}

void TFormImport::ImportOldDefects(const QStringList &lines)
{
    const OldDefects found = ParseOldDefects(lines);
    // Returning here leaves the defects table as it is, since it is emptied only after a
    // successful read. An empty error text means there is nothing to report.
    if (!found.read) {
        if (!found.error.isEmpty())
            AddImportError(found.error);
        return;
    }
    ClientDataSet &defects = *m_db->cdsZav;
    const FrozenViews frozen(defects);
    defects.EmptyDataSet();
    for (const OldDefect &defect : found.defects) {
        defects.Append();
        // Each row gets a sort key of its own, made in the order of the report.
        defects.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        defects.FieldByName(u"Misto"_s).setAsString(defect.place);
        defects.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
        defects.FieldByName(u"TlacitkoCSN"_s).setAsInteger(0);
        defects.FieldByName(u"Text"_s).setAsString(defect.text);
        // These fields have no counterpart in the parsed defect and are set to empty text
        // explicitly.
        for (const QString &empty : { u"Upresneni"_s, u"Norma"_s, u"Clanek"_s, u"Poznamka"_s, u"TechnikPozn"_s })
            defects.FieldByName(empty).setAsString({});
        defects.Post();
    }
    LogImportStep(u"Zpracovány závady"_s, QString::number(found.defects.size()));
}

// With only the heading in the list, it is replaced by a success message and no page is written.
// With two error lines, three lines are stored, the heading first.
void TFormImport::StoreImportErrors()
{
    if (lbErr->count() <= 1) {
        lbErr->clear();
        lbErr->addItem(u"Import proběhl bez chyb."_s);
        return;
    }
    QStringList lines;
    for (int i = 0; i < lbErr->count(); ++i)
        lines << lbErr->item(i)->text();
    QString error;
    // A failure here goes to a message box, because the list it would otherwise join is the very
    // thing that could not be stored.
    if (!WritePageText(PageTextFile(Globals.Job, NotesPage), PageText::fromLines(lines), &error))
        ShowMessageBox(error, mkError, mbOK);
}
