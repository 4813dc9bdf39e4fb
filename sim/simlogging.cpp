/*
 * Serves the weight, status and I/O registers, and the sample request 0x004E, from one table in
 * which each register is read as a function of the clock. Every value comes from the instrument's
 * load cell module, and the status adds the calibration module's bits when that module is present.
 * The sample list in m_sampleRegisters persists between requests. It is replaced only by a write
 * in which every entry is valid.
 */
#include "sim/simlogging.h"

#include <algorithm>

#include "sim/simcalibration.h"
#include "sim/siminstrument.h"
#include "sim/simloadcell.h"

namespace {

constexpr int kSampleRegister = 0x004E;
constexpr int kShownWeightRegister = 0x0025;
constexpr int kGrossRegister = 0x0022;
constexpr int kTareRegister = 0x0024;

namespace StatusBit {
constexpr quint32 OverOrUnderload = 0x0100;
constexpr quint32 Net = 0x0200;
constexpr quint32 Zero = 0x0400;
constexpr quint32 CentreOfZero = 0x0800;
constexpr quint32 Motion = 0x1000;
} // namespace StatusBit

// The bits of the signed value are kept, so -3 becomes FFFFFFFD and reads back as -3 when cast to
// qint32.
quint32 Signed(qint32 value)
{
    return static_cast<quint32>(value);
}

} // namespace

SimLogging::SimLogging(SimInstrument& instrument) : SimModule(instrument) {}

SimLoadCell& SimLogging::LoadCell() const
{
    return *m_instrument.Module<SimLoadCell>();
}

const std::vector<SimLogging::Value>& SimLogging::Values()
{
    // The table is built once and shared by every instance. Each entry reads its register at a
    // given time, so both Handle and Sample use it.
    static const std::vector<Value> values{
        {0x0020, [](const SimLogging&, qint64 ms) { return static_cast<quint32>(SimLoadCell::SampleIndex(ms)); }},
        {0x0021, [](const SimLogging& l, qint64 ms) { return l.Status(ms); }},
        {kGrossRegister, [](const SimLogging& l, qint64 ms) { return Signed(l.LoadCell().WeighingAt(ms).gross); }},
        {0x0023, [](const SimLogging& l, qint64 ms) { return Signed(l.LoadCell().SignalTenThousandths(ms)); }},
        {kTareRegister, [](const SimLogging& l, qint64 ms) { return Signed(l.LoadCell().WeighingAt(ms).tare); }},
        {kShownWeightRegister,
         [](const SimLogging& l, qint64 ms) { return Signed(l.LoadCell().WeighingAt(ms).shown); }},
        {0x0051, [](const SimLogging& l, qint64 ms) { return l.InputsOutputs(ms); }},
    };
    return values;
}

const SimLogging::Value* SimLogging::FindValue(int reg) const
{
    const auto& values = Values();
    const auto it = std::find_if(values.begin(), values.end(), [reg](const Value& v) { return v.reg == reg; });
    return it == values.end() ? nullptr : &*it;
}

bool SimLogging::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Register == kSampleRegister) {
        HandleSampleRequest(request, reply);
        return true;
    }
    // The signal register belongs to the load cell; it is listed here only as a sample value.
    const Value* value = request.Register == 0x0023 ? nullptr : FindValue(request.Register);
    if (!value)
        return false;
    const qint64 now = m_instrument.NowMs();
    const bool weight = request.Register == kShownWeightRegister || request.Register == kGrossRegister ||
                        request.Register == kTareRegister;
    if (request.Command == SimCommand::Read) {
        // Weights give eight hex digits, the signed 32-bit value; the other registers give four.
        reply.DataText = SimInstrument::Hex(value->read(*this, now), weight ? 8 : 4);
    } else if (request.Command == SimCommand::ReadFormatted && request.Register == kShownWeightRegister) {
        reply.DataText = LoadCell().FormattedWeight();
    } else if (request.Command == SimCommand::ReadFormatted && weight) {
        // The cast undoes Signed, so a negative gross or tare is formatted with its sign. There is
        // no net marker, just a blank after the unit as set; other registers are formatted as an
        // unsigned decimal.
        const qint32 units = static_cast<qint32>(value->read(*this, now));
        reply.DataText = LoadCell().FormatDisplayUnits(units).rightJustified(8) + LoadCell().Setup().units + u' ';
    } else if (request.Command == SimCommand::ReadFormatted) {
        reply.DataText = QString::number(value->read(*this, now));
    } else {
        // The request is refused but still returns true, so no other module answers the register.
        SimInstrument::SetError(reply, SimError::IllegalOperation);
    }
    return true;
}

void SimLogging::HandleSampleRequest(const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Command == SimCommand::Write) {
        const QString data = request.DataText.trimmed();
        // A write needs one to eight groups of four hex digits after trimming, such as "00220025"
        // for gross and shown weight. A group that fails to parse is a bad parameter, and a
        // register outside the table is an illegal value.
        if (data.isEmpty() || data.size() % 4 != 0 || data.size() / 4 > kMaxSampleRegisters) {
            SimInstrument::SetError(reply, SimError::BadParameter);
            return;
        }
        std::vector<int> registers;
        for (int i = 0; i < data.size(); i += 4) {
            bool ok = false;
            const int reg = data.mid(i, 4).toInt(&ok, 16);
            if (!ok) {
                SimInstrument::SetError(reply, SimError::BadParameter);
                return;
            }
            if (!FindValue(reg)) {
                SimInstrument::SetError(reply, SimError::IllegalValue);
                return;
            }
            registers.push_back(reg);
        }
        // The list is assigned only after every group has passed, so a refused write keeps the old
        // list. Both a write and a read answer with the current list.
        m_sampleRegisters = registers;
    } else if (request.Command != SimCommand::Read) {
        SimInstrument::SetError(reply, SimError::IllegalOperation);
        return;
    }
    reply.DataText = Sample(m_sampleRegisters, m_instrument.NowMs());
}

QString SimLogging::Sample(const std::vector<int>& registers, qint64 ms) const
{
    // Every value of one answer belongs to the same sample, taken at its own moment of the clock.
    const qint64 sampleMs = SimLoadCell::SampleTimeMs(SimLoadCell::SampleIndex(ms));
    QString text;
    for (const int reg : registers) {
        const Value* value = FindValue(reg);
        text += SimInstrument::Hex(value ? value->read(*this, sampleMs) : 0, 8);
    }
    return text;
}

quint32 SimLogging::Status(qint64 ms) const
{
    const SimWeighing w = LoadCell().WeighingAt(ms);
    quint32 status = 0;
    if (w.overload || w.underload)
        status |= StatusBit::OverOrUnderload;
    if (w.netMode)
        status |= StatusBit::Net;
    if (w.zero)
        status |= StatusBit::Zero;
    if (w.centreOfZero)
        status |= StatusBit::CentreOfZero;
    if (w.motion)
        status |= StatusBit::Motion;
    // The calibration module's bits, when that module exists, are ORed in with the weighing's.
    if (const SimCalibration* calibration = m_instrument.Module<SimCalibration>())
        status |= calibration->StatusBits();
    return status;
}

quint32 SimLogging::InputsOutputs(qint64 ms) const
{
    const SimLoadCell& cell = LoadCell();
    const SimWeighing w = cell.WeighingAt(ms);
    const qint64 capacity = cell.Setup().capacity;
    quint32 outputs = 0;
    // The 64-bit products compare with the capacity without dividing: at capacity 30000, a shown
    // 3001 sets OUT1 and 15001 sets OUT2. The shown weight is used, so in net mode the net counts.
    if (w.shown * 10LL > capacity)
        outputs |= 0x01;
    if (w.shown * 2LL > capacity)
        outputs |= 0x02;
    if (w.motion)
        outputs |= 0x04;
    if (w.centreOfZero)
        outputs |= 0x08;
    // The inputs fill bits 0-7 and the outputs bits 8-15.
    return m_inputs | (outputs << 8);
}
