/*
 * Offers the sections of a system text and the documents listed under its last section, and turns
 * the ticked rows into lines for the page. LoadWizardSections must run first: it fills the grid
 * and sets m_lines and m_sectionRows, by which wizardLines later tells section rows from document
 * rows. Row 0 is a heading, the rows up to m_sectionRows - 2 are sections, row m_sectionRows - 1
 * is the documents' title, and the documents follow. For a document, the tick and the count box
 * drive each other through two handlers.
 */
#include "editor/FormMagic1.h"

#include "core/ReportText.h"
#include "editor/TextWizards.h"
#include "platform/SpinEdit.h"

#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormMagic1::TFormMagic1(StyledMemo &pageText, const JobContext &job, qint64 typTessora, QWidget *parent)
    : TextWizardWindow(u"FormMagic1"_s, pageText, job, parent), m_typTessora(typTessora)
{
    nxg = makeGrid(u"nxg"_s, 4, this);
    nxg->setColumnWidth(ColCheck, 22);
    nxg->setColumnWidth(ColText, 264);
    nxg->setColumnWidth(ColCount, 60);
    nxg->setColumnHidden(ColLine, true);
    nxg->setMinimumSize(370, 360);
    tickWithSpace(nxg);
    contentLayout()->addWidget(nxg);
    connect(nxg, &QTableWidget::itemChanged, this, &TFormMagic1::nxgItemChanged);
}

TFormMagic1::~TFormMagic1() = default;

void TFormMagic1::addRow(const QString &text, int line, bool checkable, bool bold)
{
    const int row = nxg->rowCount();
    nxg->insertRow(row);
    auto *check = new QTableWidgetItem;
    check->setFlags(checkable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Qt draws a check box only for an item that has a check state, so title rows get none.
    if (checkable)
        check->setCheckState(Qt::Unchecked);
    nxg->setItem(row, ColCheck, check);
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    nxg->setItem(row, ColText, item);
    nxg->setItem(row, ColLine, new QTableWidgetItem(QString::number(line)));
}

void TFormMagic1::addDocumentRow(const QString &text)
{
    addRow(text, -1, true, false);
    const int row = nxg->rowCount() - 1;
    auto *count = new SpinEdit(nxg);
    count->setObjectName(u"nxseCount"_s);
    // Qt shows the special text in place of the minimum, so the minimum has to be 0 for the blank
    // to replace "0 x".
    count->setRange(0, 999);
    count->setSuffix(u" x"_s);
    // A document without a count shows none.
    count->setSpecialValueText(u" "_s);
    nxg->setCellWidget(row, ColCount, count);
    // The captured row stays right because rows are only appended, and dropped all together on a
    // refill.
    connect(count, &QSpinBox::valueChanged, this, [this, row](int value) { countChanged(row, value); });
}

bool TFormMagic1::LoadWizardSections()
{
    nxg->setRowCount(0);
    m_sectionRows = 0;
    loadSystemText(SystemParagraphName(1));
    // The header line numbers kept in ColLine index this copy, so both must come from the same
    // load.
    m_lines = systemLines();
    const QList<WizardSection> sections = ScopeSections(plainLines(m_lines));
    updateReplaceButton();
    if (sections.isEmpty()) {
        m_lines.clear();
        return false;
    }

    // Filling sets check states, which would otherwise reach nxgItemChanged for half-built rows.
    const QSignalBlocker blocker(nxg);
    addRow(u"ÚVODNÍ TEXTY:"_s, -1, false, true);
    for (int i = 0; i < sections.size(); ++i) {
        const WizardSection &section = sections[i];
        // The last section is not offered as a text: its title heads the documents, and its lines
        // become the document rows.
        const bool documentsTitle = i == sections.size() - 1;
        addRow(section.withoutDash ? section.title : u"- "_s + section.title, section.headerLine, !documentsTitle,
            documentsTitle);
    }
    m_sectionRows = nxg->rowCount();
    const QStringList plain = plainLines(m_lines);
    for (int line = sections.last().headerLine + 1; line < plain.size(); ++line) {
        // A blank line of the system text is no document.
        if (!plain[line].trimmed().isEmpty())
            addDocumentRow(plain[line]);
    }

    // With three sections, rows 1 and 2 can be ticked, row 3 is the documents' title and
    // m_sectionRows is 4, so the limit is 2. With two sections only row 1 qualifies, and a
    // periodic job starts with nothing ticked.
    const int preTicked = m_typTessora == 1 ? 2 : 1;
    if (preTicked <= m_sectionRows - 2)
        nxg->item(preTicked, ColCheck)->setCheckState(Qt::Checked);
    if (m_sectionRows < nxg->rowCount())
        nxg->setCurrentCell(m_sectionRows, ColText);
    return true;
}

QSpinBox *TFormMagic1::countBox(int row) const
{
    return qobject_cast<QSpinBox *>(nxg->cellWidget(row, ColCount));
}

void TFormMagic1::nxgItemChanged(QTableWidgetItem *item)
{
    if (item->column() != ColCheck)
        return;
    // Section rows have no count box, so their ticks end here.
    QSpinBox *count = countBox(item->row());
    if (!count)
        return;
    // Ticking at 0 sets 1, which comes back through countChanged with the tick already on. The
    // count is no longer 0 then, so the exchange stops.
    if (item->checkState() == Qt::Checked && count->value() == 0)
        count->setValue(1);
    else if (item->checkState() != Qt::Checked)
        count->setValue(0);
}

void TFormMagic1::countChanged(int row, int count)
{
    setTicked(*nxg, row, ColCheck, count != 0);
}

QStringList TFormMagic1::wizardLines(bool pageHasLines)
{
    WizardAppender out(pageHasLines);
    const auto headerLine = [this](int row) { return nxg->item(row, ColLine)->text().toInt(); };
    for (int row = 1; row <= m_sectionRows - 2; ++row) {
        if (!isTicked(*nxg, row, ColCheck))
            continue;
        out.startBlock();
        // The next row's header ends the section. Row + 1 exists even for the last section, since
        // the documents' title follows it.
        out.append(SectionLines(m_lines, headerLine(row), headerLine(row + 1)));
    }
    QList<WizardDocument> ticked;
    int largestCount = 0;
    for (int row = m_sectionRows; row < nxg->rowCount(); ++row) {
        // Rows from m_sectionRows on were all made by addDocumentRow, so the count box is there.
        const int count = countBox(row)->value();
        largestCount = std::max(largestCount, count);
        if (isTicked(*nxg, row, ColCheck))
            ticked.append({ nxg->item(row, ColText)->text(), count });
    }
    if (!ticked.isEmpty()) {
        out.startBlock();
        out.append(DocumentationLines(ticked, largestCount));
    }
    return out.lines();
}
