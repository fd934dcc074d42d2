/*
 * Hides the statement window while the dialog shows; reject goes through done, so cancelling
 * brings it back too.
 */
#include "documents/OverStatementDialog.h"

#include "core/WindowPlacement.h"
#include "platform/Dialogs.h"

TOverStatementDialog::TOverStatementDialog(QWidget *statementWindow, QWidget *parent)
    : QDialog(parent), m_statementWindow(statementWindow)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void TOverStatementDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_statementWindow)
        HideOpener(*m_statementWindow);
}

void TOverStatementDialog::reject()
{
    done(mrCancel);
}

void TOverStatementDialog::done(int result)
{
    // The QPointer turns null when the statement window is destroyed, so a deleted window is not
    // touched.
    if (m_statementWindow)
        ShowOpenerAgain(*m_statementWindow);
    QDialog::done(result);
}
