#pragma once
// The calibration flow against the simulated instrument on a pseudo-terminal, with short ticks and
// the instrument's clock running twenty times as fast, so a job of seconds takes a few tenths.

#include <QStringList>

#include "calib/calibration.h"
#include "device/sessionfixture.h"
#include "sim/simloadcell.h"

class CalibrationOnSim : public SessionOnSimFixture
{
protected:
    static constexpr int kClockRate = 20;
    static constexpr quint32 kMotionBit = 0x1000; // of the instrument's status (0x0021)

    void SetUp() override
    {
        Connect();
        sim->SetClockRate(kClockRate);
    }

    // The full passcode level, and the calibration values read as a full session reads them.
    void OpenFullLevel()
    {
        prompts.passcodes.push_back("1234");
        ASSERT_TRUE(session.CheckAccess(TAccessLevel::Full));
        device.ReadCalibrationInfo();
        sim->ClearRequests();
    }
    // A full-setup session, as the technician starts one (the calibration as found is read).
    void StartFullSession()
    {
        session.ReadAllSettings = [] { return false; };
        session.StoreReadAllSettings = [](bool) {};
        prompts.readSettings.push_back(TReadSettingsChoice{1, false});
        prompts.passcodes.push_back("1234");
        ASSERT_TRUE(session.StartSession());
        sim->ClearRequests();
    }
    // `kg` on the platform; with `settle`, waits (bounded) until the instrument no longer sees motion.
    void Place(double kg, bool settle = true)
    {
        instrument.Module<SimLoadCell>()->PlaceLoad(static_cast<SimMicroWeight>(kg * kSimMicroPerUnit));
        for (int reads = 0; settle && reads < 200; ++reads) {
            engine.Delay(1);
            if (engine.SendRegisterRequest(0x11, 0x0021, {}, TRequestFlag::WaitForReply) &&
                !(engine.ReplyMessage().DataValue & kMotionBit) && reads > 2)
                return;
        }
        ASSERT_FALSE(settle) << "the platform never settled";
    }
    // The data of the requests of `command` (two hexadecimal digits) to `reg` (four), in order.
    QStringList Sent(const QString& command, const QString& reg) const
    {
        QStringList data;
        for (const QString& text : sim->Requests("20" + command + reg))
            data << text.section(':', 1);
        return data;
    }
    // The commands and registers requested, in order ("110021": a read of 0x0021).
    QStringList Registers() const
    {
        QStringList registers;
        for (const QString& text : sim->Requests())
            registers << text.mid(2, 6);
        return registers;
    }

    TCalibration calibration{engine, device, session, prompts};
};
