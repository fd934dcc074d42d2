#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ClientDataSet;

// The hidden reader of the older program's Paradox tables: the table named by the descriptors in
// `lb` is read into the helper table `cds`, one text field "f" + NN per descriptor, one record per
// record of the table, every text converted from the Kamenický code page. Never shown.
//
// A descriptor is "NN WW name": the field number NN (characters 1 and 2), the width WW
// (characters 4 and 5) and, from character 7, the field's name as the table holds it.
class TFormParadox : public QObject
{
    Q_OBJECT

public:
    explicit TFormParadox(QObject *parent = nullptr);

    // False when the file does not exist (the descriptors are then cleared) or cannot be read
    // (the reader's error has been reported); otherwise the helper table holds the whole table.
    bool ReadParadoxTable(const QString &path);
    // Clears the descriptors and empties and closes the helper table.
    void CloseParadoxTable();
    // The field of the helper table's current record: its text, empty when null; as an integer,
    // 0 when null or not a whole number.
    QString ParadoxFieldText(const QString &fieldName);
    qint64 ParadoxFieldInt(const QString &fieldName);

    // The descriptors of the next read, in order.
    QStringList lb;
    // The helper table.
    ClientDataSet *cds = nullptr;

    // Where the reader's errors and problems go, as one text per read: a message box unless an
    // import collects them in its own list.
    std::function<void(const QString &)> ErrorHandler;

private:
    QString smiParsedValue(const QByteArray &bytes) const;
    void smiErrorEvent(const QString &text);
};
