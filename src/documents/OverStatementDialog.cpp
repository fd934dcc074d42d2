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
        m_statementWindow->hide();
}

void TOverStatementDialog::reject()
{
    done(mrCancel);
}

void TOverStatementDialog::done(int result)
{
    if (m_statementWindow) {
        CenterForm(*m_statementWindow, this);
        m_statementWindow->show();
    }
    QDialog::done(result);
}
