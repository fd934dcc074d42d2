/*
 * Writes one new measurement for each item the register lists, letting the user choose per planned
 * type what is written. The constructor builds the widgets and then counts the planned types once,
 * so the counts describe the list as it was when the window was made. Each click on a radio button
 * derives the start button's caption and state again from those counts and the current choices.
 * Starting stores the picked date in the register and hands the choices to it; the register walks
 * its own list and reports back how many items remain. The window ends with mrYes after a
 * completed walk and with mrCancel from the back button.
 */
#include "register/Form9spAuto.h"

#include "platform/DatePicker.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "register/Form9SpNar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Made empty; FormCreate fills in the number once the items have been counted.
QLabel *countPanel(const QString &name, QWidget *parent)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumWidth(50);
    return panel;
}

// The parent given here is provisional: buildWindow moves each button into its group box
// afterwards.
QRadioButton *radio(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The order matters: FormCreate writes into widgets that buildWindow makes, and layout() is null
// until buildWindow has installed the layout. The fixed size constraint keeps the window at the
// size its content asks for, so it also fits when the warning line is shown.
TForm9spAuto::TForm9spAuto(TForm9SpNar &register_, QWidget *parent) : QDialog(parent), m_register(register_)
{
    setObjectName(u"Form9spAuto"_s);
    setWindowTitle(u"xw Tessora - Měření - Automaticky"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildWindow();
    FormCreate();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm9spAuto::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    lNadpisHlavni = new QLabel(this);
    lNadpisHlavni->setObjectName(u"lNadpisHlavni"_s);
    QFont bold = lNadpisHlavni->font();
    bold.setBold(true);
    lNadpisHlavni->setFont(bold);
    outer->addWidget(lNadpisHlavni);
    lPozor = new QLabel(u"! Upozornění:  Nemáte zapnutý filtr \"jen prošlé\" !"_s, this);
    lPozor->setObjectName(u"lPozor"_s);
    lPozor->setStyleSheet(u"color: rgb(200, 0, 0);"_s);
    lPozor->hide();
    outer->addWidget(lPozor);

    auto *date = new QHBoxLayout;
    date->addWidget(new QLabel(u"Datum měření:"_s, this));
    nxdpDate = new DatePicker(this);
    nxdpDate->setObjectName(u"nxdpDate"_s);
    nxdpDate->setDisplayFormat(u"dd.MM.yyyy"_s);
    date->addWidget(nxdpDate);
    date->addStretch();
    outer->addLayout(date);

    lNadpisPocty = new QLabel(this);
    lNadpisPocty->setObjectName(u"lNadpisPocty"_s);
    outer->addWidget(lNadpisPocty);

    auto *grid = new QGridLayout;
    pPocR = countPanel(u"pPocR"_s, this);
    pPocZk = countPanel(u"pPocZk"_s, this);
    pPocCelkem = countPanel(u"pPocCelkem"_s, this);
    // Moves three buttons into a box with a QButtonGroup of their own. Such a group is exclusive
    // by default, so a choice for planned revisions does not disturb the one for planned tests.
    const auto group = [this](const QString &name, QRadioButton *a, QRadioButton *b, QRadioButton *c) {
        auto *box = new QGroupBox(u"zapsat:"_s, this);
        box->setObjectName(name);
        auto *row = new QHBoxLayout(box);
        auto *buttons = new QButtonGroup(box);
        for (QRadioButton *button : { a, b, c }) {
            button->setParent(box);
            row->addWidget(button);
            buttons->addButton(button);
            // clicked comes from the user's clicks, not from setChecked, so setting the defaults
            // below does not call SetupStartButton before the counts exist; FormCreate makes the
            // first call.
            connect(button, &QRadioButton::clicked, this, &TForm9spAuto::SetupStartButton);
        }
        return box;
    };
    rbRR = radio(u"rbRR"_s, u"revizi"_s, this);
    rbRZk = radio(u"rbRZk"_s, u"zkoušku"_s, this);
    rbRnic = radio(u"rbRnic"_s, u"nic"_s, this);
    rbZkR = radio(u"rbZkR"_s, u"revizi"_s, this);
    rbZkZk = radio(u"rbZkZk"_s, u"zkoušku"_s, this);
    rbZkNic = radio(u"rbZkNic"_s, u"nic"_s, this);
    // A planned revision cannot be answered with a test from this window; the button stays visible
    // but cannot be picked.
    rbRZk->setEnabled(false);
    grid->addWidget(new QLabel(u"- tessora:"_s, this), 0, 0);
    grid->addWidget(pPocR, 0, 1);
    grid->addWidget(group(u"gbR"_s, rbRR, rbRZk, rbRnic), 0, 2);
    grid->addWidget(new QLabel(u"- zkouška:"_s, this), 1, 0);
    grid->addWidget(pPocZk, 1, 1);
    grid->addWidget(group(u"gbZk"_s, rbZkR, rbZkZk, rbZkNic), 1, 2);
    grid->addWidget(new QLabel(u"- celkem:"_s, this), 2, 0);
    grid->addWidget(pPocCelkem, 2, 1);
    outer->addLayout(grid);
    // The defaults only once each button is in its own group: before, the six were siblings of
    // one parent, and checking the second default unchecked the first.
    rbRR->setChecked(true);
    rbZkZk->setChecked(true);

    auto *buttons = new QHBoxLayout;
    // Made without a caption, which SetupStartButton supplies. Push buttons in a dialog are
    // auto-default unless told otherwise, so without the next setting the Enter key in the date
    // field could start the writing.
    nxbMerAuto = new QPushButton(this);
    nxbMerAuto->setObjectName(u"nxbMerAuto"_s);
    nxbMerAuto->setAutoDefault(false);
    nxbZpet = new QPushButton(u"Zpět"_s, this);
    nxbZpet->setObjectName(u"nxbZpet"_s);
    nxbZpet->setAutoDefault(false);
    buttons->addWidget(nxbMerAuto, 1);
    buttons->addWidget(nxbZpet);
    outer->addLayout(buttons);
    connect(nxbMerAuto, &QPushButton::clicked, this, &TForm9spAuto::nxbMerAutoClick);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TForm9spAuto::FormCreate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The counts are kept in m_counts because SetupStartButton needs them again after each click.
    m_counts = CountPlannedTypes(*m_register.cdsSpot);
    QApplication::restoreOverrideCursor();
    pPocR->setText(QString::number(m_counts.revisions));
    pPocZk->setText(QString::number(m_counts.tests));
    // The total is the record count of the list, not the sum of the two numbers above it.
    pPocCelkem->setText(QString::number(m_register.cdsSpot->RecordCount()));
    // The register keeps its date as a day number; it is turned into a calendar date here and back
    // into a day number when the walk starts.
    nxdpDate->setDate(DateOfDayNumber(m_register.MeasurementDate));
    const QString &kind = m_register.job().kind;
    lNadpisHlavni->setText(AutoMainHeading(kind));
    lNadpisPocty->setText(AutoCountsHeading(kind));
    // The warning stands unless the list shows what is due: the overdue or the due-within-a-month
    // date choice.
    lPozor->setVisible(!m_register.pPocDatKO->lowered() && !m_register.pPocDatOK1->lowered());
    // Comes last, as it reads both the counts and the checked buttons.
    SetupStartButton();
}

// Whatever is not matched explicitly falls to the planned type itself. With rbRnic and rbZkR
// checked, for example, planned revisions get Nothing and planned tests get Revision.
AutoChoices TForm9spAuto::choices() const
{
    AutoChoices c;
    c.forPlannedRevision = rbRnic->isChecked() ? AutoChoice::Nothing
        : rbRZk->isChecked()                   ? AutoChoice::Test
                                               : AutoChoice::Revision;
    c.forPlannedTest = rbZkNic->isChecked() ? AutoChoice::Nothing
        : rbZkR->isChecked()                ? AutoChoice::Revision
                                            : AutoChoice::Test;
    return c;
}

void TForm9spAuto::SetupStartButton()
{
    const AutoStartButton start = AutoStartButtonFor(m_counts, choices());
    nxbMerAuto->setText(start.caption);
    nxbMerAuto->setEnabled(start.enabled);
}

void TForm9spAuto::nxbMerAutoClick()
{
    QApplication::processEvents();
    // The date reaches the walk through this field, as the call below passes only the choices and
    // the progress callback; it has to be set first.
    m_register.MeasurementDate = DayNumber(nxdpDate->date());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Kept because the progress callback overwrites the caption with the remaining number.
    const QString caption = nxbMerAuto->text();
    // A second click must not start the walk again while it runs.
    setEnabled(false);
    {
        // The guard also runs when the walk throws, so the window does not stay disabled under a
        // wait cursor. The inner block ends before done, so everything is restored by the time the
        // window closes.
        const auto restore = qScopeGuard([&] {
            setEnabled(true);
            nxbMerAuto->setText(caption);
            QApplication::restoreOverrideCursor();
        });
        // The choices are read once, before the first item. The callback lets the new number be
        // painted while user input stays queued, so no click or key acts in the middle of the
        // walk.
        m_register.AddMeasurementsToListedItems(choices(), [this](int remaining) {
            nxbMerAuto->setText(QString::number(remaining));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    // Reached only when the walk has returned normally; after an exception the window stays open.
    done(mrYes);
}
