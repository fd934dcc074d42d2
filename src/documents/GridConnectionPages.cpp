/*
 * Registers a factory for each of the three form windows, then the painters of their printouts.
 */
#include "documents/GridConnectionPages.h"

#include "core/PageFactory.h"
#include "documents/FormPripoj.h"
#include "documents/FormPripojC.h"
#include "documents/FormPripojG.h"
#include "print/painters/GridConnectionPainters.h"

using namespace Qt::StringLiterals;

namespace {

// Each call of the returned function builds a new form owned by its caller; the PageWindow
// argument is ignored.
template<typename Form> PageCreator creator()
{
    return [](const PageWindow &) -> std::unique_ptr<QWidget> { return std::make_unique<Form>(); };
}

} // namespace

void RegisterGridConnectionPages()
{
    RegisterPageWindow(u"TFormPripoj"_s, creator<TFormPripoj>());
    RegisterPageWindow(u"TFormPripojC"_s, creator<TFormPripojC>());
    RegisterPageWindow(u"TFormPripojG"_s, creator<TFormPripojG>());
    RegisterGridConnectionPainters();
}
