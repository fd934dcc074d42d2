#include "platform/Dialogs.h"

#include "platform/DateTime.h"
#include "platform/Numbers.h"
#include "platform/WindowFrames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A box whose only way out by Esc or by the window's close button is its escape button. Without
// one ({Yes,No}) the question must be answered: Qt would otherwise take "No" as the escape
// button on its own.
class AnswerRequiredMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!escapeButton() && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (!escapeButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

QMessageBox::Icon iconOfKind(int kind)
{
    switch (kind) {
    case mkWarning:
        return QMessageBox::Warning;
    case mkError:
        return QMessageBox::Critical;
    case mkInformation:
        return QMessageBox::Information;
    case mkConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonFace
{
    DialogButton button;
    QMessageBox::StandardButton standard;
    QString text;
    int answer;
};

// In the order the program lists them; the first one present is the default button.
const std::array<ButtonFace, 4> &buttonFaces()
{
    static const std::array<ButtonFace, 4> faces { {
        { mbYes, QMessageBox::Yes, u"Ano"_s, mrYes },
        { mbNo, QMessageBox::No, u"Ne"_s, mrNo },
        { mbOK, QMessageBox::Ok, u"OK"_s, mrOk },
        { mbCancel, QMessageBox::Cancel, u"Storno"_s, mrCancel },
    } };
    return faces;
}

// The size of a file as the file dialog shows it: "1 bajt", "3 bajty", "14 bajtů", "13,7 kB".
QString czechFileSize(qint64 bytes)
{
    if (bytes < 1024) {
        const QString word = bytes == 1 ? u"bajt"_s : (bytes >= 2 && bytes <= 4 ? u"bajty"_s : u"bajtů"_s);
        return QString::number(bytes) + u' ' + word;
    }
    double value = double(bytes) / 1024;
    for (const QString &unit : { u"kB"_s, u"MB"_s, u"GB"_s }) {
        if (value < 1024)
            return FormatFloat(u"0.0"_s, value) + u' ' + unit;
        value /= 1024;
    }
    return FormatFloat(u"0.0"_s, value) + u" TB"_s;
}

// The columns of Qt's own file dialog in Czech: Qt's Czech translation lacks the file types it
// names itself ("Folder") and the sizes ("14 bytes"), and the dates follow the machine's locale
// ("16 Dec 2026 12:56:53" where none is set).
class CzechFileColumns final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case SizeColumn:
            if (!files->isDir(source))
                return czechFileSize(files->size(source));
            break;
        case TypeColumn: {
            const QString type = files->type(source);
            for (const auto &[english, czech] : QtOwnTypeWords)
                if (type == english)
                    return czech;
            break;
        }
        case ModifiedColumn: {
            const QDateTime modified = files->lastModified(source);
            if (modified.isValid())
                return FormatDateTime(u"d.m.yyyy h:nn"_s, modified);
            break;
        }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int SizeColumn = 1;
    static constexpr int TypeColumn = 2;
    static constexpr int ModifiedColumn = 3;
    static inline const std::array<std::pair<QString, QString>, 4> QtOwnTypeWords = { {
        { u"Folder"_s, u"Složka"_s },
        { u"Drive"_s, u"Disk"_s },
        { u"Shortcut"_s, u"Zástupce"_s },
        { u"Unknown"_s, u"Neznámý"_s },
    } };
};

// Fits the parts of Qt's own file dialog that it sizes for shorter texts: the places of the
// sidebar ("Počítač"), a long file type that would push the date out of view, and the caption of
// the dialog's own questions, which Qt makes narrower than the window manager's title bar needs.
class FileDialogFit final : public QObject
{
    Q_OBJECT

public:
    explicit FileDialogFit(QFileDialog &dialog) : QObject(&dialog)
    {
        if (auto *sidebar = dialog.findChild<QListView *>(u"sidebar"_s)) {
            // Qt sizes the sidebar for its first place only.
            const int widest = sidebar->sizeHintForColumn(0);
            // With the margins the style keeps beside the text, which the hint leaves out.
            const int margins = 2 * (sidebar->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sidebar) + 1);
            if (widest > 0)
                sidebar->setMinimumWidth(widest + margins + 2 * sidebar->frameWidth() + 2 * sidebar->spacing()
                    + sidebar->fontMetrics().horizontalAdvance(u' '));
        }
    }

    // The type column takes what its texts need: the dialog grows for it as far as the screen
    // allows, and where that is not enough the type gives up its end rather than push the date
    // out of view (the name column keeps the width the user gave it).
    static void fitTypeColumnLater(QTreeView &view)
    {
        auto fit = [view = QPointer<QTreeView>(&view)] {
            if (!view)
                return;
            QHeaderView *header = view->header();
            if (header->count() <= ModifiedColumn)
                return;
            const int least = header->sectionSizeHint(TypeColumn);
            // Through the item view: the tree's own override measures the rows in view.
            const QAbstractItemView *items = view.data();
            const int wanted = std::max(items->sizeHintForColumn(TypeColumn), least);
            int others = 0;
            for (int column = 0; column < header->count(); ++column)
                if (column != TypeColumn && !header->isSectionHidden(column))
                    others += header->sectionSize(column);
            int room = view->viewport()->width() - others;
            if (QWidget *dialog = view->window(); room < wanted && dialog) {
                const QScreen *screen = dialog->screen();
                const int most = screen ? screen->availableGeometry().width() - FrameAllowance : dialog->width();
                const int grown = std::min(dialog->width() + wanted - room, std::max(most, dialog->width()));
                if (grown > dialog->width()) {
                    room += grown - dialog->width();
                    dialog->resize(grown, dialog->height());
                }
            }
            const int width = std::clamp(wanted, least, std::max(room, least));
            if (header->sectionSize(TypeColumn) != width)
                header->resizeSection(TypeColumn, width);
        };
        QHeaderView *header = view.header();
        header->setSectionResizeMode(TypeColumn, QHeaderView::Interactive);
        view.setTextElideMode(Qt::ElideRight);
        auto *later = new QTimer(&view);
        later->setSingleShot(true);
        later->setInterval(0);
        QObject::connect(later, &QTimer::timeout, &view, fit);
        QObject::connect(header, &QHeaderView::sectionResized, later, [later](int logical, int, int) {
            if (logical != TypeColumn)
                later->start();
        });
        QObject::connect(header, &QHeaderView::geometriesChanged, later, qOverload<>(&QTimer::start));
        if (QAbstractItemModel *model = view.model()) {
            QObject::connect(model, &QAbstractItemModel::rowsInserted, later, qOverload<>(&QTimer::start));
            QObject::connect(model, &QAbstractItemModel::layoutChanged, later, qOverload<>(&QTimer::start));
            QObject::connect(model, &QAbstractItemModel::dataChanged, later, qOverload<>(&QTimer::start));
            QObject::connect(model, &QAbstractItemModel::modelReset, later, qOverload<>(&QTimer::start));
        }
        view.viewport()->installEventFilter(new ResizeWatch(*later, view.viewport()));
        later->start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt's own questions ("… již existuje. Chcete jej nahradit?") are boxes of the dialog,
        // fitted before they are first sized.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
            auto *box = qobject_cast<QMessageBox *>(static_cast<QChildEvent *>(event)->child());
            if (box && !box->property(FittedProperty).toBool()) {
                box->setProperty(FittedProperty, true);
                box->installEventFilter(this);
            }
        } else if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                FitMessageBoxToCaptionAndScreen(*box);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Restarts the fitting when the view's viewport changes its size.
    class ResizeWatch final : public QObject
    {
    public:
        ResizeWatch(QTimer &timer, QObject *parent) : QObject(parent), m_timer(timer) { }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                m_timer.start();
            return QObject::eventFilter(watched, event);
        }

    private:
        QTimer &m_timer;
    };

    static constexpr int TypeColumn = 2;
    static constexpr int ModifiedColumn = 3;
    // The window manager's frame and a margin to the screen's edges.
    static constexpr int FrameAllowance = 80;
    static constexpr char FittedProperty[] = "xwFittedToCaption";
};

// The file and folder choosers. The folder chooser stands centred on the screen's work area,
// with the OK caption the caller names.
QStringList runFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.caption, request.directory, request.filter);
    ShowFileDialogInCzech(dialog);
    switch (request.mode) {
    case FileDialogRequest::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::OpenMany:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileDialogRequest::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        break;
    case FileDialogRequest::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (!request.acceptLabel.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
        if (!request.newFolderButton) {
            // Read-only also takes the new folder out of the view's context menu.
            dialog.setOption(QFileDialog::ReadOnly);
            if (auto *button = dialog.findChild<QToolButton *>(u"newFolderButton"_s))
                button->hide();
        }
        if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = dialog.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            dialog.move(frame.topLeft());
        }
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

class RealDialogs final : public DialogHandler
{
public:
    int messageBox(const MessageBoxRequest &request) override
    {
        std::unique_ptr<QMessageBox> box = CreateMessageBox(request);
        // The parent window owns the box too: should it go away while the box runs, it takes
        // the box with it and ours must not delete it a second time.
        const QPointer<QMessageBox> alive(box.get());
        box->exec();
        if (!alive) {
            (void)box.release();
            return mrNone;
        }
        return MessageBoxAnswer(*box);
    }

    int showModal(QDialog &dialog) override { return GivesWay(dialog) ? RunModalGivingWay(dialog) : dialog.exec(); }

    QString chooseFile(const FileDialogRequest &request) override
    {
        return runFileDialog(DialogParent(), request).value(0);
    }

    QStringList chooseFiles(const FileDialogRequest &request) override
    {
        return runFileDialog(DialogParent(), request);
    }
};

RealDialogs realDialogs;
DialogHandler *installedHandler = nullptr;

constexpr char GivesWayProperty[] = "xwGivesWay";
constexpr char GivenWayProperty[] = "xwGivenWay";

// Ends the modal run of a dialog that hides without giving way to a window it opened, as exec()
// ends at every hide: a dialog closed by hiding it must not leave the program blocked.
class ModalRunEnd : public QObject
{
    Q_OBJECT

public:
    explicit ModalRunEnd(QEventLoop &loop) : m_loop(loop) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !watched->property(GivenWayProperty).toBool())
            m_loop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop &m_loop;
};

QString chooseFile(FileDialogRequest::Mode mode, const QString &caption, const QString &directory,
    const QString &filter, bool confirmOverwrite = true)
{
    FileDialogRequest request;
    request.mode = mode;
    request.caption = caption;
    request.directory = directory;
    request.filter = filter;
    request.confirmOverwrite = confirmOverwrite;
    return dialogHandler().chooseFile(request);
}

} // namespace

QStringList DialogHandler::chooseFiles(const FileDialogRequest &request)
{
    const QString chosen = chooseFile(request);
    return chosen.isEmpty() ? QStringList() : QStringList { chosen };
}

QWidget *DialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Of the windows shown, one that no other shown window stands on.
    const auto shown = [](const QWidget *w) {
        const Qt::WindowType type = w->windowType();
        return w->isVisible() && (type == Qt::Window || type == Qt::Dialog);
    };
    const auto standsOn = [](const QWidget *window, const QWidget *opener) {
        for (const QWidget *w = window->parentWidget(); w; w = w->parentWidget())
            if (w == opener)
                return true;
        return false;
    };
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        if (!shown(candidate))
            continue;
        const bool covered = std::any_of(windows.cbegin(), windows.cend(),
            [&](const QWidget *other) { return other != candidate && shown(other) && standsOn(other, candidate); });
        if (!covered)
            return candidate;
    }
    return nullptr;
}

void setDialogHandler(DialogHandler *handler)
{
    installedHandler = handler;
}

DialogHandler &dialogHandler()
{
    return installedHandler ? *installedHandler : realDialogs;
}

QString messageKindCaption(int kind)
{
    switch (kind) {
    case mkWarning:
        return u"Varování"_s;
    case mkError:
        return u"Chyba"_s;
    case mkInformation:
        return u"Informace"_s;
    case mkConfirmation:
        return u"Potvrzení"_s;
    default:
        return {};
    }
}

DialogButtons normalizedButtons(DialogButtons buttons)
{
    const std::array<DialogButtons, 3> shownSets { mbYes | mbNo | mbCancel, mbYes | mbNo, mbOK | mbCancel };
    for (DialogButtons set : shownSets) {
        if (buttons == set)
            return set;
    }
    return mbOK;
}

std::unique_ptr<QMessageBox> CreateMessageBox(const MessageBoxRequest &request)
{
    auto box = std::make_unique<AnswerRequiredMessageBox>(DialogParent());
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowTitle(request.caption);
    box->setIcon(iconOfKind(request.kind));
    // Messages quote file names and typed text; a "<" there must not turn the box into HTML.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);

    const DialogButtons buttons = normalizedButtons(request.buttons);
    QPushButton *first = nullptr;
    for (const ButtonFace &face : buttonFaces()) {
        if (!buttons.testFlag(face.button))
            continue;
        QPushButton *button = box->addButton(face.standard);
        button->setText(face.text);
        if (!first)
            first = button;
    }
    box->setDefaultButton(first);
    FitMessageBoxToCaptionAndScreen(*box);

    if (buttons.testFlag(mbCancel))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (buttons == mbOK)
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

void FitMessageBoxToCaptionAndScreen(QMessageBox &box)
{
    if (!box.layout())
        return;
    // Qt makes the box as wide as its text and buttons need, and the title bar cuts a caption
    // longer than that ("Informace" over "Hotovo."): the row of buttons takes the caption's width.
    const QMargins margins = box.layout()->contentsMargins();
    if (auto *row = box.findChild<QDialogButtonBox *>())
        row->setMinimumWidth(CaptionFrameWidth(box.windowTitle()) - margins.left() - margins.right());

    // A long list (a hundred files that cannot be read) would make the box taller than the
    // screen, its buttons out of reach: the text then scrolls inside the box.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *label = box.findChild<QLabel *>(u"qt_msgbox_label"_s);
    const QScreen *screen = box.screen();
    if (!grid || !label || label->parentWidget() != &box || !screen)
        return;
    // The window manager's title bar and frame, and a margin to the screen's edges.
    constexpr int FrameAllowance = 80;
    const QRect available = screen->availableGeometry();
    const int textHeight = label->sizeHint().height();
    const int otherHeight = grid->sizeHint().height() - textHeight;
    if (textHeight + otherHeight + FrameAllowance <= available.height())
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    auto *scroll = new QScrollArea(&box);
    scroll->setObjectName(u"xwMessageScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setWidget(label);
    grid->addWidget(scroll, row, column, rowSpan, columnSpan);
    const int frame = 2 * scroll->frameWidth();
    scroll->setFixedHeight(
        std::max(available.height() - FrameAllowance - otherHeight, 4 * label->fontMetrics().height()));
    scroll->setMinimumWidth(
        std::min(label->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + frame,
            available.width() - FrameAllowance));
}

int MessageBoxAnswer(const QMessageBox &box)
{
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonFace &face : buttonFaces()) {
        if (face.standard == clicked)
            return face.answer;
    }
    return mrNone;
}

int ShowMessageBox(const QString &text, int kind, DialogButtons buttons)
{
    MessageBoxRequest request;
    request.text = text;
    request.kind = kind;
    request.caption = messageKindCaption(kind);
    request.buttons = normalizedButtons(buttons);
    return dialogHandler().messageBox(request);
}

void ShowMessage(const QString &text)
{
    MessageBoxRequest request;
    request.text = text;
    request.kind = mkPlain;
    request.caption = QCoreApplication::applicationName();
    request.buttons = mbOK;
    dialogHandler().messageBox(request);
}

int ShowModal(QDialog &dialog)
{
    return dialogHandler().showModal(dialog);
}

void ShowFileDialogInCzech(QFileDialog &dialog)
{
    dialog.setProxyModel(new CzechFileColumns(&dialog));
    dialog.installEventFilter(new FileDialogFit(dialog));
    // Qt sizes the columns for English texts ("mp3Folder", "10/29/81 02:02PM"): the size, type
    // and date columns take what their Czech texts need (the last one stretched could be cut in a
    // narrow dialog), the name keeps its width.
    if (auto *view = dialog.findChild<QTreeView *>(u"treeView"_s)) {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        FileDialogFit::fitTypeColumnLater(*view);
    }
}

int ShowModalGivingWay(QDialog &dialog)
{
    dialog.setProperty(GivesWayProperty, true);
    const QPointer<QDialog> alive(&dialog);
    const int result = dialogHandler().showModal(dialog);
    if (alive)
        dialog.setProperty(GivesWayProperty, QVariant());
    return result;
}

int RunModalGivingWay(QDialog &dialog)
{
    QEventLoop loop;
    const QPointer<QDialog> alive(&dialog);
    ModalRunEnd end(loop);
    dialog.installEventFilter(&end);
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    const Qt::WindowModality modality = dialog.windowModality();
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setResult(mrNone);
    dialog.show();
    if (dialog.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return mrNone;
    dialog.removeEventFilter(&end);
    dialog.setWindowModality(modality);
    return dialog.result();
}

bool GivesWay(const QWidget &window)
{
    return window.property(GivesWayProperty).toBool();
}

bool MayGiveWay(const QWidget &window)
{
    const bool execRuns = qobject_cast<const QDialog *>(&window) && window.testAttribute(Qt::WA_ShowModal);
    return !execRuns || GivesWay(window);
}

void SetGivenWay(QWidget &window, bool given)
{
    window.setProperty(GivenWayProperty, given ? QVariant(true) : QVariant());
}

bool HasGivenWay(const QWidget &window)
{
    return window.property(GivenWayProperty).toBool();
}

QString GetOpenFileName(const QString &caption, const QString &directory, const QString &filter)
{
    return chooseFile(FileDialogRequest::Open, caption, directory, filter);
}

QStringList GetOpenFileNames(const QString &caption, const QString &directory, const QString &filter)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::OpenMany;
    request.caption = caption;
    request.directory = directory;
    request.filter = filter;
    return dialogHandler().chooseFiles(request);
}

QString GetSaveFileName(const QString &caption, const QString &directory, const QString &filter, bool confirmOverwrite)
{
    return chooseFile(FileDialogRequest::Save, caption, directory, filter, confirmOverwrite);
}

QString GetExistingDirectory(const QString &caption, const QString &directory)
{
    return chooseFile(FileDialogRequest::Folder, caption, directory, {});
}

bool PickFolder(const QString &prompt, const QString &okCaption, QString &folder)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Folder;
    request.caption = prompt;
    request.directory = folder;
    request.acceptLabel = okCaption;
    request.newFolderButton = false;
    const QString chosen = dialogHandler().chooseFile(request);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

#include "Dialogs.moc"
