/*
 * Edits a letter kept as several text files, one memo for each part, and treats the parts as one
 * document when saving. The constructor builds the memos and loads them; after that, changes of
 * text or style set LetterModified, which decides whether closing asks first. Two guards hold each
 * memo to its number of lines: the event filter refuses an Enter at the limit, and pmXChange cuts
 * off what a paste brings beyond it. Whichever way the dialog ends, done brings back the plan
 * window hidden in showEvent.
 */
#include "documents/FormDopis.h"

#include "core/PageTextFiles.h"
#include "core/StyledText.h"
#include "documents/PlanLetters.h"
#include "editor/Form1txt.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "platform/StyledMemo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormDopis *FormDopis = nullptr;

namespace {

const char *const LineLimitProperty = "Tag";

} // namespace

TFormDopis::TFormDopis(QWidget *parent) : QDialog(parent)
{
    FormDopis = this;
    setObjectName(u"FormDopis"_s);
    setWindowTitle(u"xw Tessora - dopis"_s);
    buildWindow();
    // Loading needs the memos, so the window is built first.
    TransferLetterParts(false);
    LetterModified = false;
}

TFormDopis::~TFormDopis()
{
    // Only the window the pointer names may clear it; if a newer one has taken it over, it stays
    // set.
    if (FormDopis == this)
        FormDopis = nullptr;
}

int TFormDopis::MemoLineLimit(const StyledMemo &memo)
{
    // A memo without the property yields 0, which the callers take as no limit.
    return memo.property(LineLimitProperty).toInt();
}

void TFormDopis::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *styles = new QHBoxLayout;
    pStylT = StylePanel(u"pStylT"_s, u"T"_s, this);
    pStylK = StylePanel(u"pStylK"_s, u"K"_s, this);
    pStylP = StylePanel(u"pStylP"_s, u"P"_s, this);
    pStylZ = StylePanel(u"pStylZ"_s, u"Z"_s, this);
    pStylDel = StylePanel(u"pStylDel"_s, u"X"_s, this);
    pClear = StylePanel(u"pClear"_s, u"X"_s, this);
    pStylDel->setToolTip(u"odstranit styly"_s);
    pClear->setToolTip(u"smazat celý text"_s);
    for (QLabel *panel : { pStylT, pStylK, pStylP, pStylZ, pStylDel, pClear }) {
        styles->addWidget(panel);
        panel->installEventFilter(this);
    }
    styles->addSpacing(20);
    styles->addWidget(new QLabel(u"- texty [dnes], [datum] a [cas] se automaticky nahradí -"_s, this));
    styles->addStretch();
    layout->addLayout(styles);

    const auto memo = [this](const QString &name, const LetterPart &part) {
        auto *m = new StyledMemo(this);
        m->setObjectName(name);
        m->setProperty(LineLimitProperty, part.maxLines);
        m->setLayoutWidth(part.widthPx);
        // Room for the text at its layout width: the fixed-pitch font of 7 pixels a character.
        m->setFixedWidth(part.widthPx + 30);
        // At most 14 lines are shown and longer parts scroll: a part of 5 lines gets 5 * 17 + 10 =
        // 95 pixels, one of 20 lines gets 14 * 17 + 10 = 248.
        m->setFixedHeight(std::min(part.maxLines, 14) * 17 + 10);
        UseSharedStyleKeys(*m);
        m->installEventFilter(this);
        connect(m, &QTextEdit::textChanged, this, [this, m] { pmXChange(*m); });
        connect(m, &StyledMemo::styleStateChanged, this, &TFormDopis::pmXStyleChange);
        return m;
    };
    // Loading and saving pair LetterParts[i] with memos()[i] and m_unreadable[i], so these must
    // keep the same order.
    pm1 = memo(u"pm1"_s, LetterParts[0]);
    pm2 = memo(u"pm2"_s, LetterParts[1]);
    pm3 = memo(u"pm3"_s, LetterParts[2]);
    layout->addWidget(pm1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(pm2);
    auto *hints = new QVBoxLayout;
    for (const QString &hint : { u"- zde se při tisku automaticky doplní adresa -"_s,
             u"adresu lze zadat při psaní zprávy"_s, u"na záložce \"Poznámky\""_s,
             u"nebo při tisku z Excelu do sloupců"_s, u"D (jméno), E (ulice,číslo), F (psč), G (město)"_s })
        hints->addWidget(new QLabel(hint, this));
    hints->addStretch();
    middle->addLayout(hints);
    middle->addStretch();
    layout->addLayout(middle);
    layout->addWidget(pm3);

    auto *buttons = new QHBoxLayout;
    nxbUlozit = new QPushButton(u"Uložit  &&  Zpět"_s, this);
    nxbUlozit->setObjectName(u"nxbUlozit"_s);
    nxbZpet = new QPushButton(u"Zpět - ! bez uložení !"_s, this);
    nxbZpet->setObjectName(u"nxbZpet"_s);
    // Buttons in a dialog are auto-default unless told otherwise, and an Enter could then press
    // one and end the letter.
    for (QPushButton *b : { nxbUlozit, nxbZpet })
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(nxbUlozit);
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons);
    connect(nxbUlozit, &QPushButton::clicked, this, &TFormDopis::nxbUlozitClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormDopis::nxbZpetClick);
}

bool TFormDopis::saveLetterParts()
{
    // The parts make one letter: all are written first and swapped in together, so a failed save
    // leaves the letter as it was.
    QList<StagedFile> staged;
    // Removes the temporary files made so far and always returns false, so callers can return its
    // result directly.
    const auto fail = [&](const QString &error) {
        for (const StagedFile &part : std::as_const(staged))
            QFile::remove(part.temporary);
        ShowMessageBox(error + u"\nDopis proto zůstal beze změny."_s, mkError, mbOK);
        return false;
    };
    // A part that could not be read is left out: its memo is empty, and saving that would wipe the
    // file on disk.
    for (size_t i = 0; i < std::size(LetterParts); ++i) {
        if (m_unreadable[i])
            continue;
        const QString file = LetterPartFile(LetterParts[i].number);
        // Listed before it is written, so that a failed write also has its own temporary file
        // removed.
        staged.append({ TemporaryPathFor(file), file });
        QString error;
        // The message names the temporary file, which the user does not know, so the path of the
        // real part is put in its place.
        if (!WritePageText(staged.last().temporary, PageText::fromLines(memos()[i]->lines()), &error))
            return fail(
                error.replace(QDir::toNativeSeparators(staged.last().temporary), QDir::toNativeSeparators(file)));
    }
    QString error;
    return ReplaceFilesTogether(staged, &error) || fail(error);
}

bool TFormDopis::TransferLetterParts(bool save)
{
    if (save)
        return saveLetterParts();
    // Filling a memo raises textChanged; without this flag pmXChange would mark the letter as
    // modified and cut stored lines beyond the limit.
    m_loading = true;
    // The parts are saved together; a save of them cut short by a kill is finished first.
    QStringList parts;
    for (const auto &part : LetterParts)
        parts << LetterPartFile(part.number);
    QString unfinished;
    if (!RecoverFilesTogether(parts, &unfinished))
        ShowMessageBox(unfinished, mkWarning, mbOK);
    for (size_t i = 0; i < std::size(LetterParts); ++i) {
        StyledMemo &memo = *memos()[i];
        const QString file = LetterPartFile(LetterParts[i].number);
        try {
            memo.setLines(ReadPageText(file).lines());
        } catch (const TessoraError &error) {
            // The failure stays with this part: its memo is empty and locked, and the loop goes
            // on, so the other parts can still be edited and saved. The function returns true all
            // the same.
            memo.clearText();
            memo.setReadOnly(true);
            m_unreadable[i] = true;
            ShowMessageBox(error.message(), mkError, mbOK);
        }
    }
    m_loading = false;
    pmXStyleChange();
    return true;
}

void TFormDopis::pmXChange(StyledMemo &memo)
{
    if (m_loading)
        return;
    LetterModified = true;
    // LimitPlusMemoLines: what a paste brings beyond the limit goes again.
    const int limit = MemoLineLimit(memo);
    if (limit > 0 && memo.lineCount() > limit) {
        // Deleting lines changes the text again; with signals blocked this does not call the
        // handler anew. The cut starts at the end: with a limit of 10 and 13 lines, indexes 12, 11
        // and 10 go.
        const QSignalBlocker blocker(&memo);
        while (memo.lineCount() > limit)
            memo.deleteLine(memo.lineCount() - 1);
    }
}

StyledMemo *TFormDopis::focusedMemo() const
{
    // The dialog's own focus widget is asked, so the result is null while a button has the focus.
    QWidget *focused = focusWidget();
    for (StyledMemo *memo : memos())
        if (focused == memo)
            return memo;
    return nullptr;
}

void TFormDopis::pmXStyleChange()
{
    StyledMemo *memo = focusedMemo();
    // Without a focused memo the style set is empty and all four panels show as released.
    const TextStyles styles = memo ? memo->stylesAtCaret() : TextStyles();
    SetStylePanelPressed(*pStylT, styles.testFlag(TextStyle::Bold));
    SetStylePanelPressed(*pStylK, styles.testFlag(TextStyle::Italic));
    SetStylePanelPressed(*pStylZ, styles.testFlag(TextStyle::Highlight));
    SetStylePanelPressed(*pStylP, styles.testFlag(TextStyle::Underline));
}

void TFormDopis::pStylClick(int command)
{
    StyledMemo *memo = focusedMemo();
    if (!memo || memo->isReadOnly())
        return;
    // Only a command that reports success marks the letter as modified.
    if (RunMemoStyleCommand(*memo, command))
        LetterModified = true;
    pmXStyleChange();
    memo->setFocus();
}

void TFormDopis::nxbUlozitClick()
{
    // After a failed save the dialog stays open with the text and the modified mark intact, so the
    // user can try again.
    if (!TransferLetterParts(true))
        return;
    LetterModified = false;
    done(1);
}

void TFormDopis::nxbZpetClick()
{
    // Cleared before done, so that mayClose has nothing to ask about on the way out: this button
    // already says that nothing is saved.
    LetterModified = false;
    done(2);
}

bool TFormDopis::mayClose()
{
    if (!LetterModified)
        return true;
    // Both No and Cancel keep the window open.
    return ShowMessageBox(
               u"Přejete si skutečně zavřít okno bez uložení změn?"_s, mkConfirmation, mbYes | mbNo | mbCancel)
        == mrYes;
}

// Escape arrives here, and so does the close box, by way of QDialog::closeEvent.
void TFormDopis::reject()
{
    if (mayClose()) {
        LetterModified = false;
        QDialog::reject();
    }
}

void TFormDopis::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormActivate: the plan gives way while the letter is edited.
    m_hiddenPlan.hideFor(*this);
}

void TFormDopis::done(int result)
{
    // The dialog ends first; the plan is then centred on the place of the letter and shown only
    // after that, so it does not appear at its old position.
    QDialog::done(result);
    // FormClose: the plan comes back, centred over the letter.
    if (QWidget *plan = m_hiddenPlan.opener())
        CenterForm(*plan, this);
    m_hiddenPlan.showAgain();
}

void TFormDopis::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject, which asks mayClose again; with the mark cleared the user
    // is not asked twice.
    LetterModified = false;
    QDialog::closeEvent(event);
}

bool TFormDopis::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        for (StyledMemo *memo : memos()) {
            if (watched != memo)
                continue;
            const int key = static_cast<QKeyEvent *>(event)->key();
            const int limit = MemoLineLimit(*memo);
            // LimitPlusMemoEnter: no new line beyond the limit.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && limit > 0 && memo->lineCount() >= limit) {
                QApplication::beep();
                return true;
            }
        }
    }
    // The style panels are labels and have no click signal, so the release of the left button over
    // one serves as its click.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const std::pair<QLabel *, int> panels[] = { { pStylT, scBold }, { pStylK, scItalic }, { pStylP, scUnderline },
            { pStylZ, scHighlight }, { pStylDel, scRemoveStyles }, { pClear, scClearText } };
        for (const auto &[panel, command] : panels) {
            if (watched == panel) {
                pStylClick(command);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
