// The product registers and the printer: the string test and ticket preview of register 0x004D and
// the value fields that fill a ticket.

#include <algorithm>

#include "link/texthelpers.h"
#include "sim/simclock.h"
#include "sim/simidentity.h"
#include "sim/siminstrument.h"
#include "sim/simloadcell.h"
#include "sim/simmenu.h"
#include "sim/simticket.h"

namespace {

// Product changes belong to the safe setup level; choosing the product to weigh for to anyone.
constexpr int kProductLevel = 1;
constexpr int kSelectLevel = 0;

} // namespace

void SimMenu::HandleProductCommand(const Tcommsobj& request, Tcommsobj& reply)
{
    const int reg = request.Register;
    if (reg == kProductSelect) {
        if (request.Command == SimCommand::Read) {
            reply.DataText = SimInstrument::Hex(static_cast<quint32>(m_products.SelectedNumber()), 4);
            return;
        }
        if (request.Command != SimCommand::Write)
            return SimInstrument::SetError(reply, SimError::IllegalOperation);
        if (!m_instrument.RequireLevel(kSelectLevel, reply))
            return;
        const std::optional<quint32> number = SimInstrument::HexData(request, reply);
        if (!number)
            return;
        if (const quint32 refused = m_products.SelectNumber(*number))
            return SimInstrument::SetError(reply, refused);
        reply.DataText = request.DataText;
        return;
    }

    if (request.Command != SimCommand::Execute)
        return SimInstrument::SetError(reply, SimError::IllegalOperation);
    if (!m_instrument.RequireLevel(kProductLevel, reply))
        return;
    quint32 refused = 0;
    switch (reg) {
    case kProductAdd:
        refused = m_products.Add(request.DataText);
        break;
    case kProductRename:
        refused = m_products.Rename(request.DataText);
        break;
    case kProductDelete:
        refused = m_products.ArmDelete();
        break;
    case kProductDeleteConfirm:
        refused = m_products.ConfirmDelete();
        break;
    case kProductClear:
        refused = m_products.Clear();
        break;
    case kProductsRestored:
        // The file has written every product; weighing goes on with the first one.
        if (!SimInstrument::HexData(request, reply))
            return;
        refused = m_products.SelectNumber(1);
        break;
    default:
        refused = SimError::IllegalOperation;
        break;
    }
    if (refused)
        return SimInstrument::SetError(reply, refused);
    if (reg != kProductDelete)
        m_instrument.MarkChanged();
    reply.DataText = request.DataText;
}

void SimMenu::RecordWeighing()
{
    SimProduct* product = m_products.SelectedProduct();
    if (!product)
        product = m_products.Find(m_products.List().front().instance);
    if (const SimLoadCell* cell = m_instrument.Module<SimLoadCell>())
        product->totalWeight += cell->Weighing().shown;
    ++product->totalCount;
    m_numbers[SimMenuReg::TicketNumber] += 1; // wraps to 0 past the last number
    m_instrument.MarkChanged();
}

// A write to 0x004D prints the format string it carries, or answers a preview request with the
// fields' present values. Either way the answer is the data of the reply; a printed ticket's lines
// end in CR LF, so its later lines follow the reply line as plain printer output.
void SimMenu::HandleStringTest(const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Command != SimCommand::Write)
        return SimInstrument::SetError(reply, SimError::IllegalOperation);
    const auto field = [this](int group, int code) { return FieldText(group, code); };
    reply.DataText = SimTicket::IsPreview(request.DataText) ? SimTicket::PreviewAnswer(request.DataText, field)
                                                            : SimTicket::Print(request.DataText, field);
}

QString SimMenu::WeightField(qint64 value) const
{
    const QString unit = UnitText();
    const QString number =
        FormatScaled(static_cast<qint32>(std::clamp<qint64>(value, INT32_MIN, INT32_MAX)), DisplayDecimals());
    return unit.isEmpty() ? number : number + u' ' + unit;
}

// Value fields of the ticket language. Codes 0xBF-0xD6 stand alone; codes from 0xD7 belong to a
// group: 0xBE the ticket, 0xB3-0xB6 setpoints 1 to 4. Codes without a meaning print "?".
QString SimMenu::FieldText(int group, int code) const
{
    const SimLoadCell* cell = m_instrument.Module<SimLoadCell>();
    const SimWeighing weighing = cell ? cell->Weighing() : SimWeighing{};
    const SimClock* clock = m_instrument.Module<SimClock>();
    const QDateTime now = clock ? clock->Now() : QDateTime();
    const SimProduct* product = m_products.SelectedProduct();
    if (!product && !m_products.List().empty())
        product = &m_products.List().front();
    const auto productNumber = [&](quint16 reg) {
        const SimMenuItem* item = Item(reg);
        return product && item ? Formatted(*item, product->values.value(reg)) : QString();
    };
    const quint32 ticket = Setting(SimMenuReg::TicketNumber);

    if (group == SimTicket::kNoGroup) {
        switch (code) {
        case 0xBF:
            return WeightField(weighing.gross);
        case 0xC0:
            return WeightField(weighing.net);
        case 0xC5:
            return WeightField(weighing.tare);
        case 0xC6:
            return now.toString(QStringLiteral("dd/MM/yyyy"));
        case 0xC7:
            return now.toString(QStringLiteral("HH:mm"));
        case 0xC8:
            return product ? product->name : QString();
        case 0xC9:
            return QString::number(ticket);
        case 0xCA:
            return WeightField(product ? product->totalWeight : 0);
        case 0xCB:
            return QString::number(product ? product->totalCount : 0);
        case 0xCC:
            return TextSetting(SimMenuReg::Header1);
        case 0xCD:
            return TextSetting(SimMenuReg::Header2);
        case 0xCE:
            return UnitText();
        case 0xCF: {
            const SimIdentity* identity = m_instrument.Module<SimIdentity>();
            return identity ? QString::number(identity->SerialNumber()) : QString();
        }
        case 0xD0:
            return TextSetting(SimMenuReg::TicketPrefix) + QStringLiteral("%1").arg(ticket, 6, 10, QLatin1Char('0')) +
                   TextSetting(SimMenuReg::TicketSuffix);
        case 0xD1:
        case 0xD2:
        case 0xD3:
        case 0xD4: {
            const quint16 reg = static_cast<quint16>(SimMenuReg::SetpointBase + 0x10 * (code - 0xD0) + 1);
            return Formatted(*Item(reg), Setting(reg));
        }
        case 0xD5:
        case 0xD6: {
            qint64 weight = 0;
            qint64 count = 0;
            for (const SimProduct& p : m_products.List()) {
                weight += p.totalWeight;
                count += p.totalCount;
            }
            return code == 0xD5 ? WeightField(weight) : QString::number(count);
        }
        default:
            return QStringLiteral("?");
        }
    }
    if (group == SimTicket::kDefaultGroup) {
        switch (code) {
        case 0xD7:
            return now.toString(QStringLiteral("d MMM yyyy")).toUpper();
        case 0xD8:
            return now.toString(QStringLiteral("HH:mm:ss"));
        case 0xE0:
            return productNumber(SimMenuReg::ProductTarget);
        case 0xE1:
            return productNumber(SimMenuReg::ProductPresetTare);
        default:
            return QStringLiteral("?");
        }
    }
    if (group >= 0xB3 && group <= 0xB6 && code >= 0xD7 && code <= 0xD9) {
        const quint16 reg = static_cast<quint16>(SimMenuReg::SetpointBase + 0x10 * (group - 0xB2) + (code - 0xD7));
        return Formatted(*Item(reg), Setting(reg));
    }
    return QStringLiteral("?");
}
