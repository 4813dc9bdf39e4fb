#pragma once
// Register messages: the one-line texts exchanged with the instrument, their CRC frame,
// and the cutting of a received character stream into messages.
// Wire bytes and message characters map one to one (Latin-1), so a CRC computed over a received
// text is the CRC of the bytes the sender framed.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

// One protocol line: "AACCRRRR:data" with the address byte's flag bits, command, register and data text.
class Tcommsobj
{
public:
    bool Flag7 = false;     // bit 0x80 of the address byte
    bool ErrorFlag = false; // bit 0x40: the data holds error bits
    bool Flag5 = false;     // bit 0x20: set in every request the program builds
    int32_t Address = 0;    // bits 0x1F of the address byte
    int32_t Command = 0;
    int32_t Register = 0;
    QString DataText;
    uint32_t DataValue = 0; // DataText read as hexadecimal; set by Parse only

    // A request as the program builds it: the request flag set, the unit address `address`.
    static Tcommsobj NewRequest(int command, int reg, const QString& data = QString(), int address = 0);

    // Fills the fields from a message text; false for a short text, a bad hex field or a missing colon.
    bool Parse(const QString& text);
    QString Format() const;
    QString ErrorText() const;
    bool HasErrorBits(uint32_t mask) const;
};

// CRC-16/CCITT-FALSE over the bytes of the text (polynomial 0x1021, initial 0xFFFF, no reflection).
// The text overload uses the Latin-1 bytes of the text, as they travel on the wire.
uint16_t Crc16(const QByteArray& bytes);
uint16_t Crc16(const QString& text);
QString CrcText(const QString& text); // four upper-case hexadecimal digits
// True when the last four characters equal CrcText of everything before them.
bool CheckCrcSuffix(const QString& text);

inline constexpr char kSoh = 0x01;
inline constexpr char kStx = 0x02;
inline constexpr char kEot = 0x04;
// SOH text CRC EOT when useCrc; otherwise the text and CR LF (no CR LF after a text ending in ';').
QByteArray FrameMessage(const QString& text, bool useCrc);

// Cuts received characters into complete message texts, handing each one to the callback.
// The callbacks may run a nested event loop that feeds more characters: they are queued behind the
// rest of the current chunk, so characters are always cut (and tapped) in the order they arrived.
class MessageAssembler
{
public:
    using Handler = std::function<void(const QString& message)>;
    // Called just before a terminator (LF or EOT) acts, so traffic displays can flush first.
    using BeforeTerminator = std::function<void()>;
    // Sees every character as it is cut, before it acts: the raw stream for traffic displays.
    using Tap = std::function<void(char c)>;
    // Sees each message's characters as they came, start byte, CRC and terminator included, as its
    // terminator acts, whether the message is handed on or dropped (a wrong CRC); and the
    // characters that a new start or an over-long message threw away, as one piece.
    using RawFrame = std::function<void(const QString& raw)>;

    static constexpr int kMaxLength = 300;

    explicit MessageAssembler(Handler onMessage, BeforeTerminator beforeTerminator = {}, Tap tap = {});
    void Feed(const QByteArray& chunk);
    void Feed(char c);
    void SetRawFrameHandler(RawFrame handler) { m_rawFrame = std::move(handler); }
    void Clear()
    {
        m_buffer.clear();
        m_raw.clear();
    }
    const QString& Pending() const { return m_buffer; }

private:
    void Step(unsigned char c);
    void HandOn();
    void EndRaw();

    Handler m_onMessage;
    BeforeTerminator m_beforeTerminator;
    Tap m_tap;
    RawFrame m_rawFrame;
    QString m_buffer;
    QString m_raw;      // the current message's characters as they came, kept while m_rawFrame is set
    QByteArray m_queue; // received characters not yet cut
    qsizetype m_queuePos = 0;
};
