/*
 * Holds an import window open while its import runs and turns the errors it may throw into a
 * message. runImport sets m_importing, and through mustStay that flag makes both reject and
 * closeEvent refuse. The import reports its remaining rows to the countdown, which also lets the
 * window repaint. The cell model at the end is independent of this and fetches its texts through a
 * callback.
 */
#include "register/ImportWindowParts.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

#include <new>

using namespace Qt::StringLiterals;

void ImportDialog::reject()
{
    if (!mustStay())
        QDialog::reject();
}

void ImportDialog::closeEvent(QCloseEvent *event)
{
    if (mustStay()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Returns early when the last count was shown under 100 ms ago, except for 0 remaining, so the
// final count does appear.
void ImportCountdown::show(QPushButton &button, int remaining, const std::function<void()> &shown)
{
    // A sheet of many rows is not slowed by its countdown.
    if (m_shown.isValid() && m_shown.elapsed() < 100 && remaining > 0)
        return;
    m_shown.start();
    button.setText(QString::number(remaining));
    // Excluded input events are held back, not dropped.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (shown)
        shown();
}

namespace {

// Empty when the import ran through, else the Czech reason it stopped.
QString runCaught(const std::function<void()> &import)
{
    try {
        import();
    } catch (const TessoraError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return u"Na import tak velkého souboru nestačí paměť. Registr zůstal beze změny."_s;
    }
    return {};
}

} // namespace

bool ImportDialog::runImport(QPushButton &button, QPushButton &back, const QString &caption,
    const std::function<QString(const Progress &progress)> &import, const std::function<void()> &shown)
{
    m_importing = true;
    button.setEnabled(false);
    back.setEnabled(false);
    QString refusal;
    const QString failure
        = runCaught([&] { refusal = import([&](int remaining) { m_countdown.show(button, remaining, shown); }); });
    // Lowered before the message box opens, after success, refusal and caught error alike.
    m_importing = false;
    back.setEnabled(true);
    // After an exception the refusal was never assigned, so at most one of the two texts is
    // filled.
    const QString reason = failure.isEmpty() ? refusal : failure;
    if (reason.isEmpty())
        return true;
    // After a success the button stays off and keeps its last count until showImportDone renames
    // it.
    button.setText(caption);
    button.setEnabled(true);
    ShowMessageBox(reason, mkError, mbOK);
    return false;
}

void ImportDialog::showImportDone(QPushButton &button, QPushButton &back)
{
    button.setText(u"DOKONČENO"_s);
    back.setFocus();
}

void SheetCellsModel::showCells(int rows, int columns, Cells cells)
{
    beginResetModel();
    m_rows = rows;
    m_columns = columns;
    m_cells = std::move(cells);
    endResetModel();
}

int SheetCellsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SheetCellsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant SheetCellsModel::data(const QModelIndex &index, int role) const
{
    // Without a callback, as after clear(), there is nothing to ask.
    if (!m_cells || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return m_cells(index.row(), index.column());
}
