#pragma once
// The instrument's legal-for-trade data store: numbered weighing records, oldest to newest, walked
// with a cursor. Records are read with execute (0x10) only:
//   0x8294  the oldest record; it becomes the current one
//   0x8295  the newest record; it becomes the current one
//   0x8291  data: a record number in hex; that record becomes the current one and is answered.
//           A number below the oldest puts the cursor before the oldest (empty answer), so the next
//           read gives the oldest; a number above the newest answers " Unknown Error " and leaves
//           the cursor after the newest.
//   0x8292  the record after the current one; " Unknown Error " after the newest
// A record reads like 17,2024/03/01,09:07:12,    2975,kg,GROSS,       0,kg,TARE,19,p: number, date,
// time, gross and tare right-aligned in eight characters with their unit, an operator ID and "p"
// (printed). The store starts with N generated records (numbers 1..N, one every 7.5 minutes or so
// from 2024-03-01 07:00, content fixed by the seed); Append adds new ones after the newest. Default
// and factory settings never clear it.

#include <QDateTime>
#include <QStringList>

#include "sim/simmodule.h"

class SimDataStore : public SimModule
{
public:
    explicit SimDataStore(SimInstrument& instrument);

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void SaveState(QJsonObject& state) const override;
    void LoadState(const QJsonObject& state) override;

    // Replaces the store by `count` generated records numbered from `firstNumber`.
    void Generate(qint64 count, quint32 firstNumber = 1);
    // A new weighing stored after the newest record; weights as the display shows them.
    quint32 Append(const QDateTime& when, const QString& gross, const QString& tare, const QString& units,
                   int operatorId = 1);

    qint64 Count() const { return m_generated + m_appended.size(); }
    quint32 OldestNumber() const { return m_first; }
    quint32 NewestNumber() const { return static_cast<quint32>(m_first + Count() - 1); }
    // The text of the record at `index` (0 = oldest).
    QString RecordText(qint64 index) const;

private:
    void Answer(qint64 index, Tcommsobj& reply);
    QString GeneratedRecord(qint64 index) const;

    quint64 m_seed = 0;
    quint32 m_first = 1;
    qint64 m_generated = 0;
    QStringList m_appended; // records after the generated ones, number included
    qint64 m_cursor = -1;   // index of the current record; -1 before the oldest
};
