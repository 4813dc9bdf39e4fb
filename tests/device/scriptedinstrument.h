#pragma once
// A tiny scripted instrument for the device model's edge cases that a well-behaved instrument never
// shows (broken child lists, unreadable option texts, menus that list themselves): each expected
// request line gets a fixed reply line; any other request gets no reply at all.
// Request lines are restated here as they travel: "20", command, register, ":", data.

#include <map>

#include <QString>
#include <QStringList>

#include "device/device.h"

class ScriptedInstrument
{
public:
    QStringList requests; // every request line, in order

    // A plain reply to command `cmd` on register `reg` with request data `data`.
    void On(const char* cmd, const char* reg, const QString& data, const QString& replyData)
    {
        m_replies[Line("20", cmd, reg, data)] = Line("00", cmd, reg, replyData);
    }
    // An error reply (address byte 0x40) with the error bits `bits` as its data.
    void OnError(const char* cmd, const char* reg, const QString& data, const char* bits)
    {
        m_replies[Line("20", cmd, reg, data)] = Line("40", cmd, reg, QString::fromLatin1(bits));
    }
    // A value item of instance 0000: its header, permission, raw and formatted value.
    void Item(const char* reg, const char* type, const QString& name, const char* permission, const QString& raw,
              const QString& formatted)
    {
        On("15", reg, "0000", QString::fromLatin1(type) + "00" + name);
        On("0F", reg, "", QString::fromLatin1(permission));
        On("11", reg, "", raw);
        On("05", reg, "", formatted);
    }
    void Menu(const char* reg, const QString& name, const QString& childList)
    {
        On("15", reg, "0000", "0800" + name);
        On("14", reg, "0000", childList);
    }
    void AcceptSessionTouch() { On("12", "00EF", "FF", "FF"); }

    void Attach(TDevice& device)
    {
        device.SetOnExchange([this](const QString& line) {
            requests << line;
            const auto it = m_replies.find(line);
            return it == m_replies.end() ? QString() : it->second;
        });
    }
    // Requests whose command (characters 3-4) is one of `commands`.
    int Count(const QStringList& commands) const
    {
        int n = 0;
        for (const QString& r : requests)
            n += commands.contains(r.mid(2, 2)) ? 1 : 0;
        return n;
    }

private:
    static QString Line(const char* address, const char* cmd, const char* reg, const QString& data)
    {
        return QString::fromLatin1(address) + cmd + reg + ':' + data;
    }

    std::map<QString, QString> m_replies;
};
