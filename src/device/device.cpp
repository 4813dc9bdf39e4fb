// TDevice: the request channel, the cache of per-register facts, the snapshots and the data store
// reads. The menu reads are in devicemenu.cpp.

#include "device/device.h"

#include "link/protocol.h"
#include "link/texthelpers.h"

namespace {

QString Hex(uint32_t value, int digits)
{
    // The result is padded on the left with zeros but never truncated. Hex(0x1F, 4) gives "001F",
    // and a value with more digits than `digits` stays whole.
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

bool IsBlankOrControl(QChar c)
{
    // Space, tab, CR, LF and NUL all count, as does every other code unit up to 0x20.
    return c.unicode() <= 0x20;
}

// The number of a register text: exactly four hexadecimal digits.
std::optional<int> RegisterNumberOf(const QString& text)
{
    if (text.size() != 4)
        return std::nullopt;
    int number = 0;
    for (const QChar c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // "00E1" gives 0x00E1 = 225.
        number = number * 16 + digit;
    }
    return number;
}

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the two ends are trimmed; blanks inside the text stay.
    while (begin < end && IsBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && IsBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

TDevice::TDevice(QObject* owner) : QObject(owner)
{
    ClearSnapshots();
}

TDevice::~TDevice() = default;

void TDevice::SetRegisterNumber(int number)
{
    // Only the low 16 bits are kept, so -1 gives "FFFF" and 0x12345 gives "2345".
    m_register = Hex(static_cast<uint32_t>(number) & 0xFFFF, 4);
}

uint32_t TDevice::ReplyValue() const
{
    return HexToInt(m_replyText);
}

int32_t TDevice::ReplySignedValue() const
{
    // A ReplyValue of 0xFFFE gives -2, and one of 0x7FFF gives 32767.
    return static_cast<int16_t>(ReplyValue() & 0xFFFF);
}

// --- requests ------------------------------------------------------------------------------------

QString TDevice::Transact(const Tcommsobj& request)
{
    // The flag is only set while a run is open. Once one request of a run goes unanswered, every
    // later request of that run returns empty without being sent; outside a run every request is
    // sent.
    if (m_readRuns > 0 && m_readRunUnanswered)
        return {};
    QString reply = m_exchange(request.Format());
    if (reply.isEmpty() && m_readRuns > 0)
        m_readRunUnanswered = true;
    return reply;
}

bool TDevice::Exchange(const Tcommsobj& request)
{
    if (!m_exchange) {
        m_lastFailed = true;
        return false;
    }
    m_lastReply = Transact(request);
    // m_reply is reset before Parse so that a reply that fails to parse leaves nothing of the
    // previous one. A reply with the error flag still keeps its data in m_replyText.
    m_reply = Tcommsobj();
    const bool parsed = m_reply.Parse(m_lastReply);
    m_replyText = parsed ? TrimBlanksAndControls(UntrimmedReplyData()) : QString();
    m_lastFailed = !parsed || m_reply.ErrorFlag;
    return !m_lastFailed;
}

bool TDevice::Request(int command, const QString& data)
{
    // A cursor such as "12G4" fails here, and nothing is sent.
    const std::optional<int> reg = RegisterNumberOf(m_register);
    if (!reg) {
        m_lastFailed = true;
        return false;
    }
    return Exchange(Tcommsobj::NewRequest(command, *reg, data));
}

TMenuCacheItem& TDevice::CacheFor(const QString& registerText)
{
    // Keys are uppercased, so "00e1" and "00E1" share one entry. CacheFor inserts an empty entry
    // on first use; CacheEntry only looks.
    return m_cache[registerText.toUpper()];
}

const TMenuCacheItem* TDevice::CacheEntry(const QString& registerText) const
{
    const auto it = m_cache.find(registerText.toUpper());
    return it == m_cache.end() ? nullptr : &it->second;
}

void TDevice::CachedRead(int command, TMenuCacheItem::KnownBit bit)
{
    TMenuCacheItem& entry = CacheFor(m_register);
    // Minimum and maximum are written back as eight hex digits, so ReplyValue reads the same bits:
    // a cached -5 becomes "FFFFFFFB". LastReply is left as the earlier request set it.
    if (entry.Knows(bit)) {
        // A fact served from the cache is a success, whatever the request before it did.
        switch (bit) {
        case TMenuCacheItem::TypeKnown:
            m_replyText = entry.TypeText;
            break;
        case TMenuCacheItem::MinimumKnown:
            m_replyText = Hex(static_cast<uint32_t>(entry.Minimum), 8);
            break;
        default:
            m_replyText = Hex(static_cast<uint32_t>(entry.Maximum), 8);
            break;
        }
        m_lastFailed = false;
        return;
    }
    // After a failure nothing is stored and the bit stays unset, so the next call asks the
    // instrument again.
    if (!Request(command))
        return;
    switch (bit) {
    case TMenuCacheItem::TypeKnown:
        entry.TypeText = m_replyText;
        break;
    case TMenuCacheItem::MinimumKnown:
        entry.Minimum = static_cast<int32_t>(ReplyValue());
        break;
    default:
        entry.Maximum = static_cast<int32_t>(ReplyValue());
        break;
    }
    entry.Known |= bit;
}

void TDevice::ReadType()
{
    CachedRead(Command::ReadType, TMenuCacheItem::TypeKnown);
}

void TDevice::ReadMinimum()
{
    CachedRead(Command::ReadMinimum, TMenuCacheItem::MinimumKnown);
}

void TDevice::ReadMaximum()
{
    CachedRead(Command::ReadMaximum, TMenuCacheItem::MaximumKnown);
}

void TDevice::ReadFormatted()
{
    Request(Command::ReadFormatted);
}

void TDevice::ReadOptionText(int index)
{
    // The index is sent as two uppercase hex digits: 10 becomes "0A".
    Request(Command::ReadOptionText, Hex(static_cast<uint32_t>(index), 2));
}

void TDevice::ReadPermission()
{
    Request(Command::ReadPermission);
}

void TDevice::Execute(const QString& argument)
{
    Request(Command::Execute, argument);
}

void TDevice::ReadRaw()
{
    Request(Command::Read);
}

void TDevice::Write(const QString& value)
{
    Request(Command::Write, value);
}

void TDevice::ReadChildList()
{
    Request(Command::ReadChildList, m_instance);
}

void TDevice::ReadItemHeader()
{
    Request(Command::ReadItemHeader, m_instance);
}

void TDevice::TouchSession()
{
    // This goes through Exchange with an explicit register, so the cursor is neither checked nor
    // changed.
    Exchange(Tcommsobj::NewRequest(Command::Write, Register::SessionControl, QString::fromLatin1(kSessionRefreshData)));
}

void TDevice::NotifyMenuChanged()
{
    // The current register is sent as the data, so the instrument is told which menu changed.
    Exchange(Tcommsobj::NewRequest(Command::Execute, Register::MenuChanged, m_register));
}

QString TDevice::UntrimmedReplyData() const
{
    // The data is capped at kReplyTextLimit characters before any trimming.
    return m_reply.DataText.left(kReplyTextLimit);
}

QString TDevice::ReplyLeadingBlanks() const
{
    return LeadingBlanks(UntrimmedReplyData());
}

// --- identity and calibration snapshots ----------------------------------------------------------

bool TDevice::ReadRawAt(int registerNumber)
{
    SetRegisterNumber(registerNumber);
    return Request(Command::Read);
}

void TDevice::ReadSerialNumber()
{
    // The value is read as signed, so 0xFFFFFFFF gives "-1". A failed read leaves the previous
    // serial number.
    if (ReadRawAt(Register::SerialNumber))
        m_serialNumber = QString::number(static_cast<int32_t>(ReplyValue()));
}

void TDevice::ClearIdentity()
{
    m_serialNumber.clear();
    m_instrumentName.clear();
    m_softwareVersion.clear();
    m_commsType.clear();
    m_register00E1Text.clear();
    m_tokenVersion.clear();
}

bool TDevice::ReadIdentity()
{
    // The run makes the reads after the first unanswered one fail at once. Clearing comes first,
    // so fields of an earlier instrument never survive.
    ReadRunScope run(*this);
    ClearIdentity();
    ReadSerialNumber();
    if (ReadRawAt(Register::InstrumentName))
        m_instrumentName = m_replyText;
    if (ReadRawAt(Register::SoftwareVersion))
        m_softwareVersion = m_replyText;
    if (ReadRawAt(Register::CommsType))
        m_commsType = m_replyText;
    if (ReadRawAt(Register::Region))
        m_register00E1Text = m_replyText;
    if (ReadRawAt(Register::TokenVersion))
        m_tokenVersion = m_replyText;
    return run.Complete();
}

void TDevice::ClearCalibrationInfo()
{
    m_zeroValue = 0;
    m_fullScale = 0;
    m_spanValue = 0;
    m_spanScaled = 0;
    m_decimals = 0;
    m_value002F = 0;
    m_linPoints.fill(0);
    m_units = QStringLiteral("  ");
    m_calibrationRecord.clear();
}

void TDevice::ClearSnapshots()
{
    ClearCalibrationInfo();
    ClearIdentity();
}

void TDevice::SetSpanValue(uint32_t value)
{
    // The cursor is restored on return, so a caller's register survives the SpanReference read.
    CursorGuard cursor(*this);
    m_spanValue = value;
    // If this read fails, the previous scaled span stays. Example: span 1000, reference reply 500
    // and full scale 2000 give 1000 * 500 / 2000 = 250.
    if (!ReadRawAt(Register::SpanReference))
        return;
    // Without a full-scale value there is nothing to scale by: the scaled span stays 0. Both factors
    // are unsigned 32-bit values, so their product always fits 64 unsigned bits.
    m_spanScaled = m_fullScale == 0
                       ? 0
                       : static_cast<int32_t>(uint64_t(m_spanValue) * uint64_t(ReplyValue()) / uint64_t(m_fullScale));
}

void TDevice::ReadCalibrationInfo()
{
    if (!m_exchange)
        return;
    ClearCalibrationInfo();
    // Full scale is read first because SetSpanValue, called further down, divides by it.
    if (ReadRawAt(Register::FullScale))
        m_fullScale = ReplyValue();
    SetRegisterNumber(Register::ShownWeight);
    if (Request(Command::ReadFormatted)) {
        m_decimals = CountDecimals(m_replyText);
        // The display text ends in one status character (blank, or "N" for net) behind the two unit
        // characters; the trimmed reply text may have lost that blank, so the units are taken from
        // the text as received.
        const QString shown = UntrimmedReplyData();
        // A display text "  12.50kgN" gives the units "kg".
        if (shown.size() >= 3)
            m_units = shown.mid(shown.size() - 3, 2);
    }
    if (ReadRawAt(Register::Capacity))
        m_value002F = ReplyValue();
    if (ReadRawAt(Register::CalibrationRecord))
        m_calibrationRecord = m_replyText;
    if (ReadRawAt(Register::ZeroValue))
        SetZeroValue(ReplyValue());
    if (ReadRawAt(Register::SpanValue))
        SetSpanValue(ReplyValue());
    // An instrument that refuses one point refuses the next nine too, a box each: the points after
    // a refusal stay unset.
    SetRegisterNumber(Register::LinearisationPoint);
    // Points are asked for by decimal index 0 to 9. A reply with the error flag ends the loop,
    // leaving the later points at the 0 that ClearCalibrationInfo set; any other failure stores 0
    // for that point and the loop goes on.
    for (int i = 0; i < kLinearisationPoints; ++i) {
        Execute(QString::number(i));
        if (m_reply.ErrorFlag)
            break;
        m_linPoints[static_cast<size_t>(i)] = m_lastFailed ? 0 : static_cast<int32_t>(ReplyValue());
    }
}

QStringList TDevice::LinearisationList() const
{
    QStringList lines;
    for (int i = 0; i < kLinearisationPoints; ++i) {
        const int32_t point = m_linPoints[static_cast<size_t>(i)];
        // A point of 45 at i = 2 gives " 3:  45%"; a point of 0 shows as unset: " 3:".
        lines << (point != 0 ? QString::asprintf("%2d: %3d%%", i + 1, point) : QString::asprintf("%2d:", i + 1));
    }
    return lines;
}

// --- data store ----------------------------------------------------------------------------------

void TDevice::ReadDataStoreInfo()
{
    // No read run is opened here, so each of the three reads is sent even after an earlier one got
    // no reply.
    if (!m_exchange)
        return;
    // The texts are cleared first, so a failed read leaves its text empty rather than stale.
    m_serialNumber.clear();
    m_oldestRecordText.clear();
    m_newestRecordText.clear();
    ReadSerialNumber();
    ReadOldestRecord(m_oldestRecordText);
    ReadNewestRecord(m_newestRecordText);
}

bool TDevice::RecordRequest(int registerNumber, int command, const QString& data, QString& text)
{
    // The text is cleared first, so on failure the caller gets empty text.
    text.clear();
    SetRegisterNumber(registerNumber);
    if (!Request(command, data))
        return false;
    text = m_replyText;
    return true;
}

bool TDevice::ReadOldestRecord(QString& text)
{
    return RecordRequest(Register::OldestRecord, Command::Execute, QString(), text);
}

bool TDevice::ReadNewestRecord(QString& text)
{
    return RecordRequest(Register::NewestRecord, Command::Execute, QString(), text);
}

bool TDevice::SelectRecord(uint32_t recordNumber, QString& text)
{
    // The record number is sent as unpadded uppercase hex: 300 becomes "12C".
    return RecordRequest(Register::SelectRecord, Command::Execute, QString::number(recordNumber, 16).toUpper(), text);
}

bool TDevice::ReadNextRecord(QString& text)
{
    return RecordRequest(Register::NextRecord, Command::Execute, QString(), text);
}
