#pragma once
// The Test page's decoded traffic: each message that went or came, as the characters it was made
// of, read back into its fields with the register message class, its CRC checked, the menu item's
// name put beside its register and, for a reply, the time since its request. The texts of a row's
// cells are made here too, for the view and for the saved capture alike.

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include <QString>

#include "link/comms.h"

enum class TTrafficDirection { Sent, Received };
enum class TCrcCheck { None, Right, Wrong }; // None: a plain message, without CRC

struct TTrafficRow
{
    qint64 serial = 0; // counts the rows of a capture, from 0
    qint64 timeUs = 0; // when its last byte went or came: microseconds since the epoch
    TTrafficDirection direction = TTrafficDirection::Sent;
    QString raw;         // the characters as they went or came
    bool parsed = false; // false: not a register message, shown raw
    Tcommsobj message;   // its fields, when parsed
    TCrcCheck crc = TCrcCheck::None;
    QString expectedCrc;     // the CRC its text has, when the one it carried is wrong
    QString itemName;        // the menu item of its register, when the open session's menu knows it
    qint64 roundTripUs = -1; // a reply: the time since its request; -1 for none
};

enum class TTrafficColumn {
    Time,
    Direction,
    Unit,
    Command,
    Register,
    Item,
    Data,
    Decimal,
    Crc,
    Error,
    RoundTrip,
    Raw,
    Count
};
inline constexpr int kTrafficColumns = static_cast<int>(TTrafficColumn::Count);

// The words of the cells that are not codes or the instrument's own texts: English by default,
// in the user's language in the view.
struct TTrafficWords
{
    std::array<QString, kTrafficColumns> titles{"Time", "Dir", "Unit",  "Command", "Register",       "Item",
                                                "Data", "Decimal", "CRC", "Error", "Round trip (ms)", "Raw"};
    QString read = "read";
    QString write = "write";
    QString execute = "execute";
    QString readFormatted = "read formatted";
    QString menu = "menu %1";       // the menu requests, by their code
    QString command = "command %1"; // any other command code
    QString crcRight = "right";
    QString crcWrong = "wrong, expected %1";
    QString notParsed = "not a message";
};

// The text of one cell. Time in local time as hh:mm:ss.zzz; direction TX or RX; the unit address
// with R, E and 7 for the request, error and seventh flag bits; the data in decimal when it is a
// number of up to eight hexadecimal digits; the round trip in milliseconds.
QString TrafficCell(const TTrafficRow& row, TTrafficColumn column, const TTrafficWords& words);

// Whether the row's register, item name, data or raw characters contain `filter` (any case).
bool TrafficRowMatches(const TTrafficRow& row, const QString& filter);

class TTrafficDecoder
{
public:
    using Clock = std::function<qint64()>;                 // microseconds since the epoch
    using ItemName = std::function<QString(int reg)>;      // empty when no menu item has the register
    static qint64 SystemClockUs();

    explicit TTrafficDecoder(Clock clock = SystemClockUs, ItemName itemName = {});
    void SetItemName(ItemName itemName) { m_itemName = std::move(itemName); }

    // A row for `raw`, stamped now. A request sent is remembered by its register until a reply
    // for that register comes, which gets the time between them.
    TTrafficRow Decode(const QString& raw, TTrafficDirection direction);
    // Requests sent before are no longer waited for (the link closed, the view was cleared).
    void ForgetRequests() { m_requestTimes.clear(); }

private:
    Clock m_clock;
    ItemName m_itemName;
    std::unordered_map<int, qint64> m_requestTimes; // register -> when its request went
};
