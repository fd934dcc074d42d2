/*
 * Stores and recalls verdict texts, and keeps the attachment grid in step with the job's
 * attachments folder. The folder itself is the record of the attachments: adding, renaming and
 * deleting act on the disk first, then LoadAttachmentList rebuilds the grid from what is there. In
 * the other direction, attachmentAt turns a grid row back into a file name for opening, renaming,
 * deleting and highlighting. Two row numbers link separate events: m_menuRow carries the row from
 * the right click to the menu handlers, and m_hoverRow remembers which row to restore when the
 * mouse moves on.
 */
#include "editor/Form0titul.h"

#include "core/DataLayout.h"
#include "core/FormDB.h"
#include "core/FormInput.h"
#include "core/JobFiles.h"
#include "core/TextHelpers.h"
#include "editor/TitlePageGrid.h"
#include "editor/TitlePageRules.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Picture codes that setPicture keeps in the UserRole data of column 0: the first two choose an
// icon, the last one clears it.
constexpr int PictureNormal = 0;
constexpr int PictureHover = 1;
constexpr int PictureNone = 99;
// Dropped paths longer than this are not taken, as the shell never hands them over.
constexpr int MaxDroppedPath = 260;

// Kinds a click never hands to the desktop: they would run rather than open.
bool isExecutableKind(const QFileInfo &file)
{
    static const QStringList kinds = { u"exe"_s, u"com"_s, u"bat"_s, u"cmd"_s, u"scr"_s, u"pif"_s, u"msi"_s, u"vbs"_s,
        u"vbe"_s, u"js"_s, u"jse"_s, u"wsf"_s, u"wsh"_s, u"ps1"_s, u"jar"_s, u"sh"_s, u"bash"_s, u"run"_s, u"bin"_s,
        u"appimage"_s, u"desktop"_s, u"lnk"_s, u"reg"_s, u"hta"_s, u"cpl"_s };
    // Either test is enough. The first follows the system's own idea of a program, the list
    // catches the kinds by name. suffix() is the part after the last dot, so "a.pdf.EXE" gives
    // "exe" once lowered and is caught.
    return file.isExecutable() || kinds.contains(file.suffix().toLower());
}

// A new attachment name stays a plain file name inside the folder, fit for the systems the job
// travels to: no "..", no control character and none of the characters those systems refuse in
// a file name (the path separators among them).
bool isPlainFileName(const QString &name)
{
    // Two dots in a row are refused anywhere in the name, so "a..b" fails too, although it points
    // to no other folder.
    if (name.isEmpty() || name.contains(u".."_s))
        return false;
    return std::none_of(name.cbegin(), name.cend(),
        [](QChar c) { return c.category() == QChar::Other_Control || FileNameForbiddenChars.contains(c); });
}

// Sets the code and the icon of a row together, so that they cannot drift apart. A row without a
// cell in column 0 is left alone.
void setPicture(QTableWidget *grid, int row, int picture)
{
    QTableWidgetItem *item = grid->item(row, 0);
    if (!item)
        return;
    item->setData(Qt::UserRole, picture);
    if (picture == PictureNone) {
        item->setIcon({});
        return;
    }
    const QStyle::StandardPixmap kind = picture == PictureHover ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon;
    item->setIcon(grid->style()->standardIcon(kind));
}

} // namespace

// ---- Stored verdicts ----------------------------------------------------------------------------

void TForm0titul::nxbPosXClick(int position)
{
    if (!FormDB || !FormDB->cdsPosudky)
        return;
    ClientDataSet &verdicts = *FormDB->cdsPosudky;
    // The key is the job type followed by the position: type "E" and position 2 give "E2", so each
    // job type has its own set of verdicts.
    const QString key = m_job.CurrentJobType + QString::number(position);
    if (!verdicts.active() || !verdicts.Locate(u"kod"_s, key)) {
        ShowMessageBox(u"Na této pozici zatím není přednastavený žádný posudek.\r\nMůžete jej napsat a uložit "
                       u"kliknutím na jedno z tlačítek 1-4 pravým tlačítkem myši."_s,
            mkInformation, mbOK);
        return;
    }
    // Replaces the whole memo without asking. Locate has already moved the table to the row read
    // here, so nothing may move it in between.
    mCelkovyPosudek->setText(verdicts.FieldByName(u"text"_s).asString());
}

// Stores the verdict now in the memo under the same key that nxbPosXClick looks up, creating or
// overwriting the row, then writes the table to its file.
void TForm0titul::nxbPosXRightClick(int position)
{
    if (!FormDB || !FormDB->cdsPosudky)
        return;
    if (ShowMessageBox(
            u"Skutečně si přejete uložit právě zadaný posudek na pozici "_s + QString::number(position) + u"?"_s,
            mkConfirmation, mbYes | mbNo | mbCancel)
        != mrYes)
        return;
    ClientDataSet &verdicts = *FormDB->cdsPosudky;
    if (!verdicts.active())
        verdicts.CreateDataSet();
    const QString key = m_job.CurrentJobType + QString::number(position);
    // A missing key gets a row holding the key alone, posted at once. After that a new and an
    // existing row take the same path through Edit and Post.
    if (!verdicts.Locate(u"kod"_s, key)) {
        verdicts.Append();
        verdicts.FieldByName(u"kod"_s).setAsString(key);
        verdicts.Post();
    }
    verdicts.Edit();
    verdicts.FieldByName(u"text"_s).setAsString(mCelkovyPosudek->text());
    verdicts.Post();
    const QString file = EnsureFolderFor(Globals.DataDir + DataLayout::VerdictsFile);
    QString error;
    if (!verdicts.SaveToFile(file, &error)) {
        // The row stays changed in memory; the next store writes it.
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    ShowMessageBox(u"Uloženo."_s, mkInformation, mbOK);
}

// ---- Attachments --------------------------------------------------------------------------------

QString TForm0titul::attachmentsFolder() const
{
    // Built from the page's own job, not from the globals, so the page stays with its files when
    // another job becomes current. Callers append a file name directly and rely on the path ending
    // in a separator.
    return AttachmentsFolderOf(m_job);
}

void TForm0titul::LoadAttachmentList()
{
    ListRebuilding = true;
    // The row numbers are about to change their meaning. With -1, setHoverRow does not try to
    // restore the look of a row that now shows another file.
    m_hoverRow = -1;
    const QStringList files = AttachmentFiles(attachmentsFolder());
    const int rowHeight = nxg->verticalHeader()->defaultSectionSize();
    // The rows that fit inside the frame: one more would bring the scroll bar with no files.
    const int inside = nxg->height() - 2 * nxg->frameWidth()
        - (nxg->horizontalHeader()->isHidden() ? 0 : nxg->horizontalHeader()->height());
    // With 200 pixels inside and rows of 24, fit is 8. Three files then give 5 empty rows and
    // stand in rows 5 to 7; ten files give no empty row and the list scrolls. The inner qMax
    // prevents a division by zero.
    const int fit = qMax(1, inside / qMax(1, rowHeight));
    const int count = int(files.size());
    const int empty = qMax(0, fit - count);
    nxg->setRowCount(0);
    nxg->setRowCount(empty + count);
    for (int row = 0; row < empty + count; ++row) {
        for (int col = 0; col < 3; ++col) {
            auto *item = new QTableWidgetItem(QString());
            // Enabled alone means the cell can be clicked but neither selected nor edited, so a
            // name changes through the rename command and not in the grid.
            item->setFlags(Qt::ItemIsEnabled);
            nxg->setItem(row, col, item);
        }
        const bool file = row >= empty;
        setPicture(nxg, row, file ? PictureNormal : PictureNone);
        if (file) {
            SetCellText(nxg, row, 1, files.at(row - empty));
            // A name too long for the list is shortened there; its tip shows it whole.
            nxg->item(row, 1)->setToolTip(files.at(row - empty));
        }
    }
    // Files stand at the bottom of the list; the name column takes the width the scroll bar leaves.
    pPrilohyInfo->setVisible(count == 0);
    ListRebuilding = false;
}

// Copies a file into the job's folder under its own name, creating the folder when it is the
// first. A name already taken is refused before anything is written, so an attachment is not
// overwritten here.
void TForm0titul::AddAttachment(const QString &sourcePath)
{
    const QString name = QFileInfo(sourcePath).fileName();
    const QString target = attachmentsFolder() + name;
    if (QFileInfo::exists(target)) {
        ShowMessageBox(
            u"Přílohu "_s + name + u" nelze vložit, příloha se stejným názvem už byla vložena."_s, mkWarning, mbOK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EnsureFolderFor(target);
    QString error;
    const bool copied = CopyFileInBlocks(sourcePath, target, &error);
    // Override cursors form a stack, so the one set above must be taken off again before any
    // message box opens or the method returns.
    QApplication::restoreOverrideCursor();
    if (QFileInfo::exists(target)) {
        LoadAttachmentList();
        return;
    }
    ShowMessageBox(
        copied || error.isEmpty() ? u"Soubor "_s + name + u" se nepodařilo okopírovat."_s : error, mkError, mbOK);
    // A first attachment that did not arrive leaves no empty folder behind.
    if (AttachmentFiles(attachmentsFolder()).isEmpty())
        RemoveEmptyFolder(attachmentsFolder());
}

void TForm0titul::xwlPrilohyAddClick()
{
    const QStringList chosen = GetOpenFileNames(u"Přílohy"_s, {},
        u"všechny soubory (*);;obrázky (*.jpg *.jpeg *.gif *.bmp);;dokumenty word (*.doc *.docx);;"
        u"dokumenty excel (*.xls);;dokumenty pdf (*.pdf);;archívy (*.zip *.rar)"_s);
    for (const QString &file : chosen) {
        // Folders and vanished files are passed over. Files are added one by one, so a refused one
        // does not keep the rest from being added.
        if (QFileInfo(file).isFile())
            AddAttachment(file);
    }
}

void TForm0titul::dragEnterEvent(QDragEnterEvent *event)
{
    // Looks no further than the presence of URLs; dropEvent decides which of them can be taken.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm0titul::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        // toLocalFile is empty for a URL that is no local file. Such entries, folders and overlong
        // paths are skipped without a message, and the rest of the drop still goes on.
        if (path.isEmpty() || path.size() > MaxDroppedPath || !QFileInfo(path).isFile())
            continue;
        AddAttachment(path);
    }
    event->acceptProposedAction();
}

// Gives the file name of a row. The result is empty for a row out of range, such as -1, and for
// the filler rows above the files; callers take an empty name as "no attachment here".
QString TForm0titul::attachmentAt(int row) const
{
    return row >= 0 && row < nxg->rowCount() ? CellText(nxg, row, 1) : QString();
}

void TForm0titul::openAttachment(int row)
{
    const QString name = attachmentAt(row);
    if (name.isEmpty())
        return;
    const QFileInfo file(attachmentsFolder() + name);
    if (isExecutableKind(file)) {
        ShowMessageBox(
            u"Přílohu "_s + name + u" nelze z programu otevřít: jde o spustitelný soubor."_s, mkWarning, mbOK);
    } else {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    }
    // The focus moves on whether the file was opened or refused.
    focusNext();
}

void TForm0titul::nxgCellClick(int row, int)
{
    openAttachment(row);
}

void TForm0titul::nxgMouseUp(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        return;
    // indexAt expects coordinates of the viewport, so the event handed in has to come from there
    // and not from the grid's frame.
    const QModelIndex index = nxg->indexAt(event->position().toPoint());
    if (!index.isValid() || attachmentAt(index.row()).isEmpty())
        return;
    // The menu handlers receive no row of their own, so it must be noted before the menu pops up.
    m_menuRow = index.row();
    pmPrilohy->popup(event->globalPosition().toPoint());
}

void TForm0titul::miPrilOpenClick()
{
    openAttachment(m_menuRow);
}

void TForm0titul::miPrilRenameClick()
{
    const QString name = attachmentAt(m_menuRow);
    if (name.isEmpty())
        return;
    const QFileInfo info(name);
    // The extension is kept out of the dialog and added back afterwards: "plan.v2.pdf" splits into
    // the base "plan.v2" and ".pdf", so renaming cannot change the kind of the file. A name
    // without a suffix is edited whole.
    const QString extension = info.suffix().isEmpty() ? QString() : u"."_s + info.suffix();
    const QString base = name.left(name.size() - extension.size());
    QString typed = base;
    // Asks again with the typed text kept until the rename succeeds. Cancelling, an empty name or
    // the unchanged base leaves without touching the file.
    while (true) {
        if (!InputText(u"Přejmenování přílohy"_s, u"Zadejte nový název přílohy "_s + base + u":"_s, typed))
            return;
        if (typed.isEmpty() || typed == base)
            return;
        if (!isPlainFileName(typed)) {
            ShowMessageBox(u"Název přílohy nesmí obsahovat dvě tečky za sebou, řídicí znaky ani znaky "
                           u"\\ / : * ? \" < > |."_s,
                mkWarning, mbOK);
            continue;
        }
        const QString target = attachmentsFolder() + typed + extension;
        if (QFileInfo::exists(target)) {
            ShowMessageBox(u"Soubor nelze přejmenovat, soubor se zadaným názvem již existuje."_s, mkWarning, mbOK);
            continue;
        }
        // The target was just found to be free, and QFile::rename does not overwrite an existing
        // file, so the loser of a name clash is the rename and not the other attachment.
        if (QFile::rename(attachmentsFolder() + name, target)) {
            LoadAttachmentList();
            return;
        }
        ShowMessageBox(u"Soubor se nepodařilo přejmenovat."_s, mkWarning, mbOK);
    }
}

void TForm0titul::miPrilDelClick()
{
    const QString name = attachmentAt(m_menuRow);
    if (name.isEmpty())
        return;
    if (ShowMessageBox(
            u"Skutečně si přejete smazat přílohu\r\n\r\n"_s + name + u"?"_s, mkConfirmation, mbYes | mbNo | mbCancel)
        != mrYes)
        return;
    if (!QFile::remove(attachmentsFolder() + name)) {
        ShowMessageBox(u"Soubor se nepodařilo vymazat!"_s, mkError, mbOK);
        return;
    }
    LoadAttachmentList();
    // The folder goes with its last attachment; AddAttachment creates it again when needed.
    if (AttachmentFiles(attachmentsFolder()).isEmpty())
        RemoveEmptyFolder(attachmentsFolder());
}

void TForm0titul::miPrilDelAllClick()
{
    if (ShowMessageBox(u"Skutečně si přejete smazat VŠECHNY přílohy?"_s, mkConfirmation, mbYes | mbNo | mbCancel)
        != mrYes)
        return;
    DeleteFilesGuarded(attachmentsFolder(), u"*.*"_s);
    // The list is read from the disk again rather than simply cleared, so files that could not be
    // deleted stay in it.
    LoadAttachmentList();
    RemoveEmptyFolder(attachmentsFolder());
}

void TForm0titul::nxgMouseMove(const QPoint &pos)
{
    const QModelIndex index = nxg->indexAt(pos);
    // Filler rows count as no row, so they are not highlighted.
    setHoverRow(index.isValid() && !attachmentAt(index.row()).isEmpty() ? index.row() : -1);
}

void TForm0titul::setHoverRow(int row)
{
    // Mouse moves arrive in quick succession over the same row; only a change of row needs its
    // icon and colour set again.
    if (row == m_hoverRow)
        return;
    if (m_hoverRow >= 0 && m_hoverRow < nxg->rowCount()) {
        setPicture(nxg, m_hoverRow, PictureNormal);
        nxg->item(m_hoverRow, 1)->setForeground(palette().color(QPalette::Text));
    }
    m_hoverRow = row;
    if (row >= 0) {
        setPicture(nxg, row, PictureHover);
        nxg->item(row, 1)->setForeground(Qt::blue);
        // The timer runs only while a row is highlighted, since its one task is to end that
        // highlight.
        TimerNxg->start();
    } else {
        TimerNxg->stop();
    }
}

void TForm0titul::TimerNxgTimer()
{
    // The pointer can leave the list without a further mouse move reaching it. Its screen position
    // is therefore compared with the viewport, and setHoverRow(-1) restores the row and stops the
    // timer.
    if (!nxg->viewport()->rect().contains(nxg->viewport()->mapFromGlobal(QCursor::pos())))
        setHoverRow(-1);
}
