/*
 * Turns clicks, keys, focus changes and list picks on a job's title page into changes of its
 * controls and of the job's name. Page buttons, page keys and closing the window all lead to
 * requestPageAfterSave, which saves before it asks for another page. Events of the child controls
 * arrive in eventFilter, which offers keys to keyPreview first and passes the rest to the handler
 * of the control concerned. The date and count handlers write to other controls, so m_loading and
 * m_countsEditing hold them back. Pick lists are built from preset files or the main form's
 * instrument data, and their PresetEditorItem entry opens an editor once the drop-down has closed.
 */
#include "editor/Form0titul.h"

#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/StyledText.h"
#include "core/TechnicianEditors.h"
#include "core/TextHelpers.h"
#include "core/WindowPlacement.h"
#include "editor/Form1txt.h"
#include "editor/PresetLists.h"
#include "editor/TitlePageGrid.h"
#include "editor/TitlePageRules.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/StyledMemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Codes up to this one can be the page shown and then index nxbPages directly; higher codes must
// not reach that array.
constexpr int ChapterPages = 8;

} // namespace

// ---- Navigation ---------------------------------------------------------------------------------

void TForm0titul::nxbClick(int code)
{
    // The button of the page shown stays pressed and does nothing.
    if (code <= ChapterPages && code == CurrentPage()) {
        // A click may have released the button, so its pressed state is set again.
        nxbPages[size_t(code)]->setChecked(true);
        return;
    }
    // This code only opens a menu at the mouse pointer; nothing is saved and no page is requested
    // yet.
    if (code == PageCodes::GridConnectionEon) {
        pmPripojeni->popup(QCursor::pos());
        return;
    }
    requestPageAfterSave(code);
}

void TForm0titul::requestPageAfterSave(int code)
{
    // Nothing is left unsaved: a page whose save failed stays open with the user's values.
    if (!SaveTitlePage())
        return;
    RequestPage(code);
}

void TForm0titul::closeEvent(QCloseEvent *event)
{
    // Qt must not close the window by itself. The close becomes a page request like the others, so
    // a failed save leaves the window open.
    event->ignore();
    requestPageAfterSave(PageCodes::CloseAndExit);
}

void TForm0titul::changeEvent(QEvent *event)
{
    // The page keeps its width: a maximise makes it full height instead. A minimise takes the
    // program's other windows down with it, so none is left standing alone on the desktop.
    if (event->type() == QEvent::WindowStateChange) {
        // The old state is needed because a minimised window can get further state changes; only
        // the step into the minimised state may call HandleMinimize.
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if (isMaximized())
            HandleSizeLimitedMaximize(*this);
        else if (isMinimized() && !change->oldState().testFlag(Qt::WindowMinimized))
            HandleMinimize(*this);
    }
    QWidget::changeEvent(event);
}

void TForm0titul::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShow)
        return;
    // Later shows, for example after a minimise, leave the focus where the user had it.
    m_firstShow = false;
    // Runs from the event loop, after the show has been dealt with. The focus goes to the first
    // subject field still empty: the memo if its panel is in use, else the first grid row for job
    // type S, else the nxbDalsi button.
    QTimer::singleShot(0, this, [this] {
        if (!nxhpPredmet->isHidden() && mPredmetTessora->toPlainText().isEmpty()) {
            mPredmetTessora->setFocus();
        } else if (m_job.CurrentJobType == u"S"_s && CellText(nxgPredmetS, 0, 1).isEmpty()) {
            nxgPredmetS->setFocus();
            nxgPredmetS->setCurrentCell(0, 1);
            nxgPredmetS->editItem(nxgPredmetS->item(0, 1));
        } else {
            nxbDalsi->setFocus();
        }
    });
}

void TForm0titul::focusNext()
{
    nxbDalsi->setFocus();
}

// ---- Key preview and the events of the controls -------------------------------------------------

bool TForm0titul::eventFilter(QObject *watched, QEvent *event)
{
    // Objects that are not widgets, and widgets of other windows such as dialogues, go straight to
    // the base class.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    // The panel follows its place, also when the column around the place moves.
    if (m_alternativePlace && (watched == m_alternativePlace || watched == m_alternativePlace->parentWidget())
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeAlternativePanel();

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The page's own keys take precedence; nxgZdroje gets its turn only with a key that
        // keyPreview left alone. A handled key stops here and never reaches the control.
        bool handled = false;
        keyPreview(key, handled);
        if (!handled && watched == nxgZdroje)
            nxgZdrojeKey(key, handled);
        if (handled)
            return true;
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool in = event->type() == QEvent::FocusIn;
        QWidget *target = widget;
        // An editable combo box keeps the focus in its line edit.
        if (!target->property("titleFocusColour").toBool() && target->parentWidget()
            && target->parentWidget()->property("titleFocusColour").toBool())
            target = target->parentWidget();
        // The titleFocusColour property marks the controls that are tinted while focused; on
        // leaving, the base colour comes back from the application's palette.
        if (target->property("titleFocusColour").toBool()) {
            QPalette p = target->palette();
            p.setColor(QPalette::Base, in ? TitleEditColor() : QApplication::palette().color(QPalette::Base));
            target->setPalette(p);
        }
        // The name field is 70 pixels wider than eCisloZpravy while focused and equally wide
        // otherwise. Its text is taken over as the job name only when the focus leaves.
        if (target == eNazevAkce) {
            eNazevAkce->setFixedWidth(eCisloZpravy->width() + (in ? 70 : 0));
            if (!in)
                UpdateJobNameFromEdit();
        } else if (target == mPredmetTessora && !in) {
            UpdateJobNameFromSubject();
        } else if (target == cbAltNadpis || target == cbAltNorma) {
            // Leaving is judged one turn of the event loop later, when the focus has arrived at
            // its new widget. Without the delay, a move from one of the two combo boxes to the
            // other could fold the panel.
            if (in)
                alternativeEntered();
            else
                QTimer::singleShot(0, this, &TForm0titul::alternativeLeft);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The release is consumed, and the technician block is refilled even if there was no data
        // set to edit.
        if (watched == mTechnik->viewport() && mouse->button() == Qt::LeftButton) {
            if (mainForm() && mainForm()->cdsTechnici)
                EditTechnician(*mainForm()->cdsTechnici, this);
            FillTechnicianBlock();
            return true;
        }
        if (watched == xwlPrilohyAdd && mouse->button() == Qt::LeftButton) {
            xwlPrilohyAddClick();
            return true;
        }
        if (watched == pStylDel || watched == pClear) {
            runNoteCommand(watched == pStylDel ? scRemoveStyles : scClearText);
            return true;
        }
        // Here the event is not consumed, so the grid still gets its own mouse release.
        if (watched == nxg->viewport()) {
            nxgMouseUp(mouse);
            break;
        }
        // The buttons are numbered from 1 but stored from 0: a right click on the third finds
        // nxbPos[2] and passes 3.
        for (int n = 1; n <= 4; ++n) {
            if (watched == nxbPos[size_t(n - 1)] && mouse->button() == Qt::RightButton) {
                nxbPosXRightClick(n);
                return true;
            }
        }
        break;
    }
    case QEvent::MouseMove:
        if (watched == nxg->viewport())
            nxgMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    // Row -1 stands for no row under the mouse.
    case QEvent::Leave:
        if (watched == nxg->viewport())
            setHoverRow(-1);
        break;
    case QEvent::Resize:
        // Rows as high as their wrapped texts need, the grid as high as its rows.
        if (watched == nxgSpotrebice)
            QTimer::singleShot(0, this, [this] {
                // The row heights must be settled first, because the grid's height is fitted to
                // them. Both wait for the event loop so that they do not resize the grid inside
                // its own resize event.
                nxgSpotrebice->resizeRowsToContents();
                FitGridHeight(nxgSpotrebice);
            });
        if (watched == nxg && !ListRebuilding)
            QTimer::singleShot(0, this, &TForm0titul::LoadAttachmentList);
        // The note is never printed, so its lines break where the editor ends (room kept for
        // the scroll bar, which a long note brings).
        if (watched == pmText)
            pmText->setLayoutWidth(
                pmText->width() - 2 * pmText->frameWidth() - pmText->verticalScrollBar()->sizeHint().width());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm0titul::keyPreview(QKeyEvent *event, bool &handled)
{
    const int page = PageForKey(event->key());
    // The keypad flag is masked out, so a page key counts from either part of the keyboard. With
    // Shift, Ctrl or Alt held it is not a page key.
    if (page != PageCodes::None && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        handled = true;
        requestPageAfterSave(page);
        return;
    }
    // F9 presses "Magic", which this page has disabled.
    if (event->key() == Qt::Key_F9) {
        handled = true;
        return;
    }
    // The modifiers must be Alt alone: Alt+Shift+3 is not taken. Key codes of digits are
    // consecutive, so Key_3 less Key_0 gives 3.
    if (event->modifiers() == Qt::AltModifier && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_6) {
        handled = true;
        altDigit(event->key() - Qt::Key_0);
    }
}

// ---- Job name -----------------------------------------------------------------------------------

QString TForm0titul::SubjectSummary() const
{
    // The leading colons call the free function of the same name; without them this method would
    // call itself.
    return ::SubjectSummary(
        !nxhpPredmet->isHidden(), mPredmetTessora->text(), m_job.CurrentJobType == u"S"_s, CellText(nxgPredmetS, 0, 1));
}

void TForm0titul::UpdateJobNameFromEdit()
{
    // An unchanged text is not written again, so merely passing through the field leaves the job
    // alone.
    const QString text = eNazevAkce->text();
    if (text != jobField(u"NazevAkce"_s))
        setJobName(text);
}

void TForm0titul::UpdateJobNameFromSubject()
{
    // Only a name still at NewJobName, or empty, is filled from the subject. A name the user has
    // chosen is kept.
    const QString current = jobField(u"NazevAkce"_s);
    if (current != NewJobName && !current.isEmpty())
        return;
    // An empty subject gives no name: the new job keeps "(nová akce)" until the subject says more.
    const QString text = SubjectSummary().left(JobNameLength);
    if (text.isEmpty() || text == current)
        return;
    eNazevAkce->setText(text);
    // The caret at the start keeps the beginning of a long name in view.
    eNazevAkce->setCursorPosition(0);
    setJobName(text);
}

void TForm0titul::altDigit(int n)
{
    // Digit n means line n of the subject memo. If the memo is hidden or has fewer lines, job type
    // S takes row n - 1 of nxgPredmetS instead: Alt+3 with a two-line memo reads row 2, column 1.
    // Other job types then find no text and keep their name.
    QString text;
    if (!nxhpPredmet->isHidden() && TextLineCount(mPredmetTessora->text()) >= n)
        text = TextLine(mPredmetTessora->text(), n);
    else if (m_job.CurrentJobType == u"S"_s)
        text = CellText(nxgPredmetS, n - 1, 1);
    text = text.left(JobNameLength);
    if (text.isEmpty() || text == jobField(u"NazevAkce"_s))
        return;
    eNazevAkce->setText(text);
    eNazevAkce->setCursorPosition(0);
    // This reads the name back from the field, so the field has to be filled first.
    UpdateJobNameFromEdit();
}

// ---- Dates --------------------------------------------------------------------------------------

void TForm0titul::dtpDatOdChange()
{
    // The start may not lie after the end, so the end is pulled along: with 10 to 12 May, a start
    // of 15 May makes it 15 to 15 May. While m_loading is set the dates are left as they come.
    if (!m_loading && dtpDatOd->date() > dtpDatDo->date())
        dtpDatDo->setDate(dtpDatOd->date());
}

void TForm0titul::dtpDatDoChange()
{
    // The mirror case: an end before the start pulls the start back. The two handlers cannot chase
    // each other, since both dates are equal after either correction.
    if (!m_loading && dtpDatDo->date() < dtpDatOd->date())
        dtpDatOd->setDate(dtpDatDo->date());
}

void TForm0titul::magicOd(int tag)
{
    // The tag counts days back from today: 0 is today, 1 is yesterday.
    dtpDatOd->setDate(Clock::now().date().addDays(-tag));
}

void TForm0titul::magicDo(int tag)
{
    // Counted from the start date and not from today: a start of 10 May and a tag of 2 give 12
    // May.
    dtpDatDo->setDate(dtpDatOd->date().addDays(tag));
}

void TForm0titul::magicPristi(int tag)
{
    // The next inspection is reckoned from the start date, and only its month and year are
    // written.
    const NextInspection next = NextInspectionFrom(dtpDatOd->date(), tag);
    writeNextInspection(next.month, next.year);
}

// ---- Kind of inspection, space class, appliances ------------------------------------------------

void TForm0titul::cbTypTessoraChange()
{
    updateOstatniH();
}

void TForm0titul::rbSpaceClassClick()
{
    setKindWording();
}

void TForm0titul::cbSpotrebiceClick()
{
    updateAppliancePanels();
}

void TForm0titul::nxgSpotrebiceClick()
{
    // Yes goes through nxbClick, so this page is saved first and stays open if that fails. No and
    // Cancel both leave everything as it is.
    if (ShowMessageBox(u"Spotřebiče se vyplňují na straně \"IV. Prostory\".\r\nPřejete se přepnout na tuto stranu?"_s,
            mkConfirmation, mbYes | mbNo | mbCancel)
        == mrYes)
        nxbClick(4);
}

void TForm0titul::NxDBgBudovyClick()
{
    if (ShowMessageBox(u"Seznam budov se vytváří na straně \"3. Měření\".\r\nPřejete se přepnout na tuto stranu?"_s,
            mkConfirmation, mbYes | mbNo | mbCancel)
        == mrYes)
        nxbClick(3);
}

void TForm0titul::nxgTridaLPSClick(int, int column)
{
    // The clicked column itself is stored as the class; the row does not matter.
    m_lpsClass = column;
    nxgTridaLPS->viewport()->update();
    focusNext();
}

// ---- Counts -------------------------------------------------------------------------------------

void TForm0titul::nxgStrEdited(int row, int column)
{
    // Only rows 3 to 5 are inputs here. m_countsEditing stops the cell writes below from starting
    // this handler again.
    if (m_loading || m_countsEditing || row < 3 || row > 5 || column < 1)
        return;
    m_countsEditing = true;
    // Column 2 holds the distribution text, from which the count in column 1 of the same row is
    // brought up to date. This must come before row 2 is worked out, because that reads the counts
    // of column 1.
    if (column == 2) {
        const QString count = CountAfterDistributionEdit(CellText(nxgStr, row, 1), CellText(nxgStr, row, 2));
        SetCellText(nxgStr, row, 1, count);
    }
    SetCellText(
        nxgStr, 2, 1, CopiesOfDistribution({ CellText(nxgStr, 3, 1), CellText(nxgStr, 4, 1), CellText(nxgStr, 5, 1) }));
    m_countsEditing = false;
}

// ---- Supplies -----------------------------------------------------------------------------------

void TForm0titul::nxgZdrojeKey(QKeyEvent *event, bool &handled)
{
    // While a cell is edited its editor has the keys, not the grid.
    const int row = qMax(0, nxgZdroje->currentRow());
    const int column = nxgZdroje->currentColumn();
    // Column 2 is stepped over: Right goes from 1 to 3 and Left from 3 to 1. Marking the key as
    // handled keeps the grid from moving once more.
    if ((event->key() == Qt::Key_Left && column == 3) || (event->key() == Qt::Key_Right && column == 1)) {
        nxgZdroje->setCurrentCell(row, column == 3 ? 1 : 3);
        handled = true;
    }
}

// ---- Pick lists ---------------------------------------------------------------------------------

QStringList TForm0titul::presetListLines(int code, const QString &file)
{
    // A failure to write the default file is reported, but reading is still tried, as the list may
    // already exist. If reading fails too, that is reported and the caller gets an empty list.
    QString error;
    if (!WriteDefaultPresetFile(code, false, &error))
        ShowMessageBox(error, mkError, mbOK);
    try {
        return ReadListFile(file);
    } catch (const TessoraError &failure) {
        ShowMessageBox(failure.message(), mkError, mbOK);
    }
    return {};
}

void TForm0titul::LoadTechnicalDataPresets(int grid)
{
    const int code = TechnicalDataPresetCode(m_job.CurrentJobType, grid);
    QStringList items;
    QStringList marked;
    for (const PresetItem &item :
        PresetItems(presetListLines(code, TechnicalDataListFile(m_job.CurrentTypeDir, grid)), false)) {
        // All items go into the pick list; those marked as default are also collected for
        // PrefillTechnicalData.
        items << item.text;
        if (item.isDefault)
            marked << item.text;
    }
    PrefillTechnicalData(m_settingsFile, grid, m_job.CurrentJobType, marked);
    // Grids are numbered from 1, the array from 0. The ending is appended only now, so it cannot
    // get among the prefilled values.
    m_technicalDataItems[size_t(grid - 1)] = items + PresetListEnding();
}

void TForm0titul::EditTechnicalDataPresets(int grid)
{
    QString caption;
    {
        // TitleSectionCaption is called with this page's job in Globals.Job. The inner block ends
        // the guard before the editor window opens.
        JobContextGuard guard;
        Globals.Job = m_job;
        caption = TitleSectionCaption(grid);
    }
    // The lists are read again only if the editor returns true.
    if (EditPresetFile(caption, QString::number(TechnicalDataPresetCode(m_job.CurrentJobType, grid)),
            TechnicalDataListFile(m_job.CurrentTypeDir, grid), 208, true, false))
        LoadTechnicalDataPresets(grid);
}

void TForm0titul::LoadProtectionPresets()
{
    m_protectionItems.clear();
    for (const PresetItem &item :
        PresetItems(presetListLines(ProtectionPresetCode, ProtectionListFile(Globals.DataDir)), false))
        m_protectionItems << item.text;
    // The ending is added even when no protection could be read.
    m_protectionItems += PresetListEnding();
}

void TForm0titul::FillInstrumentCombos()
{
    if (mainForm() && mainForm()->cdsMerPrist) {
        m_instrumentNames = InstrumentNameItems(*mainForm()->cdsMerPrist);
        m_instrumentCaptions = InstrumentCaptionItems(*mainForm()->cdsMerPrist);
    } else {
        // Without the main form's data set the lists are built from an empty one, so names from an
        // earlier fill do not linger.
        m_instrumentNames = InstrumentNameItems(ClientDataSet());
        m_instrumentCaptions = InstrumentCaptionItems(ClientDataSet());
    }
}

void TForm0titul::EditInstrumentPresets()
{
    if (mainForm() && mainForm()->cdsMerPrist)
        EditInstruments(*mainForm()->cdsMerPrist, this);
    FillInstrumentCombos();
}

void TForm0titul::afterDropDown(const std::function<void()> &action)
{
    // The cell's drop-down and its editor close first, with the cell's text given back: the
    // window that opens would otherwise take the focus from an editor still running its signal
    // and commit the editor's item into the cell.
    QTimer::singleShot(0, this, action);
}

void TForm0titul::nxcbSpecifikaceXSelect(int grid, int row, const QString &item)
{
    // The editor entry is a command and not a value, so it must not reach the unit handling below.
    if (item == PresetEditorItem) {
        afterDropDown([this, grid] { EditTechnicalDataPresets(grid); });
        return;
    }
    // Only grid 1 of job type S takes a unit from the item into column 2. An item without one
    // empties that cell, so the unit of the previous pick does not remain.
    if (grid == 1 && m_job.CurrentJobType == u"S"_s) {
        const TechnicalDataPick pick = SplitTechnicalDataItem(item, true);
        SetCellText(nxgSpecifikace, row, 2, pick.hasUnit ? pick.unit : QString());
    }
}

void TForm0titul::nxcbXSelect(int, const QString &item)
{
    if (item != PresetEditorItem)
        return;
    // The list is reloaded whatever the editor returns.
    afterDropDown([this] {
        EditPresetFile(
            u"Ochrany"_s, QString::number(ProtectionPresetCode), ProtectionListFile(Globals.DataDir), 300, false, true);
        LoadProtectionPresets();
    });
}

// Part 0 belongs to the edited cell and is not written here. A pick in column 1 with three parts
// fills columns 2 and 3; one in column 0 with four parts fills columns 1 to 3. Parts beyond column
// 3 are dropped.
void TForm0titul::nxcbMerPristSelect(int row, int column, const QString &item, const QStringList &parts)
{
    if (item == PresetEditorItem) {
        afterDropDown([this] { EditInstrumentPresets(); });
        return;
    }
    // The parts follow the edited cell: name, number and date, or caption, name, number and date.
    for (int part = 1; part < parts.size() && column + part <= 3; ++part)
        SetCellText(nxgPristroje, row, column + part, parts.at(part));
}

void TForm0titul::nxbMpristXMouseUp(int row, const QPoint &globalPos)
{
    // The menu's commands do not know which row was clicked, so it is remembered before the menu
    // opens.
    m_menuRow = row;
    pmMerPrist->popup(globalPos);
}

void TForm0titul::pmKopirovatClick()
{
    if (m_menuRow < 0 || m_menuRow > 5)
        return;
    // Columns 1 to 3 go to buffer places 0 to 2; column 0 is not copied.
    for (int col = 1; col <= 3; ++col)
        InstrumentCopyBuffer[size_t(col - 1)] = CellText(nxgPristroje, m_menuRow, col);
    ShowMessageBox(u"Okopírováno, nyní můžete vložit na jiný řádek."_s, mkInformation, mbOK);
}

void TForm0titul::pmVlozitClick()
{
    if (m_menuRow < 0 || m_menuRow > 5)
        return;
    // A buffer holding nothing but spaces counts as nothing copied, so the target row is not
    // wiped. The buffer is kept after pasting, and one row can be pasted several times.
    if (RemoveSpaces(InstrumentCopyBuffer[0] + InstrumentCopyBuffer[1] + InstrumentCopyBuffer[2]).isEmpty()) {
        ShowMessageBox(u"Nejdříve zvolte \"kopírovat\" u řádku, který si přejete přenést."_s, mkInformation, mbOK);
        return;
    }
    for (int col = 1; col <= 3; ++col)
        SetCellText(nxgPristroje, m_menuRow, col, InstrumentCopyBuffer[size_t(col - 1)]);
}

void TForm0titul::pmSmazatClick()
{
    if (m_menuRow < 0 || m_menuRow > 5)
        return;
    // Column 0 keeps its text, as with copying and pasting.
    for (int col = 1; col <= 3; ++col)
        SetCellText(nxgPristroje, m_menuRow, col, QString());
}

void TForm0titul::pmPrednastaveniClick()
{
    EditInstrumentPresets();
}

// ---- Alternative heading and norm ---------------------------------------------------------------

void TForm0titul::placeAlternativePanel()
{
    // Both columns lie in pMain, which holds the panel too.
    const QRect place(m_alternativePlace->mapTo(pMain, QPoint(0, 0)), m_alternativePlace->size());
    // Only the left edge moves. A place at x 500, 300 wide, with a widening of 480 gives a panel
    // at x 20, 780 wide; with 0 the panel covers its place exactly.
    pAlternativni->setGeometry(place.adjusted(-m_alternativeWidened, 0, 0, 0));
}

void TForm0titul::alternativeEntered()
{
    // A value above 0 means the panel is already open, so moving between its two combo boxes
    // changes nothing.
    if (m_alternativeWidened > 0)
        return;
    // Leftwards to the left edge of the first column, where the further-data panel stands.
    const int left = m_leftColumn->mapTo(pMain, QPoint(0, 0)).x();
    // The distance between the left edges of the two columns, both measured in pMain: 500 less 20
    // gives 480.
    m_alternativeWidened = qMax(0, m_alternativePlace->mapTo(pMain, QPoint(0, 0)).x() - left);
    pAlternativni->setProperty("tag", m_alternativeWidened);
    placeAlternativePanel();
    pAlternativni->setFrameShape(QFrame::Panel);
    pAlternativni->setFrameShadow(QFrame::Raised);
    pAlternativni->setLineWidth(2);
    bAlternativni->show();
    // The widened panel now lies over the neighbouring column and must be drawn above it.
    pAlternativni->raise();
}

void TForm0titul::alternativeLeft()
{
    // A combo box may hold the focus in a child such as its line edit, so descendants count as
    // inside. No focus at all counts as outside and folds the panel.
    QWidget *focus = QApplication::focusWidget();
    const bool inside = focus
        && (focus == cbAltNadpis || focus == cbAltNorma || cbAltNadpis->isAncestorOf(focus)
            || cbAltNorma->isAncestorOf(focus));
    if (inside || m_alternativeWidened == 0)
        return;
    // Reset before placing, because placeAlternativePanel reads this width.
    m_alternativeWidened = 0;
    pAlternativni->setProperty("tag", 0);
    placeAlternativePanel();
    pAlternativni->setFrameShape(QFrame::NoFrame);
    bAlternativni->hide();
    // Opening raised the panel above its siblings; for job type V nxhpSpecifikace is brought back
    // to the top.
    if (m_job.CurrentJobType == u"V"_s)
        nxhpSpecifikace->raise();
}

// ---- The note -----------------------------------------------------------------------------------

void TForm0titul::showNoteStyles()
{
    // The style panels show the text at the caret, so this has to run again whenever the caret or
    // the styles change.
    const TextStyles styles = pmText->stylesAtCaret();
    SetStylePanelPressed(*pStylT, styles.testFlag(TextStyle::Bold));
    SetStylePanelPressed(*pStylK, styles.testFlag(TextStyle::Italic));
    SetStylePanelPressed(*pStylZ, styles.testFlag(TextStyle::Highlight));
    SetStylePanelPressed(*pStylP, styles.testFlag(TextStyle::Underline));
}

void TForm0titul::runNoteCommand(int command)
{
    // A command that reports false leaves the focus and the style panels untouched. Otherwise the
    // focus goes back to the note so that typing can go on, and the panels are matched to the new
    // styles.
    if (!RunMemoStyleCommand(*pmText, command))
        return;
    pmText->setFocus();
    showNoteStyles();
}
