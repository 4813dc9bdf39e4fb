#pragma once
// The front panel keys (register 0x0008: write the key code as hexadecimal, 0x80 added for a press
// held two seconds or more; read gives the last code). What each key does to the display:
//   ZERO, TARE, G/N   zero, tare (held: clear the tare), gross/net; "Error" when the weighing refuses
//   PRINT             "Print" with the print annunciator (held: "totAL", a total ticket)
//   FUNC              the time for a moment (held: the date)
//   SETUP             held: the setup menu's top-level names, stepped with the arrows, left with ESC
//                     or with ENT on "End"; a short press shows "HoLd"
//   0-9 and "."       an ID entry shown as typed; CLR takes back a character, ESC drops the entry,
//                     ENT keeps it ("donE")

#include <QStringList>

#include "sim/simmodule.h"

class SimKeys : public SimModule
{
public:
    using SimModule::SimModule;

    static constexpr int kKeyRegister = 0x0008;
    static constexpr quint32 kLongPress = 0x80;
    enum Code : int {
        Zero = 11,
        Tare = 12,
        GrossNet = 13,
        Print = 14,
        Function = 15,
        Setup = 16,
        Point = 17,
        Clear = 18,
        Up = 19,
        Down = 20,
        Escape = 21,
        Enter = 22,
    };
    static constexpr qint64 kMessageMs = 1500;

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void Restart() override;

    // Presses a key as the panel would (code 0..22, kLongPress added for a held key).
    void Press(int code, bool longPress);
    QString Entry() const { return m_entry; }
    QString LastEntry() const { return m_lastEntry; }
    // The setup menu's top-level names, then "End".
    QStringList MenuNames() const;

private:
    enum class Mode { Weighing, Entry, Menu };

    void PressInWeighing(int code, bool longPress);
    void RecordPrintedWeighing();
    void PressInEntry(int code);
    void PressInMenu(int code);
    void Show(const QString& text) const;
    void SetMode(Mode mode);
    int EntryCapacity() const;

    Mode m_mode = Mode::Weighing;
    QString m_entry;
    QString m_lastEntry;
    int m_menuIndex = 0;
    quint32 m_lastCode = 0;
};
