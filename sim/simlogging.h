#pragma once
// The weight and status registers and the logging sample request.
//
//   0x0020 read  sample counter: the number of 1/60 s samples since the instrument started
//   0x0021 read  status: 0x2000 calibration busy, bits 0-3 the calibration result code,
//                0x1000 motion, 0x0800 centre of zero, 0x0400 zero, 0x0200 net, 0x0100 over/underload
//   0x0022 read  gross weight          0x0024 read  tare weight
//   0x0025 read  the weight shown (net in net mode), signed, in units of the last displayed digit;
//                formatted read (0x05): the weight as displayed, e.g. "  1234.5kg " ("N" last for net)
//   0x0051 read  digital inputs (bits 0-7) and outputs (bits 8-15)
//   0x004E write a list of up to eight register numbers (four hex digits each); the answer holds their
//                values as of the latest sample, eight hex digits each. A read answers for the last list.
// Outputs: OUT1 on above 10 % of capacity, OUT2 above 50 %, OUT3 while the weight moves, OUT4 at
// centre of zero. Inputs are whatever SetInputs last gave (all off at start).

#include <functional>
#include <vector>

#include "sim/simmodule.h"

class SimLoadCell;

class SimLogging : public SimModule
{
public:
    static constexpr int kMaxSampleRegisters = 8;

    explicit SimLogging(SimInstrument& instrument);

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;

    quint32 Status(qint64 ms) const;
    quint32 InputsOutputs(qint64 ms) const;
    void SetInputs(quint8 inputs) { m_inputs = inputs; }
    // The answer to a sample request for `registers`, as of the sample that `ms` falls in.
    QString Sample(const std::vector<int>& registers, qint64 ms) const;

private:
    struct Value
    {
        int reg;
        std::function<quint32(const SimLogging&, qint64 ms)> read;
    };
    static const std::vector<Value>& Values();
    const Value* FindValue(int reg) const;
    SimLoadCell& LoadCell() const;
    void HandleSampleRequest(const Tcommsobj& request, Tcommsobj& reply);

    quint8 m_inputs = 0;
    std::vector<int> m_sampleRegisters{0x0020, 0x0025, 0x0021, 0x0051};
};
