/*
 * Turns the open job's report into numbered rows cut into pages, and answers lookups of rows,
 * fields and page bounds. A build function registered beforehand yields the stream; the form takes
 * it over, paginates it, then looks up the page to open at. Lookups outside the stream or page
 * table give an empty row or 0 instead of failing.
 */
#include "print/FormTiskD.h"

#include "core/PageNavigation.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView FieldEnd = u"\r\n";

} // namespace

// ---- StreamRow ----------------------------------------------------------------------------------

QChar StreamRow::suffixAt(int i) const
{
    const QStringView s = suffix();
    return i >= 0 && i < s.size() ? s.at(i) : QChar();
}

QStringList StreamRow::fields() const
{
    QStringList parts = text.split(FieldEnd.toString());
    // Only one trailing empty piece goes, so an empty last field survives; an empty text still
    // gives one empty field.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

QString StreamRow::field(int n) const
{
    if (n < 1)
        return {};
    // Walks the text instead of splitting it: the painter asks for every field of every row on
    // each repaint.
    qsizetype start = 0;
    // For field 2 of "a\r\nb\r\n", one pass moves start to 3 and the result is "b"; field 3 starts
    // at the text's end and comes out empty.
    for (int i = 1; i < n; ++i) {
        const qsizetype end = text.indexOf(FieldEnd, start);
        if (end < 0)
            return {};
        start = end + FieldEnd.size();
    }
    const qsizetype end = text.indexOf(FieldEnd, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// ---- PrintPageTable -----------------------------------------------------------------------------

int PrintPageTable::FirstRow(int page) const
{
    const int i = page - 2;
    return i >= 0 && i < int(m_pages.size()) ? m_pages[size_t(i)].firstRow : 0;
}

int PrintPageTable::LastRow(int page) const
{
    const int i = page - 2;
    return i >= 0 && i < int(m_pages.size()) ? m_pages[size_t(i)].lastRow : 0;
}

void PrintPageTable::clear()
{
    m_pages.clear();
    m_startPage = 1;
}

// ---- The build of the open job -----------------------------------------------------------------

namespace {

PrintStreamBuild &registeredBuild()
{
    // Constructed on first use, so registering works even during static initialisation.
    static PrintStreamBuild build;
    return build;
}

} // namespace

void RegisterPrintStreamBuild(PrintStreamBuild build)
{
    registeredBuild() = std::move(build);
}

// ---- TFormTiskD ---------------------------------------------------------------------------------

TFormTiskD::TFormTiskD(QObject *parent) : QObject(parent)
{
    setObjectName(u"FormTiskD"_s);
}

void TFormTiskD::BuildPrintStream(int subMode)
{
    QStringList history;
    if (const PageNavigator *navigator = PageNavigator::current())
        history = navigator->lbHistorie;
    const PrintStreamBuild &build = registeredBuild();
    TakePrintStream(build ? build(subMode) : PrintStream(), subMode, history);
}

void TFormTiskD::TakePrintStream(PrintStream stream, int subMode, const QStringList &pageHistory)
{
    m_stream = std::move(stream);
    // Pagination resets the start page to 1, so the search must follow it; both read the stream
    // stored above.
    PaginatePrintStream(subMode);
    FindStartPage(pageHistory);
}

void TFormTiskD::AddStreamRow(const QString &code, QChar flag, const QString &text)
{
    // The count before the append is the new row's index. The page table stays unchanged until the
    // next pagination.
    m_stream.rows.push_back({ RowCount(), code, flag, text });
}

void TFormTiskD::PaginatePrintStream(int subMode)
{
    // Sub-mode 1 means defects for other job types, so the type must be tested too.
    const bool boardPerPage = m_stream.jobType == u"E"_s && subMode == ReportSubMode::Switchboards;
    ::PaginatePrintStream(m_stream.rows, boardPerPage, m_pages);
}

void TFormTiskD::FindStartPage(const QStringList &pageHistory)
{
    m_pages.setStartPage(::FindStartPage(m_stream.rows, m_pages, pageHistory));
}

const StreamRow &TFormTiskD::Row(int r) const
{
    // Static because the caller gets a reference that must outlive this call.
    static const StreamRow empty;
    return r >= 0 && r < RowCount() ? m_stream.rows[size_t(r)] : empty;
}
