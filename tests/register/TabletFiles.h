/*
 * Builds the bytes of a tablet export in memory. Each section function returns a list of lines,
 * already encoded and without line ends; file() joins those lists in the order given and adds the
 * line ends. Encoding is done line by line because one file mixes two encodings, so any text put
 * into a list by hand must go through cp() or utf8() first.
 */
#pragma once

// Tablet export files as the tablet application writes them: name lines in UTF-8, every other
// line in Windows-1250, lines ended by CR LF.

#include "platform/CodePages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tablet {

using Lines = QList<QByteArray>;

inline QByteArray cp(const QString &text)
{
    return EncodeCp1250(text);
}

inline QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

inline Lines technician(const QString &name)
{
    return { "[RTv1]", cp(name), "" };
}

inline Lines job(const QString &owner, const QString &operatorName, const QString &instrument, const QString &serial,
    const QString &calibration)
{
    // Values carry no labels, only a position: the two empty lines keep the owner fourth after the
    // tag.
    return { "[Av1]", utf8(QStringLiteral("Zakázka z tabletu")), "", "", cp(owner), cp(operatorName), cp(instrument),
        cp(serial), cp(calibration) };
}

inline Lines room(const QString &name, const QString &sort)
{
    return { "[Mv1]", utf8(name), cp(sort) };
}

// One "[Sv1]" section with its "[mv1]"; the values as the file holds them.
struct Item
{
    QString name = QStringLiteral("vrtačka");
    QString key = QStringLiteral("240315093000123");
    QString inventory = QStringLiteral("INV-1");
    QString serial = QStringLiteral("VC-1");
    QString type = QStringLiteral("GSR 12");
    QString year = QStringLiteral("2019");
    QString voltage = QStringLiteral("230 V");
    QString power = QStringLiteral("300");
    QString current = QStringLiteral("1,5");
    QString maker = QStringLiteral("Bosch");
    QString protection = QStringLiteral("I");
    QString group = QStringLiteral("A");
    QString kind = QStringLiteral("přenosný");
    QString supply = QStringLiteral("pev");
    QString crossSection = QStringLiteral("0,75");
    QString length = QStringLiteral("2");
    QStringList beforeMeasurement; // lines between the item and its "[mv1]"
    QString state = QStringLiteral("t");
    QString protectiveResistance = QStringLiteral("0,12");
    QString insulation = QStringLiteral("250");
    // Empty by default but still written as a blank line, so the found text stays in its place.
    QString m1;
    QString m2;
    QString found = QStringLiteral("bez závad");
};

inline Lines item(const Item &i)
{
    Lines lines = { "[Sv1]", utf8(i.name), cp(i.key), "" };
    // The order here is the order in the file; an empty value still takes up a line.
    for (const QString &value : { i.inventory, i.serial, i.type, i.year, i.voltage, i.power, i.current, i.maker,
             i.protection, i.group, i.kind, i.supply, i.crossSection, i.length })
        lines << cp(value);
    for (const QString &line : i.beforeMeasurement)
        lines << cp(line);
    lines << "[mv1]"
          << "" << cp(i.state);
    for (const QString &value : { i.protectiveResistance, i.insulation, i.m1, i.m2, i.found })
        lines << cp(value);
    return lines;
}

// The header, the sections and "[konec]".
inline QByteArray file(const QList<Lines> &sections, bool closed = true)
{
    Lines all = { "[xwt-tab-exp:s-1]" };
    for (const Lines &section : sections)
        all << section;
    // Without the end line the file stops after its last section, still with a final CR LF.
    if (closed)
        all << "[konec]";
    // join() puts CR LF only between lines, so the last one gets its own.
    return all.join("\r\n") + "\r\n";
}

} // namespace tablet
