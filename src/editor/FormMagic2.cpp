/*
 * Lists the sections of the system text for page II and builds the page's new lines from the
 * ticked ones. LoadWizardSections has to run first, because it fills the grid together with
 * m_lines and m_headerLines, which wizardLines uses to cut out each section's text. The check box
 * below the grid decides at insertion time whether that text follows the title.
 */
#include "editor/FormMagic2.h"

#include "core/ReportText.h"
#include "editor/TextWizards.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QChar Bold(char16_t(0x02));

} // namespace

TFormMagic2::TFormMagic2(StyledMemo &pageText, const JobContext &job, QWidget *parent)
    : TextWizardWindow(u"FormMagic2"_s, pageText, job, parent)
{
    nxg = makeGrid(u"nxg"_s, 3, this);
    nxg->setColumnWidth(ColCheck, 22);
    nxg->setColumnWidth(ColText, 284);
    nxg->setColumnHidden(ColLine, true);
    nxg->setMinimumSize(330, 360);
    tickWithSpace(nxg);
    contentLayout()->addWidget(nxg);

    cbVcetne = new QCheckBox(u"Vložit včetně přednastavených textů"_s, this);
    cbVcetne->setObjectName(u"cbVcetne"_s);
    cbVcetne->setChecked(true);
    contentLayout()->addWidget(cbVcetne);
}

TFormMagic2::~TFormMagic2() = default;

bool TFormMagic2::LoadWizardSections()
{
    nxg->setRowCount(0);
    m_headerLines.clear();
    loadSystemText(SystemParagraphName(2));
    m_lines = systemLines();
    updateReplaceButton();
    for (const WizardSection &section : DescriptionSections(plainLines(m_lines))) {
        const int row = nxg->rowCount();
        nxg->insertRow(row);
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        nxg->setItem(row, ColCheck, check);
        auto *title = new QTableWidgetItem(section.title);
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        nxg->setItem(row, ColText, title);
        nxg->setItem(row, ColLine, new QTableWidgetItem(QString::number(section.headerLine)));
        // Entry n belongs to grid row n; wizardLines relies on the two staying in step.
        m_headerLines << section.headerLine;
    }
    if (nxg->rowCount() == 0)
        return false;
    nxg->setCurrentCell(0, ColText);
    return true;
}

QStringList TFormMagic2::wizardLines(bool pageHasLines)
{
    WizardAppender out(pageHasLines);
    for (int row = 0; row < m_headerLines.size(); ++row) {
        if (!isTicked(*nxg, row, ColCheck))
            continue;
        out.startBlock();
        // The bold mark stands on both sides, so the style ends with the title and does not run
        // into the preset text.
        out.append(Bold + nxg->item(row, ColText)->text() + Bold);
        if (cbVcetne->isChecked()) {
            // A section ends at the next header, the last one at the end of the text: headers at
            // 0, 5 and 9 in 12 lines give the ends 5, 9 and 12.
            const int end = row + 1 < m_headerLines.size() ? m_headerLines[row + 1] : int(m_lines.size());
            out.append(SectionLines(m_lines, m_headerLines[row], end));
        }
    }
    return out.lines();
}
