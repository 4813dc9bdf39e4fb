#pragma once
// The three passcode levels and their passcodes.
//   level 0 (date and time, operator): entry register 0x001B, passcode setting 0x00D2
//   level 1 (safe setup):              entry register 0x001A, passcode setting 0x00D1
//   level 2 (full setup):              entry register 0x0019, passcode setting 0x00D0
// Reading an entry register answers " Access Denied " while its level is closed; writing the
// level's passcode (or a higher level's) opens it, a wrong one closes it and the levels above.
// A passcode of 0 leaves its level unguarded. The passcode settings are also items of the settings
// menu: this module answers their reads and writes, the menu module their descriptions.

#include <array>

#include "sim/simmodule.h"

class SimAccess : public SimModule
{
public:
    explicit SimAccess(SimInstrument& instrument);

    static constexpr std::array<quint32, 3> kDefaultPasscodes{0, 1111, 1234}; // by level
    static constexpr quint32 kMaxPasscode = 999999;                           // six typed digits

    static int EntryRegister(int level) { return 0x001B - level; }
    static int PasscodeRegister(int level) { return 0x00D2 - level; }

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void RestoreDefaults(bool factory) override;
    void SaveState(QJsonObject& state) const override;
    void LoadState(const QJsonObject& state) override;

    quint32 Passcode(int level) const { return m_passcodes.at(level); }
    void SetPasscode(int level, quint32 passcode);

private:
    void HandleEntry(int level, const Tcommsobj& request, Tcommsobj& reply);
    void HandlePasscodeSetting(int level, const Tcommsobj& request, Tcommsobj& reply);
    bool Accepts(int level, quint32 passcode) const;
    void PublishGuards();

    std::array<quint32, 3> m_passcodes = kDefaultPasscodes;
};
