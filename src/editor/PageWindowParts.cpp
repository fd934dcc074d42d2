/*
 * Builds the widgets that report table pages have in common and routes their clicks to callbacks
 * the page supplies. A navigation button passes on a page code and an arrow passes on a direction,
 * so the page decides what either one does. The last function reacts to changes of window state
 * and hands the work to the shared window helpers.
 */
#include "editor/PageWindowParts.h"

#include "core/PageFactory.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QWindowStateChangeEvent>

using namespace Qt::StringLiterals;

QGroupBox *BuildReportPageFrame(
    QWidget &window, ChapterButtons &pages, const PageRowButtons &row, const std::function<void(int code)> &navigate)
{
    // `navigate` and `code` are captured by copy because clicks arrive long after this function
    // has returned. With the window as context, the connection ends when the window is destroyed.
    const auto navigationButton = [&](const QString &name, const QString &caption, int code, QWidget *parent) {
        QPushButton *button = NamedButton(name, caption, parent);
        QObject::connect(button, &QPushButton::clicked, &window, [navigate, code] { navigate(code); });
        return button;
    };

    auto *layout = new QHBoxLayout(&window);
    auto *column = new QWidget(&window);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // The index serves as object name, array position and page code at once: the button at index 3
    // is nxb3 and calls navigate(3).
    for (int n = 0; n < int(pages.size()); ++n) {
        pages[n] = navigationButton(u"nxb%1"_s.arg(n), {}, n, column);
        pages[n]->setFixedWidth(100);
        columnLayout->addWidget(pages[n]);
    }
    columnLayout->addStretch();
    layout->addWidget(column);

    auto *centre = new QVBoxLayout;
    auto *panel = new QGroupBox(&window);
    panel->setObjectName(u"nxhpMain"_s);
    centre->addWidget(panel, 1);

    auto *buttons = new QWidget(&window);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    // `row` is const but its members are references to pointers, so these assignments set the
    // page's own button variables.
    row.nxbAkce = navigationButton(u"nxbAkce"_s, u"ZPĚT"_s, PageCodes::CloseToJobList, buttons);
    row.nxbMagic = NamedButton(u"nxbMagic"_s, u"Magic"_s, buttons);
    buttonLayout->addWidget(row.nxbAkce);
    buttonLayout->addWidget(row.nxbMagic);
    buttonLayout->addStretch();
    row.nxbVykaz = navigationButton(u"nxbVykaz"_s, u"Výkaz"_s, PageCodes::WorkStatement, buttons);
    row.nxbTisk = navigationButton(u"nxbTisk"_s, u"Tisk"_s, PageCodes::PrintPreview, buttons);
    row.nxbZpet = navigationButton(u"nxbZpet"_s, u"předchozí"_s, PageCodes::PreviousPage, buttons);
    row.nxbDalsi = navigationButton(u"nxbDalsi"_s, u"Další >"_s, PageCodes::NextPage, buttons);
    for (QPushButton *button : { row.nxbVykaz, row.nxbTisk, row.nxbZpet, row.nxbDalsi })
        buttonLayout->addWidget(button);
    centre->addWidget(buttons);
    layout->addLayout(centre, 1);
    return panel;
}

std::array<QPushButton *, 4> AddMoveButtons(
    QBoxLayout &layout, QWidget *parent, QObject *context, const std::function<void(int direction)> &move)
{
    // The arrows the other table pages draw: the installed fonts have them (the triangles of
    // U+23F6/U+23F7 are in none of them and showed as empty boxes).
    static const std::pair<const char16_t *, const char16_t *> arrows[] = {
        { u"nxbPrvni", u"⇈" },
        { u"nxbNahoru", u"↑" },
        { u"nxbDolu", u"↓" },
        { u"nxbPosledni", u"⇊" },
    };
    // The order of `arrows` fixes the directions: index 0, nxbPrvni, sends 1 and index 3,
    // nxbPosledni, sends 4. Reordering the table would change what the buttons do.
    std::array<QPushButton *, 4> buttons {};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = NamedButton(QString::fromUtf16(arrows[i].first), QString::fromUtf16(arrows[i].second), parent);
        buttons[i]->setFixedWidth(30);
        QObject::connect(buttons[i], &QPushButton::clicked, context, [move, direction = i + 1] { move(direction); });
        layout.addWidget(buttons[i]);
    }
    return buttons;
}

void HandleReportPageStateChange(QWidget &window, QEvent *event)
{
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The cast is valid only because the type was tested above.
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    // Minimising is handled only on the step into that state; a further change while the window
    // was already minimised does not run it again.
    if (window.isMaximized())
        HandleSizeLimitedMaximize(window);
    else if (window.isMinimized() && !change->oldState().testFlag(Qt::WindowMinimized))
        HandleMinimize(window);
}
