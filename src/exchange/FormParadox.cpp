/*
 * Reads one table of the older program into a helper data set and hands out its values as text or
 * integers. A caller fills `lb`, calls ReadParadoxTable, moves through `cds` itself and ends with
 * CloseParadoxTable, which clears `lb` so that the next read starts without old descriptors. Field
 * text is converted by smiParsedValue as it comes in, and errors leave through smiErrorEvent.
 */
#include "exchange/FormParadox.h"

#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/ParadoxTable.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TFormParadox::TFormParadox(QObject *parent) : QObject(parent)
{
    setObjectName(u"FormParadox"_s);
    cds = new ClientDataSet(this);
    cds->setObjectName(u"cds"_s);
}

bool TFormParadox::ReadParadoxTable(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        lb.clear();
        return false;
    }
    if (lb.isEmpty())
        return false; // no field to read into
    cds->Close();
    cds->setFieldDefs({});
    QList<ParadoxMapping> mappings;
    for (const QString &descriptor : std::as_const(lb)) {
        // "07 30 Nazev" gives field f07, width 30 and source name "Nazev"; a width that is not a
        // number becomes 0 and is raised to 1.
        const QString field = u"f"_s + descriptor.left(2);
        cds->addFieldDef(field, FieldType::Text, std::max(1, descriptor.mid(3, 2).toInt()));
        mappings.append({ field, descriptor.mid(6) });
    }
    cds->CreateDataSet();
    const ParadoxImportResult result
        = ImportParadoxTable(path, mappings, *cds, [this](const QByteArray &bytes) { return smiParsedValue(bytes); });
    QStringList messages = result.problems;
    if (!result.readable)
        messages.prepend(result.error);
    // A readable table may still have problems: they are reported and the result stays true.
    if (!messages.isEmpty())
        smiErrorEvent(messages.join(u'\n'));
    cds->First();
    return result.readable;
}

void TFormParadox::CloseParadoxTable()
{
    lb.clear();
    if (cds->active())
        cds->EmptyDataSet();
    cds->Close();
}

QString TFormParadox::ParadoxFieldText(const QString &fieldName)
{
    if (!cds->active() || cds->IsEmpty())
        return {};
    return cds->FieldByName(fieldName).asString();
}

qint64 TFormParadox::ParadoxFieldInt(const QString &fieldName)
{
    bool ok = false;
    const qint64 value = ParadoxFieldText(fieldName).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QString TFormParadox::smiParsedValue(const QByteArray &bytes) const
{
    return KamenickyToCp1250(bytes);
}

void TFormParadox::smiErrorEvent(const QString &text)
{
    if (ErrorHandler)
        ErrorHandler(text);
    else
        ShowMessageBox(text, mkError, mbOK);
}
