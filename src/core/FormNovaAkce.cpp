#include "core/FormNovaAkce.h"

#include "core/JobTypeImages.h"
#include "core/Translation.h"
#include "platform/Dialogs.h"

#include <QListWidget>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int ItemHeight = 30;
// Wide enough for the caption in the title bar and for "Zdravotnické přístroje" in the large font.
constexpr int ChooserWidth = 250;
constexpr QSize PictureSize(26, 22);

struct TypeItem
{
    QString caption;
    int result; // 100 × TypTessora + TypAkce
};

// Electro, lightning protection and machines start as initial inspections, every other type as a
// periodic one; TypAkce is the place of the item, from 1.
const std::array<TypeItem, TFormNovaAkce::BackItem> &typeItems()
{
    static const std::array<TypeItem, TFormNovaAkce::BackItem> items = { {
        { u"Elektro"_s, 201 },
        { u"Hromosvody"_s, 202 },
        { u"Stroj"_s, 203 },
        { u"Spotřebiče"_s, 104 },
        { u"Nářadí"_s, 105 },
        { u"Svářečky"_s, 106 },
        { u"Zdravotnické přístroje"_s, 107 },
        { u"VN"_s, 108 },
        { u"Trafo"_s, 109 },
        { u"Osvětlení"_s, 110 },
        { u"Podlahy"_s, 111 },
        { u"Nouzové osvětlení"_s, 112 },
        { u"Univerzální"_s, 113 },
    } };
    return items;
}

} // namespace

TFormNovaAkce::TFormNovaAkce(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormNovaAkce"_s);
    setWindowTitle(TranslateUiText(u"xw Tessora - Nová akce"_s));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    CreateComponents();
}

void TFormNovaAkce::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbTypAkce = new QListWidget(this);
    lbTypAkce->setObjectName(u"lbTypAkce"_s);
    lbTypAkce->setIconSize(PictureSize);
    lbTypAkce->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbTypAkce->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont large = lbTypAkce->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    large.setBold(true);
    lbTypAkce->setFont(large);

    const auto &items = typeItems();
    for (int i = 0; i < int(items.size()); ++i) {
        const QPixmap picture
            = JobTypePicture(i + 1).scaled(PictureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        auto *item = new QListWidgetItem(QIcon(picture), TranslateUiText(items[i].caption), lbTypAkce);
        item->setSizeHint(QSize(ChooserWidth, ItemHeight));
    }
    // The indent keeps "Zpět" apart from the types; only the word itself is translated.
    auto *back = new QListWidgetItem(QString(28, u' ') + TranslateUiText(u"Zpět"_s), lbTypAkce);
    back->setSizeHint(QSize(ChooserWidth, ItemHeight));
    lbTypAkce->setCurrentRow(0);
    layout->addWidget(lbTypAkce);
    setFixedSize(ChooserWidth, ItemCount * ItemHeight + 2 * lbTypAkce->frameWidth());

    connect(lbTypAkce, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { ChooseItem(lbTypAkce->row(item)); });
    connect(lbTypAkce, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { ChooseItem(lbTypAkce->row(item)); });
}

int TFormNovaAkce::ItemResult(int item)
{
    if (item < 0 || item >= BackItem)
        return mrCancel;
    return typeItems()[item].result;
}

void TFormNovaAkce::ChooseItem(int item)
{
    // A click may also activate the item: the first of the two decides.
    if (result() != mrNone && !isVisible())
        return;
    done(ItemResult(item));
}

void TFormNovaAkce::reject()
{
    done(mrCancel);
}
