#pragma once
// The instrument's real-time clock.
//   0x0150 read: date and time text "DD/MM/YYYY hh:mm:ss"
//   0x0151 seconds, 0x0152 day, 0x0153 month, 0x0154 year, 0x0155 hour, 0x0156 minute:
//          read as hexadecimal, written (date and time level) as hexadecimal
// Writing the minute starts the minute afresh (seconds 0). A month or year change that leaves the
// day past the month's end moves it to the last day; a day past the month's end is out of range.

#include <QDateTime>

#include "sim/simmodule.h"

class SimClock : public SimModule
{
public:
    explicit SimClock(SimInstrument& instrument);

    static constexpr int kText = 0x0150;
    static constexpr int kSecond = 0x0151;
    static constexpr int kDay = 0x0152;
    static constexpr int kMonth = 0x0153;
    static constexpr int kYear = 0x0154;
    static constexpr int kHour = 0x0155;
    static constexpr int kMinute = 0x0156;

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void SaveState(QJsonObject& state) const override;
    void LoadState(const QJsonObject& state) override;

    // The wall-clock time the instrument shows now (a plain date and time, no time zone).
    QDateTime Now() const;
    void SetNow(const QDateTime& wallTime);
    QString Text() const;

private:
    void Write(int reg, const Tcommsobj& request, Tcommsobj& reply);
    static int Field(const QDateTime& t, int reg);

    QDateTime m_base; // the time at instrument clock m_baseMs, kept as UTC to stay free of DST jumps
    qint64 m_baseMs = 0;
};
