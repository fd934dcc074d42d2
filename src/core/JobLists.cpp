/*
 * Describes the columns of two tables to their data sets as name, type and text width, the width
 * being 0 for types other than text. The tables meet in CisloOdberatele, self-numbering among the
 * customers and a plain integer in a job.
 */
#include "core/JobLists.h"

#include "platform/ClientDataSet.h"

using namespace Qt::StringLiterals;

// Job export looks up Firma and FirmaPoznamka by these exact names, so renaming one here means
// changing it there.
void DefineCustomerFields(ClientDataSet &customers)
{
    customers.setFieldDefs({
        {u"CisloOdberatele"_s, FieldType::AutoInc, 0},
        {u"Sort"_s, FieldType::Text, 15},
        {u"Firma"_s, FieldType::Text, 30},
        {u"FirmaPoznamka"_s, FieldType::Text, 30},
        {u"Jmeno"_s, FieldType::Text, 30},
        {u"Ulice"_s, FieldType::Text, 30},
        {u"Mesto"_s, FieldType::Text, 30},
        {u"PSC"_s, FieldType::Text, 6},
        {u"ICO"_s, FieldType::Text, 12},
        {u"DIC"_s, FieldType::Text, 20},
        {u"Banka"_s, FieldType::Text, 25},
        {u"cUctu"_s, FieldType::Text, 20},
        {u"TelPevny"_s, FieldType::Text, 20},
        {u"TelMobil"_s, FieldType::Text, 20},
        {u"Fax"_s, FieldType::Text, 20},
        {u"EMail"_s, FieldType::Text, 40},
        {u"PocetAkci"_s, FieldType::Integer, 0},
        {u"PosledniZmena"_s, FieldType::DateTime, 0},
        {u"Poznamka"_s, FieldType::Text, 50},
    });
}

// Job transfer walks this list: export writes one line per field in this order, and import picks
// the conversion by the field's type.
void DefineJobFields(ClientDataSet &jobs)
{
    // Sort needs its 15 characters, as import accepts only a key of exactly 15 digits.
    jobs.setFieldDefs({
        {u"CisloAkce"_s, FieldType::AutoInc, 0},
        {u"Sort"_s, FieldType::Text, 15},
        {u"CisloOdberatele"_s, FieldType::Integer, 0},
        {u"RevizniTechnik"_s, FieldType::Integer, 0},
        {u"NazevAkce"_s, FieldType::Text, 30},
        {u"TypTessora"_s, FieldType::Integer, 0},
        {u"DatVytvoreni"_s, FieldType::DateTime, 0},
        {u"DatEditace"_s, FieldType::DateTime, 0},
        {u"DatPredchoziTessora"_s, FieldType::Date, 0},
        {u"DatVykonanoOd"_s, FieldType::Date, 0},
        {u"DatVykonanoDo"_s, FieldType::Date, 0},
        {u"DatVykonanoRok"_s, FieldType::Integer, 0},
        {u"DatPristiMesic"_s, FieldType::Text, 2},
        {u"DatPristiRok"_s, FieldType::Text, 4},
        {u"TlacitkoCopy"_s, FieldType::Integer, 0},
        {u"Stav"_s, FieldType::Text, 1},
        {u"Serie"_s, FieldType::Integer, 0},
        {u"TypAkce"_s, FieldType::Integer, 0},
    });
}
