#include "link/comms.h"

#include <algorithm>
#include <array>

#include "link/logcategories.h"
#include "link/protocol.h"
#include "link/texthelpers.h"

namespace {

// Reads `count` hexadecimal digits from `pos`; false (and `value` untouched) when one is not a digit.
bool ReadHexField(const QString& text, qsizetype pos, int count, int32_t& value)
{
    int32_t result = 0;
    for (int i = 0; i < count; ++i) {
        const int d = HexDigitValue(text.at(pos + i));
        if (d < 0)
            return false;
        result = result * 16 + d;
    }
    value = result;
    return true;
}

struct ErrorBitText
{
    uint32_t bit;
    const char* text;
};

// In priority order: the first bit set chooses the text.
constexpr std::array<ErrorBitText, 11> kErrorTexts{{
    {ErrorBit::CrcRequired, " CRC Required "},
    {ErrorBit::SessionTimedOut, " Session Timed Out "},
    {ErrorBit::BadParameter, " Bad Parameter "},
    {ErrorBit::SaveFailed, " Save Settings Failed "},
    {ErrorBit::IllegalOperation, " Illegal Operation "},
    {ErrorBit::IllegalValue, " Illegal Value "},
    {ErrorBit::OverRange, " Over Range "},
    {ErrorBit::UnderRange, " Under Range "},
    {ErrorBit::AccessDenied, " Access Denied "},
    {ErrorBit::NotImplemented, " Feature Not implemented "},
    {ErrorBit::UnknownError, " Unknown Error "},
}};

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;

} // namespace

Tcommsobj Tcommsobj::NewRequest(int command, int reg, const QString& data, int address)
{
    Tcommsobj request;
    request.Flag5 = true;
    request.Address = address;
    request.Command = command;
    request.Register = reg;
    request.DataText = data;
    return request;
}

bool Tcommsobj::Parse(const QString& text)
{
    if (text.size() < 9)
        return false;

    bool ok = true;
    int32_t addressByte = 0;
    if (ReadHexField(text, 0, 2, addressByte)) {
        Flag7 = (addressByte & AddressByte::Flag7) != 0;
        ErrorFlag = (addressByte & AddressByte::ErrorFlag) != 0;
        Flag5 = (addressByte & AddressByte::RequestFlag) != 0;
        Address = static_cast<int32_t>(addressByte & AddressByte::UnitMask);
    } else {
        ok = false;
    }
    ok = ReadHexField(text, 2, 2, Command) && ok;
    ok = ReadHexField(text, 4, 4, Register) && ok;
    if (text.at(8) != u':')
        ok = false;

    DataText = text.mid(9);
    DataValue = HexToInt(DataText);
    return ok;
}

QString Tcommsobj::Format() const
{
    const uint32_t addressByte = static_cast<uint32_t>(Address) | (Flag7 ? AddressByte::Flag7 : 0u) |
                                 (ErrorFlag ? AddressByte::ErrorFlag : 0u) | (Flag5 ? AddressByte::RequestFlag : 0u);
    const uint32_t command = static_cast<uint32_t>(Command), reg = static_cast<uint32_t>(Register);
    if (addressByte > 0xFF || command > 0xFF || reg > 0xFFFF) // wider than its field: printed whole
        return QString::asprintf("%02X%02X%04X:", addressByte, command, reg) + DataText;
    // Built by hand: this runs for every request and reply, and a formatted print costs much more.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char head[9] = {kHex[addressByte >> 4], kHex[addressByte & 0xF], kHex[command >> 4],
                          kHex[command & 0xF],    kHex[reg >> 12],         kHex[(reg >> 8) & 0xF],
                          kHex[(reg >> 4) & 0xF], kHex[reg & 0xF],         ':'};
    QString text;
    text.reserve(9 + DataText.size());
    text += QLatin1StringView(head, 9);
    text += DataText;
    return text;
}

QString Tcommsobj::ErrorText() const
{
    if (!ErrorFlag)
        return {};
    for (const ErrorBitText& e : kErrorTexts) {
        if (DataValue & e.bit)
            return QString::fromLatin1(e.text);
    }
    return {};
}

bool Tcommsobj::HasErrorBits(uint32_t mask) const
{
    return ErrorFlag && (DataValue & mask) == mask;
}

uint16_t Crc16(const QByteArray& bytes)
{
    uint16_t crc = 0xFFFF;
    for (const char ch : bytes) {
        crc ^= static_cast<uint16_t>(static_cast<unsigned char>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

uint16_t Crc16(const QString& text)
{
    return Crc16(text.toLatin1());
}

QString CrcText(const QString& text)
{
    return QString::asprintf("%04X", static_cast<unsigned>(Crc16(text)));
}

bool CheckCrcSuffix(const QString& text)
{
    if (text.size() < 4)
        return false;
    const qsizetype bodyLength = text.size() - 4;
    return text.mid(bodyLength) == CrcText(text.left(bodyLength));
}

QByteArray FrameMessage(const QString& text, bool useCrc)
{
    const QByteArray body = text.toLatin1();
    if (useCrc)
        return kSoh + body + CrcText(text).toLatin1() + kEot;
    if (body.endsWith(';'))
        return body;
    return body + kCr + kLf;
}

MessageAssembler::MessageAssembler(Handler onMessage, BeforeTerminator beforeTerminator, Tap tap)
    : m_onMessage(std::move(onMessage)), m_beforeTerminator(std::move(beforeTerminator)), m_tap(std::move(tap))
{
}

void MessageAssembler::Feed(const QByteArray& chunk)
{
    m_queue.append(chunk);
    // A nested Feed (from a callback) drains the same queue, so the outer loop simply finds it empty.
    while (m_queuePos < m_queue.size()) {
        const char c = m_queue.at(m_queuePos++);
        if (m_tap)
            m_tap(c);
        Step(static_cast<unsigned char>(c));
    }
    m_queue.clear();
    m_queuePos = 0;
}

void MessageAssembler::Feed(char c)
{
    Feed(QByteArray(1, c));
}

void MessageAssembler::Step(unsigned char c)
{
    const QChar ch(c);
    if (m_rawFrame && (c == kSoh || c == kStx))
        EndRaw(); // what came before a new start is lost to the message
    if (m_rawFrame) {
        m_raw.append(ch);
        // A line dropped is shown in pieces, never gathered whole; so is a stream of control
        // characters (CR, ETX, ...) that no message could hold.
        if (m_raw.size() > (m_overlong ? kMaxLength : 2 * kMaxLength))
            EndRaw();
    }
    if (c == kLf || c == kEot) {
        if (m_beforeTerminator)
            m_beforeTerminator();
        EndRaw();
        if (m_overlong) {
            m_overlong = false; // the end of a line dropped already
            return;
        }
        if (c == kEot) {
            if (CheckCrcSuffix(m_buffer))
                m_buffer.chop(4);
            else
                m_buffer.clear(); // a damaged frame is dropped without a report
        }
        HandOn();
    } else if (c == kSoh || c == kStx) {
        m_buffer.clear();
        m_overlong = false;
    } else if (c >= 0x20 && !m_overlong) {
        m_buffer.append(ch);
        if (m_buffer.size() > kMaxLength) {
            m_buffer.clear();
            EndRaw();
            m_overlong = true;
            qCWarning(lcLink) << "Received a line longer than any message: dropped";
        }
    }
    // other control characters (CR, ETX, ...) are ignored
}

// Hands on the raw characters collected, unless they are only line ends (a CR LF after a frame).
void MessageAssembler::EndRaw()
{
    if (!m_rawFrame)
        return;
    const QString raw = std::move(m_raw);
    m_raw.clear();
    const bool lineEndsOnly =
        std::all_of(raw.begin(), raw.end(), [](QChar c) { return c == QChar(kCr) || c == QChar(kLf); });
    if (!lineEndsOnly)
        m_rawFrame(raw);
}

void MessageAssembler::HandOn()
{
    // Empty the buffer before the callback, which may feed more characters.
    const QString message = std::move(m_buffer);
    m_buffer.clear();
    if (!message.isEmpty() && m_onMessage)
        m_onMessage(message);
}
