/*
 * Supplies the built-in Czech wording of two system texts for electrical inspection reports and
 * writes it out where an installation has none. Each text is one constant in a line-based form
 * with its own header marks. DefaultSystemTextLines cuts the constant chosen by number into lines,
 * and InstallDefaultSystemTexts turns them into a page text and writes it to the path that
 * SystemTextFile gives for the same number. Existing files win over the constants, so a change of
 * wording here reaches only installations where the file is absent.
 */
#include "core/DefaultSystemTexts.h"

#include "core/PageTextFiles.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The wizards take a system text by the lines of their 78 characters and insert each as a line of
// the page, so the texts are broken into lines of at most 78 characters here, where a break is
// chosen well: never after a one-letter word, nor inside a norm's number or a value with its
// unit. The lines before the first header are for whoever edits the text in the library; the
// wizards skip them. "........" marks what the technician fills in for the installation.

const QString ScopeText = uR"(Text pro průvodce stranou I. Řádek začínající „[ ]“ je nadpis oddílu, text pod
ním se vloží po zaškrtnutí oddílu. Poslední oddíl s nadpisem „[D]“ je seznam
dokladů: na každém řádku jeden.
[ ]Výchozí revize – předmět a rozsah
Předmětem revize je nově zřízená elektrická instalace v rozsahu uvedeném
v této zprávě. Výchozí revize byla provedena před uvedením instalace do
provozu podle ČSN 33 2000-6 ed. 2, kapitoly 6.4, a ČSN 33 1500. Revize
zahrnuje prohlídku, zkoušení a měření a ověřuje, zda instalace odpovídá
předložené dokumentaci, právním předpisům a technickým normám.

[ ]Pravidelná revize – předmět a rozsah
Předmětem revize je elektrická instalace objektu v rozsahu uvedeném v této
zprávě. Pravidelná revize byla provedena podle ČSN 33 2000-6 ed. 2, kapitoly
6.5, a ČSN 33 1500. Revize ověřuje, zda instalace a její části nejsou
poškozeny nebo opotřebovány natolik, že by ohrožovaly bezpečnost osob, zvířat
nebo majetku, a zda odpovídají normám platným v době jejich zřízení.
Lhůta příští pravidelné revize je stanovena podle ČSN 33 1500 s ohledem na
vnější vlivy a způsob užívání prostor.

[ ]Mimořádná revize – předmět a rozsah
Mimořádná revize byla provedena na žádost provozovatele z důvodu ........
(např. po opravě, havárii, požáru nebo úderu blesku, po delší odstávce
zařízení). Rozsah revize je omezen na části instalace uvedené v této zprávě.

[ ]Revize změny nebo rozšíření instalace
Předmětem revize je změna (rozšíření) stávající elektrické instalace v rozsahu
uvedeném v této zprávě. Revize ověřuje, že změna odpovídá ČSN 33 2000-6 ed. 2
a nesnížila bezpečnost stávající instalace, na kterou navazuje. Části
instalace, kterých se změna netýká, nebyly předmětem revize.

[ ]Podklady revize
Revize vychází z předložené dokumentace a ze skutečného stavu zjištěného na
místě. Za úplnost a správnost předložených podkladů odpovídá provozovatel
elektrické instalace.

[ ]Prohlídka
Prohlídka podle ČSN 33 2000-6 ed. 2, čl. 6.4.2, předcházela zkoušení a měření.
Ověřeno bylo zejména:
- provedení ochrany před úrazem elektrickým proudem,
- výběr a dimenzování vodičů z hlediska proudové zatížitelnosti a úbytku
  napětí,
- výběr, nastavení a selektivita jisticích a ochranných přístrojů,
- provedení ochranných vodičů, uzemnění a ochranného pospojování,
- výběr zařízení a způsob jeho uložení s ohledem na vnější vlivy,
- opatření proti šíření požáru a ochrana před tepelnými účinky,
- značení vodičů, obvodů, jisticích přístrojů a svorek,
- přístupnost zařízení pro obsluhu a údržbu, schémata a bezpečnostní tabulky.

[ ]Zkoušení
Zkoušení podle ČSN 33 2000-6 ed. 2, čl. 6.4.3, zahrnovalo:
- ověření spojitosti ochranných vodičů a vodičů ochranného pospojování,
- ověření funkce proudových chráničů testovacím tlačítkem i měřením,
- kontrolu polarity jednofázových obvodů a sledu fází třífázových zásuvek,
- funkční zkoušky rozváděčů, ovládacích obvodů a hlavního vypínače.

[ ]Měření
Měření byla provedena měřicími přístroji uvedenými v této zprávě, s platnou
kalibrací. Měřeny byly:
- izolační odpor obvodů zkušebním napětím 500 V DC, u obvodů SELV
  a PELV 250 V DC,
- impedance poruchové smyčky a z ní určený předpokládaný zkratový proud,
- vybavovací proud a doba vybavení proudových chráničů,
- odpor uzemnění,
- odpor ochranných vodičů a vodičů pospojování.
Naměřené hodnoty jsou uvedeny u rozváděčů a obvodů v další části zprávy.

[ ]Omezení rozsahu revize
Revize nezahrnuje spotřebiče připojené pohyblivým přívodem, hromosvod,
elektrická zařízení strojů a technologií ani části instalace, které v době
revize nebyly přístupné. Tyto části podléhají samostatným revizím.

[D]PŘEDLOŽENÁ DOKUMENTACE
projektová dokumentace
dokumentace skutečného provedení
protokol o určení vnějších vlivů
zpráva o výchozí revizi
zpráva o předchozí revizi
zpráva o revizi hromosvodu
schémata rozváděčů
prohlášení o shodě rozváděčů
doklady o shodě výrobků
návody výrobců k obsluze a údržbě
místní provozní bezpečnostní předpis
požárně bezpečnostní řešení stavby)"_s;

// The marks differ from those of ScopeText: a section starts with ">" in the first column and runs
// to the next such line, with an empty line between sections. The first two lines are the note for
// the editor, so the first header is at index 2, its text at 3 to 6, the empty line at 7 and the
// next header at 8. Keep ">" out of the first column of ordinary text, or that line reads as a
// heading. The raw literal ends at the first closing bracket directly followed by a straight
// double quote, so that pair must not occur in the wording.
const QString DescriptionText = uR"(Text pro průvodce stranou II. Řádek začínající „>“ je nadpis oddílu, text pod
ním je jeho přednastavený text.
>Objekt a jeho užívání
Objekt je ........ (rodinný dům, bytový dům, administrativní budova,
provozovna), počet nadzemních podlaží: ........, počet podzemních podlaží:
........ . Elektrická instalace napájí osvětlení, zásuvkové obvody a pevně
připojené spotřebiče objektu.

>Napájení objektu
Objekt je napájen z distribuční sítě kabelovou přípojkou ukončenou
v přípojkové skříni ........ (na hranici pozemku, na fasádě objektu).
Elektroměrový rozváděč je umístěn ........, hlavní jistič před elektroměrem je
........ A, charakteristika B.

>Napěťová soustava
Přípojka a přívod k hlavnímu rozváděči: 3/PEN AC 50 Hz 400/230 V, TN-C.
Rozvody za hlavním rozváděčem: 3/N/PE AC 50 Hz 400/230 V a 1/N/PE
AC 50 Hz 230 V, TN-S.
Vodič PEN je rozdělen na vodiče PE a N v hlavním rozváděči, kde je uzemněn; za
místem rozdělení již vodiče spojeny nejsou.

>Stupeň dodávky elektrické energie
Dodávka elektrické energie je ve 3. stupni podle ČSN 34 1610. Objekt nemá
náhradní zdroj elektrické energie.

>Ochrana před úrazem elektrickým proudem
Ochranná opatření podle ČSN 33 2000-4-41:
- základní ochrana: izolací živých částí, přepážkami a kryty,
- ochrana při poruše: automatickým odpojením od zdroje v soustavě TN,
- doplňková ochrana: proudovými chrániči s reziduálním proudem 30 mA
  a doplňujícím ochranným pospojováním.

>Uzemnění a ochranné pospojování
Hlavní ochranná přípojnice je umístěna ........ . Jsou k ní připojeny
uzemnění, ochranný vodič přívodu a kovová potrubí vody, plynu a topení
vstupující do objektu. Uzemnění je provedeno ........ (základovým zemničem,
páskem FeZn 30 x 4 mm uloženým v zemi). V koupelnách a prostorách se sprchou
je provedeno doplňující ochranné pospojování podle ČSN 33 2000-7-701 ed. 2.

>Rozváděče
Hlavní rozváděč RH je ........ (oceloplechový, plastový) v krytí IP ........,
umístěný ........ . Podružné rozváděče: ........ . Rozváděče jsou osazeny
jističi, proudovými chrániči a svodiči přepětí, přístroje a vývody jsou
popsány a u rozváděčů jsou jejich schémata. Rozváděče a jejich obvody jsou
uvedeny v další části zprávy.

>Elektrické rozvody
Rozvody jsou provedeny kabely CYKY-J s měděnými jádry uloženými ........ (pod
omítkou, v ochranných trubkách, na kabelových žlabech). Světelné obvody mají
průřez vodičů 1,5 mm2, zásuvkové obvody 2,5 mm2, průřezy třífázových vývodů
odpovídají jejich jištění. Vodiče jsou značeny barvami podle ČSN 33 0165.

>Osvětlení a zásuvkové obvody
Osvětlení je provedeno svítidly ........ ovládanými místními spínači.
Zásuvkové obvody jsou jištěny jističi 16 A s charakteristikou B a chráněny
proudovými chrániči s reziduálním proudem 30 mA.

>Pevně připojené spotřebiče
Pevně připojeny jsou ........ (elektrický sporák, ohřívač vody, kotel
ústředního topení, tepelné čerpadlo), každý samostatným obvodem z rozváděče.

>Ochrana před přepětím
Ochrana před přepětím je provedena svodiči přepětí typu 1+2 v hlavním
rozváděči a typu 2 v podružných rozváděčích, podle ČSN 33 2000-4-443
a ČSN 33 2000-5-534.

>Ochrana před bleskem
Objekt ........ (je, není) vybaven systémem ochrany před bleskem. Hromosvod je
předmětem samostatné revize.

>Vnější vlivy
Vnější vlivy byly určeny ........ (protokolem o určení vnějších vlivů
č. ........ ze dne ........) podle ČSN 33 2000-5-51 ed. 3. Z hlediska
nebezpečí úrazu elektrickým proudem jsou vnitřní prostory normální, koupelny
a prostory se sprchou nebezpečné, venkovní prostory zvlášť nebezpečné.

>Hlavní vypínač
Instalaci objektu lze vypnout hlavním vypínačem umístěným ........ . Vypínač
je označen a volně přístupný.

>Změny od předchozí revize
Od předchozí revize nebyly na elektrické instalaci provedeny žádné změny.)"_s;

} // namespace

// Returns the whole text, the note before the first header included, with one list entry per line
// and no line ends. The numbers are those SystemTextFile is called with: 1 is the scope text with
// its "[ ]" and "[D]" headers, 2 the description with its ">" headers. Each call builds a new
// list, so a caller may change its result without touching the constants.
QStringList DefaultSystemTextLines(int which)
{
    switch (which) {
    case 1:
        // The split keeps empty parts, so the empty lines between sections survive as empty
        // entries. The literal starts with text right after its opening bracket and ends without a
        // line break, so no empty entry is added at either end. Entries 0 to 2 are the note, and
        // the first "[ ]" header is entry 3.
        return ScopeText.split(u'\n');
    case 2:
        return DescriptionText.split(u'\n');
    // An unknown number gives an empty list, not an error. A number added to the loop in
    // InstallDefaultSystemTexts therefore needs a case here as well, or an empty text would be
    // handed over for writing.
    default:
        return {};
    }
}

// Can be run again at any time: it fills only the gaps, so a text that failed once is tried again
// on the next call, while one already in place is left alone, edited or not. Returns true also
// when there was nothing to write. On success error is not touched, so a caller should look at it
// only after false, and it may be null.
bool InstallDefaultSystemTexts(QString *error)
{
    bool installed = true;
    // The two texts are independent: a failure with the first does not keep the second from being
    // written.
    for (const int which : { 1, 2 }) {
        const QString path = SystemTextFile(which);
        // exists() follows a link and is false when its target is gone, which is why the test
        // below also asks isSymLink(). Anything else under this name, even a folder, counts as
        // present and is not replaced.
        const QFileInfo info(path);
        // Whatever stands there (a dangling link included) belongs to the installation.
        if (info.exists() || info.isSymLink())
            continue;
        // Each pass has its own message, so a second failure cannot overwrite the one already
        // handed to the caller.
        QString failure;
        if (!WritePageText(path, PageText::fromLines(DefaultSystemTextLines(which)), &failure)) {
            // The flag is still true only at the first failure, so the caller gets the first
            // message. If both texts fail, the message is about text 1 and the second is dropped.
            // The flag must therefore be cleared after this test, not before it.
            if (installed && error)
                *error = failure;
            installed = false;
        }
    }
    // False means that at least one text could not be written; the other may well be in place.
    return installed;
}
