/*
 * Turns a job type's letter and a page code into a window description, and that description into a
 * window made by a creator registered under its class name. PageWindowFor sorts by type first and
 * by page code second; CreatePageWindow then looks up the class it named. Captions and titles are
 * worked out separately but follow the same chapter numbers, so a chapter that moves must move in
 * both. The outline types read Globals.Job, whose outline must be loaded beforehand.
 */
#include "core/PageFactory.h"

#include "core/AppGlobals.h"
#include "core/FormPlaceholderPage.h"
#include "core/JobTypes.h"
#include "core/Translation.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString TitleWindow = u"TForm0titul"_s;
const QString TextWindow = u"TForm1txt"_s;
const QString MachineWindow = u"TForm8stroj"_s;
const QString DefectsWindow = u"TForm6zav"_s;

// Carries page 0 whatever code was asked for; the navigator copies that page into its CurrentPage,
// so a fallback counts as a real visit to the title page.
PageWindow titlePage()
{
    return { TitleWindow, PageCodes::TitlePage, 0 };
}

// One window class serves many chapters, so the number tells it which text to open: the notes give
// page 8 and number 8.
PageWindow textPage(int n)
{
    return { TextWindow, n, n };
}

PageWindow window(const QString &windowClass, int page)
{
    return { windowClass, page, 0 };
}

// Chapter 6 must agree with the DefectsChapter that the navigation sets for type E, and with the
// sixth caption in ChapterButtonCaption.
PageWindow electroChapter(int n)
{
    switch (n) {
    case 3:
        return window(u"TForm3rozv"_s, n);
    case 4:
        return window(u"TForm4mist"_s, n);
    case 6:
        return window(DefectsWindow, n);
    default:
        return textPage(n);
    }
}

PageWindow lightningChapter(int n)
{
    switch (n) {
    case 3:
        return window(u"TForm7mer"_s, n);
    case 4:
        return window(DefectsWindow, n);
    // This type ends at chapter 5, while codes up to 7 can still arrive here.
    case 6:
    case 7:
        return titlePage();
    default:
        return textPage(n);
    }
}

PageWindow machineChapter(int n)
{
    switch (n) {
    case 1:
    case 2:
        // Both chapters share a window class and differ only in the number.
        return { MachineWindow, n, n };
    case 3:
        return window(DefectsWindow, n);
    case 6:
    case 7:
        return titlePage();
    default:
        return textPage(n);
    }
}

PageWindow outlineChapter(int n)
{
    const JobContext &job = Globals.Job;
    // Entries count from 1. With four of them, code 5 gives the title page, as does an entry of a
    // kind not handled below.
    if (n > job.ChapterOutlineCount)
        return titlePage();
    const QString &kind = job.ChapterOutline[n].kind;
    if (kind == u"txt"_s)
        return textPage(n);
    if (kind == u"zav"_s)
        return window(DefectsWindow, n);
    return titlePage();
}

PageWindow chapterWindow(QChar letter, int n)
{
    switch (letter.unicode()) {
    case u'E':
        return electroChapter(n);
    case u'H':
        return lightningChapter(n);
    case u'S':
        return machineChapter(n);
    default:
        return outlineChapter(n);
    }
}

// The codes must stay consecutive and in the order of the list, as the difference is the index:
// 107 - 106 = 1 picks TFormPripojC.
PageWindow gridConnectionWindow(QChar letter, int code)
{
    if (letter != u'E')
        return titlePage();
    static const QStringList forms = { u"TFormPripoj"_s, u"TFormPripojC"_s, u"TFormPripojG"_s };
    return window(forms[code - PageCodes::GridConnectionEon], code);
}

bool isReportType(const QString &letter)
{
    return letter == u"E"_s || letter == u"H"_s || letter == u"S"_s || IsOutlineType(letter);
}

QHash<QString, PageCreator> &registry()
{
    // Built on first use, so a creator can be registered at any point of the program's start.
    static QHash<QString, PageCreator> creators;
    return creators;
}

QString numbered(int n, const QString &word)
{
    return QString::number(n) + u". "_s + TranslateUiText(word);
}

} // namespace

PageWindow PageWindowFor(const QString &typeLetter, int pageCode)
{
    // Register types are settled before the page code is looked at, so each code leads to the same
    // window on page 0.
    if (IsRegisterType(typeLetter))
        return window(u"TForm9SpNar"_s, PageCodes::TitlePage);
    if (!isReportType(typeLetter))
        return titlePage();
    const QChar letter = typeLetter.at(0);
    if (pageCode >= 1 && pageCode <= MaxOutlineEntries)
        return chapterWindow(letter, pageCode);
    switch (pageCode) {
    case PageCodes::Notes:
        return textPage(PageCodes::Notes);
    case PageCodes::PrintPreview:
        return { u"TFormTisk"_s, pageCode, 1 };
    case PageCodes::WorkStatement:
        return window(u"TFormVykaz"_s, pageCode);
    case PageCodes::GridConnectionEon:
    case PageCodes::GridConnectionCez:
    case PageCodes::GridConnectionEgd:
        return gridConnectionWindow(letter, pageCode);
    default:
        return titlePage();
    }
}

QString ChapterButtonCaption(const QString &typeLetter, int button)
{
    if (IsRegisterType(typeLetter))
        return button == 0 ? u"Příloha"_s : QString();
    // The title page and the notes are captioned before the type is examined, since their words
    // don't depend on it.
    if (button == PageCodes::TitlePage)
        return TranslateUiText(u"Titulní strana"_s);
    if (button == PageCodes::Notes)
        return TranslateUiText(u"Poznámky"_s);
    if (button < 1 || button > MaxOutlineEntries)
        return {};
    static const QStringList electro
        = { u"Vymezení"_s, u"Popis"_s, u"Rozvaděč"_s, u"Prostory"_s, u"Ochrany"_s, u"Závady"_s, u"Závěr"_s };
    static const QStringList lightning = { u"Vymezení"_s, u"Popis"_s, u"Měření"_s, u"Závady"_s, u"Závěr"_s };
    static const QStringList machines = { u"Měření"_s, u"Kontroly"_s, u"Závady"_s, u"Závěr"_s, u"Příloha"_s };
    const QStringList *words = nullptr;
    if (typeLetter == u"E"_s)
        words = &electro;
    else if (typeLetter == u"H"_s)
        words = &lightning;
    else if (typeLetter == u"S"_s)
        words = &machines;
    // The lists count from 0 and the buttons from 1: button 3 of type E takes word 2 and reads "3.
    // Rozvaděč". Type H has five words, so its button 6 gets an empty caption, which
    // SetChapterButtons turns into a disabled button.
    if (words)
        return button <= words->size() ? numbered(button, words->at(button - 1)) : QString();
    if (!IsOutlineType(typeLetter) || button > Globals.Job.ChapterOutlineCount)
        return {};
    // The user's own captions: no translation.
    return QString::number(button) + u". "_s + Globals.Job.ChapterOutline[button].caption;
}

QString PageTitle(const QString &typeLetter, const PageWindow &window)
{
    if (IsRegisterType(typeLetter))
        return {};
    // Goes by the page the window stands on, not the code requested, so a fallback is titled as
    // the title page.
    switch (window.page) {
    case PageCodes::PrintPreview:
        return TranslateUiText(u"Tisk"_s);
    case PageCodes::WorkStatement:
        return TranslateUiText(u"Výkaz"_s);
    case PageCodes::GridConnectionEon:
        return TranslateUiText(u"Příloha č. 2: Výpis z revizní zprávy"_s);
    case PageCodes::GridConnectionCez:
        return TranslateUiText(u"Potvrzení o vydání zprávy o revizi elektrické instalace"_s);
    case PageCodes::GridConnectionEgd:
        return TranslateUiText(u"Výpis z revizní zprávy / záznam o dílčí kontrole EZ pro měření na hladině NN"_s);
    default:
        return ChapterButtonCaption(typeLetter, window.page);
    }
}

void RegisterPageWindow(const QString &windowClass, PageCreator creator)
{
    // A second creator for the same class replaces the first. Empty ones are not stored, because
    // calling an empty std::function throws.
    if (creator)
        registry().insert(windowClass, std::move(creator));
    else
        registry().remove(windowClass);
}

void ClearPageWindows()
{
    registry().clear();
}

std::unique_ptr<QWidget> CreatePageWindow(const QString &typeLetter, const PageWindow &window)
{
    const auto found = registry().constFind(window.windowClass);
    if (found != registry().constEnd()) {
        // A creator that returns null falls through to the placeholder, just like a class that
        // isn't registered, so the caller can show the result without a null check.
        if (std::unique_ptr<QWidget> page = found.value()(window))
            return page;
    }
    return std::make_unique<TFormPlaceholderPage>(typeLetter, window);
}
