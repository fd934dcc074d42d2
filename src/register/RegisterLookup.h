#pragma once

#include "platform/ClientDataSet.h"
#include "register/RegisterTables.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The two lookups of the register window: an item by the inventory number a barcode reader
// types, and an item's description by its serial number in the registers of the other jobs of
// the same kind.

// The inventory number a scanned or typed code stands for: every blank removed, then the leading
// "0" characters ("  000123 " gives "123").
QString BarcodeToInventoryNumber(const QString &input);

// The item files of the other jobs of the register's kind: the files (no folders, no links)
// "2-Spot/2-*.xw" of the type folder without the job's own, oldest job first. Names are ordered
// by the job number they carry as a number, so "2-9.xw" comes before "2-10.xw" whatever their
// digits; names without a number come before all numbered ones, by name.
QStringList OtherJobItemFiles(const RegisterJob &job);

// The fields an item takes from the item found by its serial number, in this order.
const QStringList &SerialNumberCopiedFields();

struct SerialNumberSearch
{
    bool found = false;
    QString file; // where the match was found
    QVariantList values; // of SerialNumberCopiedFields, from the first matching row
    // Czech, one per file that could not be read (damaged, locked, not an item table): skipped.
    QStringList skipped;
};

// Loads the files one at a time into the scratch table, from the last (the newest job) to the
// first, and stops at the first one with a row whose VyrobniCislo is the serial number without
// regard to case. The serial number is compared as plain text; the scratch table is left empty.
SerialNumberSearch FindSerialNumber(ClientDataSet &scratch, const QStringList &files, const QString &serial);
