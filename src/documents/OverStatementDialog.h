#pragma once

#include <QDialog>
#include <QPointer>

class QShowEvent;

// A window the work statement opens modally over itself (the price settings, the invoice): the
// statement is hidden while it shows and shown again where it stood when it closes. Given no
// statement window, nothing is hidden: a statement that runs modally itself must stay, since a
// dialog hidden while it runs would end. "Zpět", Esc and the close box give the result Cancel.
class TOverStatementDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TOverStatementDialog(QWidget *statementWindow, QWidget *parent = nullptr);

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QWidget> m_statementWindow;
};
