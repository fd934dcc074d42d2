/*
 * Builds a fixed-size dialog that edits one technician record and manages the stamp picture stored
 * at StampFilePath. The constructor creates the widgets, then reads the record's RT flag and the
 * stored stamp into them. Fields are shown by a property list bound to the dataset, while the
 * check box writes its flag itself with Edit and Post. The dataset's afterScroll and afterPost
 * signals bring the check box back in line with the record. The stamp buttons change the stored
 * picture and then call ShowStamp, which reads the file again, so the preview follows what is
 * stored.
 */
#include "core/FormEtechnik.h"

#include "core/Technician.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/PropertyList.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 342;
constexpr int ClientHeight = 626;
constexpr int FrameWidth = 328;
constexpr int FrameHeight = 125;
// Serves both as the drawn line width of ShapeRaz and as the margin PreviewRect leaves, so that
// the picture does not cover the border.
constexpr int FrameBorder = 2;

const QString CertificationField = u"RT"_s;
// Must be the field of an item in technicianGroups, since showEvent selects the inspector row by
// it.
const QString FirstItem = u"Jmeno"_s;

struct ItemDef
{
    QString field;
    QString caption;
};

struct GroupDef
{
    QString caption;
    QList<ItemDef> items;
};

// The inspector lists groups and items in the order written here. The field ties a row to its
// dataset column; the caption is source wording that CreateInspector still has to translate. The
// list is built on the first call, and callers share that one copy.
const QList<GroupDef> &technicianGroups()
{
    static const QList<GroupDef> groups = {
        { u"Základní údaje"_s, { { u"Jmeno"_s, u"Jméno a příjmení"_s }, { u"Firma"_s, u"Název firmy"_s } } },
        { u"Adresa"_s, { { u"Ulice"_s, u"Ulice, č.p."_s }, { u"Mesto"_s, u"Město"_s }, { u"PSC"_s, u"PSČ"_s } } },
        { u"Osvědčení"_s,
            { { u"EvidencniCislo"_s, u"Evidenční číslo"_s }, { u"OpravneniCislo"_s, u"Oprávnění číslo"_s } } },
        { u"Kontakty"_s,
            { { u"Telefon"_s, u"Telefon"_s }, { u"Mobil"_s, u"Mobil"_s }, { u"Fax"_s, u"Fax"_s },
                { u"EMail"_s, u"E-Mail"_s }, { u"Web"_s, u"Web"_s } } },
        { u"Další údaje"_s,
            { { u"ICO"_s, u"IČO"_s }, { u"DIC"_s, u"DIČ"_s }, { u"Ucet"_s, u"Číslo účtu"_s },
                { u"Banka"_s, u"Banka"_s } } },
        { u"Ostatní"_s, { { u"Poznamka"_s, u"Poznámka"_s } } },
    };
    return groups;
}

// Translates the text itself, so callers pass the source wording. The plain text format keeps Qt
// from reading it as rich text.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(TranslateUiText(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The preview keeps the picture's proportions: as high as the frame, or as wide when the picture
// is wider than the frame allows; centred.
QRect PreviewRect(const QSize &picture)
{
    // The border takes 2 pixels on each side, which leaves 324 by 121 for the picture.
    const int innerWidth = FrameWidth - 2 * FrameBorder;
    const int innerHeight = FrameHeight - 2 * FrameBorder;
    int height = innerHeight;
    // The picture's height must not be 0; ShowStamp turns such pictures away first. A 400 x 200
    // picture gets 2 * 121 = 242 pixels of width, which fits, and is placed at (43, 2).
    int width = int(std::lround(double(picture.width()) / picture.height() * height));
    if (width > innerWidth) {
        // A 1000 x 100 picture would need 1210 pixels, so the width becomes 324 and the height 32,
        // placed at (2, 46).
        width = innerWidth;
        height = std::max(1, int(std::lround(double(picture.height()) / picture.width() * width)));
    }
    // A very narrow picture could round to no width at all: 1 x 1000 gives 0.121, which rounds to
    // 0 and is raised to 1.
    width = std::max(1, width);
    return { (FrameWidth - width) / 2, (FrameHeight - height) / 2, width, height };
}

} // namespace

// CustomizeWindowHint with only the title hint leaves the title bar without a close button.
// CreateComponents has to run first, because ShowCertification and ShowStamp write to the widgets
// it creates.
TFormEtechnik::TFormEtechnik(ClientDataSet *technicians, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_technicians(technicians)
{
    setObjectName(u"FormEtechnik"_s);
    setWindowTitle(TranslateUiText(u"Technik"_s));
    setFixedSize(ClientWidth, ClientHeight);
    CreateComponents();
    ShowCertification();
    ShowStamp();
}

void TFormEtechnik::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);

    dbcbRT = new QCheckBox(TranslateUiText(u"Revizní technik"_s), this);
    dbcbRT->setObjectName(u"dbcbRT"_s);
    layout->addWidget(dbcbRT);
    // setChecked does not emit clicked, so ShowCertification can set the box without starting an
    // edit of the record.
    connect(dbcbRT, &QCheckBox::clicked, this, &TFormEtechnik::dbcbRTClick);

    CreateInspector();
    layout->addWidget(ndbiTechnik, 1);

    CreateStampArea();
    layout->addWidget(ShapeRaz, 0, Qt::AlignHCenter);
    layout->addWidget(note(u"Pozn.: Razítko se vytiskne automaticky při tisku na PDF tiskárnu."_s, this));
    layout->addWidget(note(u"(Přesněji: Na jakoukoliv tiskárnu, která má v názvu PDF)."_s, this));

    auto *stampButtons = new QHBoxLayout;
    nxbRazAdd = NamedButton(u"nxbRazAdd"_s, u"načíst razítko"_s, this);
    nxbRazDel = NamedButton(u"nxbRazDel"_s, u"smazat razítko"_s, this);
    stampButtons->addWidget(nxbRazAdd);
    stampButtons->addWidget(nxbRazDel);
    layout->addLayout(stampButtons);
    connect(nxbRazAdd, &QPushButton::clicked, this, &TFormEtechnik::nxbRazAddClick);
    connect(nxbRazDel, &QPushButton::clicked, this, &TFormEtechnik::nxbRazDelClick);

    // In Qt button text a doubled ampersand shows as one; a single one would mark a shortcut key.
    nxbSave = NamedButton(u"nxbSave"_s, u"U l o ž i t   &&   z p ě t"_s, this);
    layout->addWidget(nxbSave);
    connect(nxbSave, &QPushButton::clicked, this, &TFormEtechnik::nxbSaveClick);
}

void TFormEtechnik::CreateInspector()
{
    ndbiTechnik = new PropertyList(this);
    ndbiTechnik->setObjectName(u"ndbiTechnik"_s);
    // Enter goes on to the next field, as in the program's other forms.
    ndbiTechnik->setEnterMovesOn(true);
    for (const GroupDef &group : technicianGroups()) {
        QTreeWidgetItem *groupItem = ndbiTechnik->addGroup(TranslateUiText(group.caption));
        for (const ItemDef &item : group.items)
            ndbiTechnik->addItem(groupItem, item.field, TranslateUiText(item.caption));
    }
    ndbiTechnik->setDataSet(m_technicians);
    // A move to another record or a post made elsewhere, such as from the inspector, can change
    // the flag, so both signals refresh the check box.
    if (m_technicians) {
        connect(m_technicians, &ClientDataSet::afterScroll, this, &TFormEtechnik::ShowCertification);
        connect(m_technicians, &ClientDataSet::afterPost, this, &TFormEtechnik::ShowCertification);
    }
}

void TFormEtechnik::CreateStampArea()
{
    ShapeRaz = new QFrame(this);
    ShapeRaz->setObjectName(u"ShapeRaz"_s);
    ShapeRaz->setFrameShape(QFrame::Box);
    ShapeRaz->setLineWidth(FrameBorder);
    ShapeRaz->setFixedSize(FrameWidth, FrameHeight);

    iRaz2 = new QLabel(ShapeRaz);
    iRaz2->setObjectName(u"iRaz2"_s);
    // The label stretches the pixmap to its own geometry, so the proportions depend entirely on
    // the rectangle from PreviewRect. That rectangle counts from the corner of ShapeRaz, the
    // label's parent.
    iRaz2->setScaledContents(true);
    iRaz2->hide();

    // Only holds the picture at its own size, to measure it; never shown.
    iRaz1 = new QLabel(this);
    iRaz1->setObjectName(u"iRaz1"_s);
    iRaz1->hide();
}

void TFormEtechnik::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ndbiTechnik->setFocus();
    ndbiTechnik->selectItem(FirstItem);
}

// A missing, closed or empty table counts as not certified. The order of the tests matters:
// FieldByName is reached only when there is a record to read.
void TFormEtechnik::ShowCertification()
{
    const bool certified = m_technicians && m_technicians->active() && !m_technicians->IsEmpty()
        && m_technicians->FieldByName(CertificationField).asBoolean();
    const QSignalBlocker blocker(dbcbRT);
    dbcbRT->setChecked(certified);
}

void TFormEtechnik::dbcbRTClick(bool checked)
{
    // The click has already flipped the box, so with no record to write to it is set back.
    if (!m_technicians || !m_technicians->active() || m_technicians->IsEmpty()) {
        ShowCertification();
        return;
    }
    try {
        m_technicians->Edit();
        m_technicians->FieldByName(CertificationField).setAsBoolean(checked);
        m_technicians->Post();
    } catch (const TessoraError &error) {
        // Drops the failed edit before the message opens. The ShowCertification at the end then
        // shows the record's flag again instead of the clicked one.
        m_technicians->Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
    ShowCertification();
}

void TFormEtechnik::ShowStamp()
{
    // Starts from the empty state, so that an early return leaves no old preview behind and
    // nothing to delete.
    iRaz2->hide();
    nxbRazDel->setEnabled(false);
    // Having no file is the normal case of no stamp and passes silently; a file that is there but
    // gives no picture is reported below.
    if (!QFileInfo::exists(StampFilePath()))
        return;
    const QImage picture = LoadStampPicture();
    if (picture.isNull() || picture.height() <= 0) {
        ShowMessageBox(u"Razítko se bohužel nepodařilo načíst. Zkuste jiný formát."_s, mkInformation, mbOK);
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(picture);
    iRaz1->setPixmap(pixmap);
    iRaz1->resize(pixmap.size());
    iRaz2->setGeometry(PreviewRect(picture.size()));
    iRaz2->setPixmap(pixmap);
    iRaz2->show();
    nxbRazDel->setEnabled(true);
}

void TFormEtechnik::nxbRazAddClick()
{
    const QString chosen = GetOpenFileName(TranslateUiText(u"Načíst razítko"_s), QString(),
        TranslateUiText(u"Obrázky (*.jpg *.jpeg *.bmp *.png *.ico);;Všechny soubory (*)"_s));
    if (chosen.isEmpty())
        return;
    // A picture that cannot be taken has been reported; the stamp shown is still the stored one.
    if (StoreStampPicture(chosen))
        ShowStamp();
}

void TFormEtechnik::nxbRazDelClick()
{
    // ShowStamp checks the file again, so a stamp that is still there after this call comes back
    // in the preview.
    RemoveStampPicture();
    ShowStamp();
}

void TFormEtechnik::nxbSaveClick()
{
    done(mrOk);
}
