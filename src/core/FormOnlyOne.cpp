/*
 * Builds the dialog that tells the user the program is already running and turns the answer into a
 * modal result. The key buttons give mrRetry, the OK button mrOk, and Esc or the close box
 * mrCancel. The dialog touches no lock itself; acting on the result is left to the caller.
 */
#include "core/FormOnlyOne.h"

#include "platform/Dialogs.h"
#include "platform/WindowFrames.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A small key, drawn so that the button needs no picture file.
QIcon keyIcon()
{
    // The ring is 8 wide and ends at x = 9, where the shaft starts; two teeth hang from the shaft
    // at x = 15 and 18.
    QPixmap pixmap(20, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 110, 0), 2));
    painter.drawEllipse(QRectF(1, 2, 8, 8));
    painter.drawLine(QPointF(9, 6), QPointF(19, 6));
    painter.drawLine(QPointF(15, 6), QPointF(15, 10));
    painter.drawLine(QPointF(18, 6), QPointF(18, 9));
    return QIcon(pixmap);
}

QLabel *centredLabel(const QString &text, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

TFormOnlyOne::TFormOnlyOne(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormOnlyOne"_s);
    setWindowTitle(u"xw Tessora"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(centredLabel(u"Program xw Tessora je již spuštěný"_s, true, this));
    layout->addWidget(centredLabel(u"a není možné jej spustit vícekrát současně!"_s, true, this));
    // The label starts empty and this class never sets its text, so that has to come from outside.
    lCas = centredLabel({}, false, this);
    lCas->setObjectName(u"lCas"_s);
    layout->addWidget(lCas);
    layout->addSpacing(8);
    layout->addWidget(centredLabel(u"Program mohl zůstat uzamčen např. po výpadku el. proudu."_s, false, this));

    auto *keys = new QGridLayout;
    nxbKey = new QPushButton(keyIcon(), {}, this);
    nxbKey->setObjectName(u"nxbKey"_s);
    NxButton1 = new QPushButton(keyIcon(), {}, this);
    NxButton1->setObjectName(u"NxButton1"_s);
    // Without autoDefault, Enter on a focused key button goes to the default button, nxbOK, so the
    // keyboard default never leads to mrRetry.
    for (QPushButton *key : {nxbKey, NxButton1}) {
        key->setFixedSize(28, 22);
        key->setAutoDefault(false);
        connect(key, &QPushButton::clicked, this, [this] { done(mrRetry); });
    }
    keys->addWidget(nxbKey, 0, 0, 2, 1);
    keys->addWidget(centredLabel(u"Pokud jste si jistí, že program není spuštěný,"_s, false, this), 0, 1);
    keys->addWidget(centredLabel(u"klepněte na jedno z tlačítek s klíčem.."_s, false, this), 1, 1);
    keys->addWidget(NxButton1, 0, 2, 2, 1);
    layout->addLayout(keys);

    nxbOK = new QPushButton(u"O K"_s, this);
    nxbOK->setObjectName(u"nxbOK"_s);
    nxbOK->setDefault(true);
    connect(nxbOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    layout->addWidget(nxbOK);
    UseFixedDialogFrame(*this);
}

// QDialog sends Esc and the close box here; ending with mrCancel keeps them apart from both
// buttons' results.
void TFormOnlyOne::reject()
{
    done(mrCancel);
}
