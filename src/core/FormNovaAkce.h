#pragma once

#include <QDialog>

class QListWidget;

// The type chooser of a new job: one column of large items, one per job type, and "Zpět". The
// item chosen ends the window with 100 × TypTessora + TypAkce (201 for a new initial electrical
// inspection, 104 for periodic appliances, ...); "Zpět", Esc and the close box give mrCancel.
class TFormNovaAkce : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ItemCount = 14;
    static constexpr int BackItem = ItemCount - 1;

    explicit TFormNovaAkce(QWidget *parent = nullptr);

    // The modal result an item stands for; mrCancel for "Zpět" and for anything out of range.
    static int ItemResult(int item);
    // Ends the window as a click on the item does.
    void ChooseItem(int item);

    QListWidget *lbTypAkce = nullptr;

public slots:
    void reject() override;

private:
    void CreateComponents();
};
