/*
 * Runs a small modal dialog that asks for one line of text, with an optional length counter, E/H/S
 * type toggles or a day unit, and passes preset files through an editor installed from outside.
 * InputText prepares the dialog, runs it and copies the text back on OK. The toggles work directly
 * on the global InputCategoryMask, so their changes remain even after Storno. EditPresetFile reads
 * the lines, gives them to PresetEditor and writes the file only once the editor has confirmed.
 */
#include "core/FormInput.h"

#include "core/JobTypeImages.h"
#include "core/TextHelpers.h"
#include "core/WindowPlacement.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Starts with every place on, so a mode 2 dialog shows all three types lit until a caller or the
// user changes the mask.
QString InputCategoryMask = u"11111111"_s;
std::function<QString()> LibraryFilterProvider;
std::function<bool(const PresetEditorRequest &, QStringList &)> PresetEditor;

namespace {

constexpr int ClientWidth = 268;
constexpr int ClientHeight = 102;
constexpr int BackgroundColor = 16773360;
constexpr int PanelColor = 15791348;
constexpr int LightRedColor = 9211135;
constexpr int MaskLength = 8;
constexpr int OffImageOffset = 10;
const QColor Silver(192, 192, 192);
// The position of a letter here is its place in the mask: E is 0, H is 1 and S is 2. The pictures
// follow the same order with tags 1 to 3.
const QString JobTypeLetters = u"EHS"_s;

// Mode 3: the edit narrows to a few digits followed by "dnů".
constexpr int DaysEditLeft = 112;
constexpr int DaysEditWidth = 41;

// The prompt's row; the counter stands at its right end.
constexpr int PromptLeft = 13;
constexpr int PromptTop = 8;
constexpr int PromptWidth = 241;
constexpr int PromptHeight = 16;
constexpr int CounterGap = 6;
// A prompt without a counter may run on to this near the window's right edge.
constexpr int PromptRightMargin = 2;

void SetTextColor(QLabel &label, const QColor &color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

void SetBackground(QWidget &widget, const QColor &color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
    // Without this a child widget such as pSpec1 would let its parent's background show instead of
    // its own colour.
    widget.setAutoFillBackground(true);
}

// Picks the Czech form for the number and passes unknown words such as "max." through. For 3 it
// gives "zbývají" and "znaky", for 1 "zbývá" and "znak", for 0 or 5 "zbývá" and "znaků".
QString WordForm(const QString &word, int number)
{
    const bool few = number >= 2 && number <= 4;
    if (word == u"zbývá"_s)
        return few ? u"zbývají"_s : word;
    if (word == u"znaků"_s) {
        if (number == 1)
            return u"znak"_s;
        return few ? u"znaky"_s : word;
    }
    return word;
}

// Callers set 8 characters; a shorter mask is filled with "off" rather than read past its end.
void PadCategoryMask()
{
    if (InputCategoryMask.size() < MaskLength)
        InputCategoryMask = InputCategoryMask.leftJustified(MaskLength, u'0');
}

// Anything but "0" counts as on. The index must lie inside the mask, so callers pad it first.
bool CategoryOn(int index)
{
    return InputCategoryMask.at(index) != u'0';
}

void ToggleCategory(int index)
{
    InputCategoryMask[index] = CategoryOn(index) ? u'0' : u'1';
}

// "X" (or no filter at all) stands for every type.
QString MaskFromLibraryFilter(const QString &filter)
{
    // Only the first character counts: "H" gives "01000000" and "X" gives "11100000". A letter
    // that is neither X nor a job type switches all three off.
    const QChar first = filter.isEmpty() ? u'X' : filter.at(0);
    QString mask;
    for (QChar letter : JobTypeLetters)
        mask += (first == u'X' || first == letter) ? u'1' : u'0';
    return mask.leftJustified(MaskLength, u'0');
}

} // namespace

// The blanks belong to the words, so an empty word leaves no stray space: "max.", 30 and "znaků"
// give "max. 30 znaků", while an empty first word gives "30 znaků".
QString CountPhrase(const QString &before, int number, const QString &after)
{
    QString phrase;
    if (!before.isEmpty())
        phrase = WordForm(before, number) + u' ';
    phrase += QString::number(number);
    if (!after.isEmpty())
        phrase += u' ' + WordForm(after, number);
    return phrase;
}

bool InputText(const QString &caption, const QString &prompt, QString &text, int mode, int maxLength)
{
    auto form = std::make_unique<TFormInput>(DialogParent());
    // The opener owns the dialog too; should it go away while the dialog runs, it takes the
    // dialog with it.
    const QPointer<TFormInput> alive(form.get());
    form->Prepare(caption, prompt, text, mode, maxLength);
    const int result = ShowModal(*form);
    // The dialog has already been destroyed by its parent. The unique_ptr must give up its pointer
    // without deleting it again, and nothing may be read from the form.
    if (!alive) {
        (void)form.release();
        return false;
    }
    if (result != mrOk)
        return false;
    text = form->eMain->text();
    return true;
}

bool EditPresetFile(const QString &caption, const QString &presetCode, const QString &presetFile, int editorWidth,
    bool showEqualsHint, bool sortingAllowed)
{
    // Without an installed editor the call ends silently, before the file is touched.
    if (!PresetEditor)
        return false;
    QStringList lines;
    try {
        lines = ReadListFile(presetFile);
    } catch (const TessoraError &error) {
        // What could not be read is never written over with what the editor shows.
        ShowMessageBox(error.message(), mkError, mbOK);
        return false;
    }
    // A code that is not a number becomes 0 through toInt(). No default items are passed on.
    const PresetEditorRequest request { caption, editorWidth, showEqualsHint, presetCode.toInt(), {}, sortingAllowed };
    if (!PresetEditor(request, lines))
        return false;
    QString error;
    // Up to here the edits exist only in memory, so a cancelled editor leaves the file alone.
    if (!WriteFileAtomically(EnsureFolderFor(presetFile), ListFileBytes(lines), &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return false;
    }
    return true;
}

TFormInput::TFormInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormInput"_s);
    setFixedSize(ClientWidth, ClientHeight);
    SetBackground(*this, FromWindowsColor(BackgroundColor));
    CreateComponents();
    eMain->setFocus();
}

// The positions are fixed pixels. PrepareMode later shifts some of them sideways and FitPrompt
// moves them down, both starting from what is set here.
void TFormInput::CreateComponents()
{
    nxlPrompt = new QLabel(this);
    nxlPrompt->setObjectName(u"nxlPrompt"_s);
    // Prompts quote names the user typed; a "<" there must not turn the label into HTML.
    nxlPrompt->setTextFormat(Qt::PlainText);
    nxlPrompt->setWordWrap(true);
    nxlPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    nxlPrompt->setGeometry(PromptLeft, PromptTop, PromptWidth, PromptHeight);

    nxlMax = new QLabel(this);
    nxlMax->setObjectName(u"nxlMax"_s);
    nxlMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nxlMax->setGeometry(134, 8, 120, 16);
    SetTextColor(*nxlMax, Silver);
    nxlMax->hide();

    eMain = new QLineEdit(this);
    eMain->setObjectName(u"eMain"_s);
    eMain->setGeometry(13, 28, 241, 22);
    // Connected from the start; eMainChange does nothing while no limit is set.
    connect(eMain, &QLineEdit::textChanged, this, &TFormInput::eMainChange);

    nxlDnu = new QLabel(u"dnů"_s, this);
    nxlDnu->setObjectName(u"nxlDnu"_s);
    nxlDnu->setGeometry(DaysEditLeft + DaysEditWidth + 5, 31, 40, 16);
    nxlDnu->hide();

    nxbStorno = new QPushButton(u"Storno"_s, this);
    nxbStorno->setObjectName(u"nxbStorno"_s);
    nxbStorno->setGeometry(55, 64, 75, 25);
    connect(nxbStorno, &QPushButton::clicked, this, &TFormInput::nxbStornoClick);

    nxbOK = new QPushButton(u"OK"_s, this);
    nxbOK->setObjectName(u"nxbOK"_s);
    nxbOK->setGeometry(137, 64, 75, 25);
    nxbOK->setDefault(true);
    connect(nxbOK, &QPushButton::clicked, this, &TFormInput::nxbOKClick);

    pSpec1 = new QFrame(this);
    pSpec1->setObjectName(u"pSpec1"_s);
    pSpec1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pSpec1->setLineWidth(1);
    pSpec1->setGeometry(0, 65, 49, 22);
    SetBackground(*pSpec1, FromWindowsColor(PanelColor));
    pSpec1->installEventFilter(this);
    pSpec1->hide();

    const std::array<QString, 3> pictureNames { u"i1"_s, u"i2"_s, u"i3"_s };
    std::array<QLabel *, 3> pictures {};
    for (int i = 0; i < 3; ++i) {
        pictures[i] = new QLabel(pSpec1);
        pictures[i]->setObjectName(pictureNames[i]);
        // The tag serves twice: tag - 1 is the place in the mask, and the tag is also the number
        // of the lit picture.
        pictures[i]->setProperty("Tag", i + 1);
        pictures[i]->setGeometry(3 + 15 * i, 5, 13, 11);
        // The pictures have their own filter, so a press on one toggles that type and is not taken
        // for a press on the panel around it.
        pictures[i]->installEventFilter(this);
    }
    i1 = pictures[0];
    i2 = pictures[1];
    i3 = pictures[2];
}

void TFormInput::SetMaxLength(int maxLength)
{
    // A negative limit becomes 0, which the other methods read as no limit and no counter.
    m_maxLength = std::max(0, maxLength);
    if (m_maxLength > 0)
        eMain->setMaxLength(m_maxLength);
}

void TFormInput::Prepare(const QString &caption, const QString &prompt, const QString &text, int mode, int maxLength)
{
    setWindowTitle(caption);
    nxlPrompt->setText(prompt);
    SetMaxLength(maxLength);
    // The limit is already in place, so the edit cuts a longer text to it and eMainChange counts
    // against the right maximum.
    eMain->setText(text);
    PrepareMode(mode);
}

// Meant to run once per dialog: the category layout moves the buttons relative to where they
// stand, so a second call would shift them again.
void TFormInput::PrepareMode(int mode)
{
    if (mode == imCategoriesFromLibrary || mode == imCategories) {
        // Makes room for the panel and keeps the row centred. The gap is 137 - 55 - 75 = 7, so
        // Storno moves left by (7 + 49) / 2 = 28 to 27, the panel lands at 109 and OK at 165. The
        // row then spans 27 to 240 instead of 55 to 212, around the same middle.
        const int gap = nxbOK->x() - nxbStorno->x() - nxbStorno->width();
        nxbStorno->move(nxbStorno->x() - (gap + pSpec1->width()) / 2, nxbStorno->y());
        pSpec1->move(nxbStorno->x() + nxbStorno->width() + gap, pSpec1->y());
        nxbOK->move(pSpec1->x() + pSpec1->width() + gap, nxbOK->y());
        pSpec1->show();
    }
    // Mode 1 overwrites the mask from the library; mode 2 keeps what the caller or the last dialog
    // left in it.
    if (mode == imCategoriesFromLibrary) {
        const QString filter = LibraryFilterProvider ? LibraryFilterProvider() : u"X"_s;
        InputCategoryMask = MaskFromLibraryFilter(filter);
    }
    if (mode == imCategoriesFromLibrary || mode == imCategories) {
        PadCategoryMask();
        DrawTypePictures();
    }
    if (mode == imDays) {
        nxlDnu->show();
        eMain->setGeometry(DaysEditLeft, eMain->y(), DaysEditWidth, eMain->height());
    }
    // Comes last because it needs the final horizontal positions; it changes only the vertical
    // ones of the rows below.
    FitPrompt();
}

int TFormInput::CounterWidth() const
{
    if (m_maxLength <= 0)
        return 0;
    // The counter changes as the user types: room is kept for the widest of its texts.
    const QFontMetrics metrics = nxlMax->fontMetrics();
    int widest = metrics.horizontalAdvance(u'(' + CountPhrase(u"max."_s, m_maxLength, u"znaků"_s) + u')');
    // The small numbers stand for the word forms: 4 gives "zbývají 4 znaky", 1 "zbývá 1 znak" and
    // 0 "zbývá 0 znaků".
    for (const int remaining : { m_maxLength, 4, 1, 0 })
        widest
            = std::max(widest, metrics.horizontalAdvance(u'(' + CountPhrase(u"zbývá"_s, remaining, u"znaků"_s) + u')'));
    return widest;
}

void TFormInput::FitPrompt()
{
    // The prompt shares its row with the counter. A prompt too long for its room runs on towards
    // the window's edge when there is no counter, and wraps where it still does not fit; the edit,
    // the buttons and the window's bottom then move down by the lines it took.
    const QFontMetrics metrics = nxlPrompt->fontMetrics();
    const QString prompt = nxlPrompt->text();
    int room = PromptWidth;
    if (const int counter = CounterWidth(); counter > 0) {
        room -= counter + CounterGap;
    } else {
        int widest = 0;
        for (const QString &line : prompt.split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // The room stays between the normal 241 pixels and 268 - 13 - 2 = 253, the most the window
        // can hold.
        room = std::clamp(widest, PromptWidth, ClientWidth - PromptLeft - PromptRightMargin);
    }
    // The rectangle is far taller than any prompt, so only its width limits the text and the
    // result is the full wrapped height.
    const int needed = metrics.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, prompt).height();
    const int height = std::max(PromptHeight, needed);
    nxlPrompt->setGeometry(PromptLeft, PromptTop, room, height);
    // Only the difference to the earlier growth is applied. A prompt 48 high moves the rows by 48
    // - 16 - 0 = 32; a second call with the same prompt gives 48 - 16 - 32 = 0 and leaves them in
    // place.
    const int grown = height - PromptHeight - m_promptGrowth;
    m_promptGrowth += grown;
    const std::array<QWidget *, 5> rowsBelow { eMain, nxlDnu, nxbStorno, nxbOK, pSpec1 };
    for (QWidget *below : rowsBelow)
        below->move(below->x(), below->y() + grown);
    setFixedSize(ClientWidth, ClientHeight + m_promptGrowth);
}

void TFormInput::reject()
{
    // Esc and the close box answer as the Storno button does.
    done(mrCancel);
}

void TFormInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

bool TFormInput::eventFilter(QObject *watched, QEvent *event)
{
    // Qt reports the second press of a quick pair as a double click. Counting it as a press lets
    // fast clicks toggle one by one.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (!press)
        return QDialog::eventFilter(watched, event);
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    if (watched == pSpec1) {
        pSpec1MouseDown(button);
        return true;
    }
    for (QLabel *picture : TypePictures()) {
        if (watched == picture) {
            TypePictureMouseDown(picture->property("Tag").toInt(), button);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs at each showing and replaces the count of remaining characters, which setText may have
// caused in Prepare, with the maximum. The remaining count returns with the first change of the
// text.
void TFormInput::FormActivate()
{
    if (m_maxLength <= 0)
        return;
    nxlMax->setText(u'(' + CountPhrase(u"max."_s, m_maxLength, u"znaků"_s) + u')');
    SetTextColor(*nxlMax, Silver);
    nxlMax->show();
}

void TFormInput::eMainChange()
{
    if (m_maxLength <= 0)
        return;
    // With a limit of 30 and 27 characters typed, 3 remain and the text turns light red; at 0 it
    // is red, from 4 up silver.
    const int remaining = m_maxLength - int(eMain->text().size());
    nxlMax->setText(u'(' + CountPhrase(u"zbývá"_s, remaining, u"znaků"_s) + u')');
    if (remaining == 0)
        SetTextColor(*nxlMax, Qt::red);
    else if (remaining >= 1 && remaining <= 3)
        SetTextColor(*nxlMax, FromWindowsColor(LightRedColor));
    else
        SetTextColor(*nxlMax, Silver);
}

void TFormInput::nxbOKClick()
{
    done(mrOk);
}

void TFormInput::nxbStornoClick()
{
    done(mrCancel);
}

void TFormInput::TypePictureMouseDown(int tag, Qt::MouseButton button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    PadCategoryMask();
    // The right button clears the mask before the toggle, so just the pressed type ends up on: tag
    // 2 turns "11100000" into "01000000". The left button flips that one place and leaves the
    // others.
    if (button == Qt::RightButton)
        InputCategoryMask.fill(u'0');
    ToggleCategory(tag - 1);
    DrawTypePictures();
}

// A press beside the pictures switches the whole mask: the left button turns everything on,
// another button everything off.
void TFormInput::pSpec1MouseDown(Qt::MouseButton button)
{
    PadCategoryMask();
    InputCategoryMask.fill(button == Qt::LeftButton ? u'1' : u'0');
    DrawTypePictures();
}

// Lit pictures are numbered 1 to 3 and their dimmed versions lie 10 higher, so H is picture 2 when
// on and 12 when off.
void TFormInput::DrawTypePictures()
{
    const std::array<QLabel *, 3> pictures = TypePictures();
    for (int i = 0; i < 3; ++i)
        pictures[i]->setPixmap(JobTypeImage(CategoryOn(i) ? i + 1 : i + 1 + OffImageOffset));
}
