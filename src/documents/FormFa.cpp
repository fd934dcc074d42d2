/*
 * Shows the invoice of the current job as a property list, stores it and opens its printout. The
 * constructor builds the list and LoadInvoice fills it from the invoice file together with
 * defaults taken from the job and its technician. The item names are the keys that tie the list,
 * the length limits, the editor setup and the conversion to and from InvoiceData together, so a
 * renamed item has to change in each of them. Printing first saves, and the print window opens
 * only when that succeeded.
 */
#include "documents/FormFa.h"

#include "core/AppGlobals.h"
#include "core/EditColor.h"
#include "core/PrintedJob.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "core/xwMax.h"
#include "documents/PricingDocument.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/PropertyList.h"
#include "print/FormTisk.h"
#include "print/PrintRegistration.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormFa *FormFa = nullptr;

namespace {

const QString DisplayDateFormat = u"dd.mm.yyyy"_s;

// Pairs an item name with its text limit. The name is a plain Latin-1 literal so that the table
// can be constexpr; niFaSelectItem compares it with the name of the item being edited.
struct ItemLimit
{
    const char *name;
    int maxLength;
};

// The longest text each item takes.
constexpr ItemLimit ItemLimits[] = {
    { "nxtiCisFa", 30 },
    { "nxtiVS", 10 },
    { "nxtiCisObj", 30 },
    { "nxcbForma", 30 },
    { "nxdiVyst", 10 },
    { "nxdiUsk", 10 },
    { "nxdiSpl", 10 },
    { "nxtiBanka", 60 },
    { "nxtiUcet", 40 },
    { "nxtiPozn", 200 },
};

// The arrow a drop-down box shows, drawn by the style: an action of a line edit shows its icon
// alone, and one without an icon leaves an empty place that nobody would click.
QIcon dropDownArrow(const QLineEdit &edit)
{
    const int size = edit.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &edit);
    // The pixmap is made in device pixels but painted in logical ones, which keeps the arrow sharp
    // on scaled screens: size 16 at ratio 1.5 gives a pixmap of 24 by 24 that is still drawn as 16
    // by 16.
    const qreal ratio = edit.devicePixelRatioF();
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(&edit);
    option.rect = QRect(0, 0, size, size);
    // initFrom copies the state of the editor; the flag makes the arrow look enabled even if the
    // editor is not.
    option.state |= QStyle::State_Enabled;
    edit.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &edit);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// The handler holds the editor by reference, and the editor is also the context of the connection,
// so the handler cannot outlive it. A new calendar is made for each click and deletes itself when
// it closes, by a picked day or by a click outside the popup.
void AddCalendarButton(QLineEdit &edit)
{
    QAction *open = edit.addAction(dropDownArrow(edit), QLineEdit::TrailingPosition);
    open->setText(u"▼"_s);
    open->setObjectName(u"CalendarButton"_s);
    QObject::connect(open, &QAction::triggered, &edit, [&edit] {
        // A child of the editor, so that the grid does not take the focus moving into it for the
        // end of the edit.
        auto *calendar = new QCalendarWidget(&edit);
        calendar->setObjectName(u"Calendar"_s);
        calendar->setWindowFlags(Qt::Popup);
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        calendar->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        calendar->setFirstDayOfWeek(Qt::Monday);
        // Text that is not a date leaves the calendar on its own starting day.
        if (const auto day = TryStrToDate(edit.text().trimmed()))
            calendar->setSelectedDate(DateOfDayNumber(*day));
        QObject::connect(calendar, &QCalendarWidget::clicked, &edit, [&edit, calendar](QDate date) {
            edit.setText(FormatDateTime(DisplayDateFormat, DayNumber(date)));
            calendar->close();
        });
        calendar->move(edit.mapToGlobal(QPoint(0, edit.height())));
        calendar->show();
    });
}

// The choices are copied into the handler because the caller's list may be gone by the time of a
// click. The menu runs until something is picked or it is dismissed; dismissing it leaves the text
// as it was.
void AddChoiceButton(QLineEdit &edit, const QStringList &choices)
{
    QAction *open = edit.addAction(dropDownArrow(edit), QLineEdit::TrailingPosition);
    open->setText(u"▼"_s);
    open->setObjectName(u"ChoiceButton"_s);
    QObject::connect(open, &QAction::triggered, &edit, [&edit, choices] {
        QMenu menu(&edit);
        for (const QString &choice : choices)
            menu.addAction(choice, &edit, [&edit, choice] { edit.setText(choice); });
        menu.exec(edit.mapToGlobal(QPoint(0, edit.height())));
    });
}

TFormFa::TFormFa(QWidget *statementWindow, QWidget *parent) : TOverStatementDialog(statementWindow, parent)
{
    FormFa = this;
    setObjectName(u"FormFa"_s);
    setWindowTitle(u"xw Tessora - Faktura"_s);
    // The list must exist before LoadInvoice, which writes its values into niFa.
    buildWindow();
    LoadInvoice();
    // From the invoice on, dates show four-digit years everywhere in the program.
    FormatSettings::current().shortDateFormat = DisplayDateFormat;
}

TFormFa::~TFormFa()
{
    if (FormFa == this)
        FormFa = nullptr;
}

void TFormFa::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    niFa = new PropertyList(this);
    niFa->setObjectName(u"niFa"_s);
    QTreeWidgetItem *basic = niFa->addGroup(u"Základní údaje"_s);
    niFa->addItem(basic, u"nxtiCisFa"_s, u"Číslo faktury"_s);
    niFa->addItem(basic, u"nxtiVS"_s, u"Variabilní symbol"_s);
    niFa->addItem(basic, u"nxtiCisObj"_s, u"Číslo objednávky"_s);
    niFa->addItem(basic, u"nxcbForma"_s, u"Forma úhrady"_s);
    QTreeWidgetItem *dates = niFa->addGroup(u"Datum"_s);
    niFa->addItem(dates, u"nxdiVyst"_s, u"Vystavení"_s);
    niFa->addItem(dates, u"nxdiUsk"_s, u"Usk.zd.plnění"_s);
    niFa->addItem(dates, u"nxdiSpl"_s, u"Splatnost"_s);
    QTreeWidgetItem *bank = niFa->addGroup(u"Bankovní spojení"_s);
    niFa->addItem(bank, u"nxtiBanka"_s, u"Banka, sídlo"_s);
    niFa->addItem(bank, u"nxtiUcet"_s, u"Číslo účtu"_s);
    QTreeWidgetItem *other = niFa->addGroup(u"Ostatní - netiskne se"_s);
    niFa->addItem(other, u"nxtiPozn"_s, u"Poznámka"_s);
    niFa->editorCreated = [this](QWidget *editor, const QString &name) { niFaSelectItem(editor, name); };
    layout->addWidget(niFa, 1);

    auto *buttons = new QHBoxLayout;
    nxbTisk = NamedButton(u"nxbTisk"_s, u" Uložit && Náhled"_s, this);
    nxbTisk->setMinimumHeight(34);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    nxbZpet->setMinimumHeight(34);
    buttons->addWidget(nxbTisk, 2);
    buttons->addWidget(nxbZpet, 1);
    layout->addLayout(buttons);
    resize(460, 380);

    connect(nxbTisk, &QPushButton::clicked, this, &TFormFa::nxbTiskClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormFa::reject);
}

// Prepares the editor of an item: colour, length limit and, for some items, a button. An editor
// that is not a line edit is left alone. Names starting with "nxdi" are the three dates and get a
// calendar, while the form of payment gets the menu of InvoicePaymentForms.
void TFormFa::niFaSelectItem(QWidget *editor, const QString &name)
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, EditColor());
    edit->setPalette(palette);
    edit->setAutoFillBackground(true);
    for (const ItemLimit &limit : ItemLimits) {
        if (name == QLatin1StringView(limit.name)) {
            edit->setMaxLength(limit.maxLength);
            // InputLimiter may be null; the limit set on the line edit then works alone.
            if (InputLimiter)
                InputLimiter->HookInspectorEditor(*niFa, edit, limit.maxLength);
        }
    }
    if (name.startsWith(u"nxdi"_s))
        AddCalendarButton(*edit);
    else if (name == u"nxcbForma"_s)
        AddChoiceButton(*edit, InvoicePaymentForms);
}

// Keeps the path in InvoiceFile, which SaveInvoice later writes to, and gathers the defaults
// before the file is read. Without a technician the bank and account defaults stay as
// InvoiceDefaults sets them. A read error is reported only after the values are shown, so the list
// is filled in either case.
void TFormFa::LoadInvoice()
{
    const JobContext &job = Globals.Job;
    InvoiceFile = InvoiceFilePath(job.CurrentTypeDir, job.CurrentJobNumber);
    InvoiceDefaults defaults;
    defaults.typeLetter = job.CurrentJobType;
    defaults.jobNumber = job.CurrentJobNumber;
    defaults.datVykonanoOd = PrintedJobDoneFrom();
    if (const auto technician = PrintedJobTechnician()) {
        defaults.bank = technician->text(u"Banka"_s);
        defaults.account = technician->text(u"Ucet"_s);
    }
    defaults.today = Today();
    const IniFile ini(InvoiceFile);
    setValues(LoadInvoiceData(ini, defaults));
    if (const QString error = ini.lastError(); !error.isEmpty())
        ShowMessageBox(error + u" Faktura ukazuje výchozí údaje a nelze ji uložit."_s, mkError, mbOK);
}

void TFormFa::setValues(const InvoiceData &d)
{
    niFa->setValue(u"nxtiCisFa"_s, d.CisFa);
    niFa->setValue(u"nxtiVS"_s, d.VS);
    niFa->setValue(u"nxtiCisObj"_s, d.CisObj);
    niFa->setValue(u"nxcbForma"_s, d.Forma);
    niFa->setValue(u"nxdiVyst"_s, d.Vyst);
    niFa->setValue(u"nxdiUsk"_s, d.Usk);
    niFa->setValue(u"nxdiSpl"_s, d.Spl);
    niFa->setValue(u"nxtiBanka"_s, d.Banka);
    niFa->setValue(u"nxtiUcet"_s, d.Ucet);
    niFa->setValue(u"nxtiPozn"_s, d.Pozn);
}

// The values are listed in the order of the InvoiceData members. They are all strings, so the
// compiler would not notice two of them swapped.
InvoiceData TFormFa::Values() const
{
    return { niFa->value(u"nxtiCisFa"_s), niFa->value(u"nxtiVS"_s), niFa->value(u"nxtiCisObj"_s),
        niFa->value(u"nxcbForma"_s), niFa->value(u"nxdiVyst"_s), niFa->value(u"nxdiUsk"_s), niFa->value(u"nxdiSpl"_s),
        niFa->value(u"nxtiBanka"_s), niFa->value(u"nxtiUcet"_s), niFa->value(u"nxtiPozn"_s) };
}

bool TFormFa::SaveInvoice()
{
    IniFile ini(EnsureFolderFor(InvoiceFile));
    if (SaveInvoiceData(ini, Values()))
        return true;
    ShowMessageBox(u"Fakturu se nepodařilo uložit. "_s + ini.lastError(), mkError, mbOK);
    return false;
}

// A failed save has already shown its message, so this just stops and the entered values stay in
// the list.
void TFormFa::nxbTiskClick()
{
    if (!SaveInvoice())
        return;
    // The invoice stays open behind the print window; it runs modally, so it is not hidden.
    const std::unique_ptr<TFormTisk> print = CreatePrintWindow(5, nullptr, nullptr, 1, this);
    CenterForm(*print, this);
    ShowModal(*print);
}

void TFormFa::showEvent(QShowEvent *event)
{
    TOverStatementDialog::showEvent(event);
    // Each showing starts on the invoice number.
    niFa->selectItem(u"nxtiCisFa"_s);
}
