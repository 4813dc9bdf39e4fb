#pragma once
// A simulated instrument for the weighing registers: its load cell within reach, the clock driven
// by hand, requests worded as the program words them.

#include "sim/simcalibration.h"
#include "sim/simdatastore.h"
#include "sim/simloadcell.h"
#include "sim/simlogging.h"
#include "simrequests.h"

class SimWeighingTest : public ::testing::Test
{
protected:
    explicit SimWeighingTest(quint32 seed = 7, int records = 200) : sim(seed, records) {}

    Tcommsobj Ask(const QString& request) { return ::Ask(sim, request); }
    void Wait(qint64 ms) { ::Wait(sim, ms); }

    SimLoadCell& Cell() { return *sim.Module<SimLoadCell>(); }
    // Puts `units` (kg) on the platform and waits until the swing has died away.
    void PlaceAndSettle(double units)
    {
        Cell().PlaceLoad(static_cast<SimMicroWeight>(units * kSimMicroPerUnit));
        Wait(3000);
    }
    // The shown weight in units of the last digit (0.1 kg with the default setup).
    qint32 ShownWeight() { return static_cast<qint32>(Ask(QStringLiteral("20110025:")).DataValue); }

    SimInstrument sim;
};
