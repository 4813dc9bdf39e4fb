#pragma once
// Transports: they carry characters between the program and one instrument and know nothing of
// register messages. The link engine owns exactly one at a time and replaces it whole on every
// connection: a TIOIfaceNull while nothing is connected, a TIOIfaceSerial on a serial port
// (RS232 cable or optical link), or a TIOIfaceSocket as a TCP client.

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "link/protocol.h"

class QIODevice;
class QSerialPort;
class QTcpSocket;

// Cable types: how the serial line reaches the instrument.
enum class TCableType { RS232 = 0, Optical = 1, OpticalFast = 2 }; // OpticalFast: switched to 57600 baud

class TIOIface : public QObject
{
public:
    explicit TIOIface(QObject* owner = nullptr) : QObject(owner) {}

    // Each chunk of received characters, in arrival order.
    std::function<void(const QByteArray& chunk)> OnRead;
    std::function<void(TIOIface* sender)> OnConnect;
    std::function<void(TIOIface* sender)> OnDisconnect;
    // A failure that happened on its own (the other end went away, a connection was refused):
    // one clear sentence for the user. The transport is closed by then.
    std::function<void(const QString& text)> OnError;

    // Reset by every Send; counted up by the link engine every tick.
    int32_t IdleTicks = 0;

    // Received bytes a port or socket holds before they are handed on: a sender that floods the
    // line while a handler of received bytes waits (a message box opened by a reply) meets a
    // full line instead of filling the memory.
    static constexpr qint64 kReadBufferSize = 64 * 1024;

    virtual bool IsOpen() const = 0;
    // False when the transport could not even start opening; ErrorString() then says why.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual void Send(const QByteArray& bytes) = 0;
    QString ErrorString() const { return m_errorString; }

protected:
    void HandOnReceived(QIODevice& device);
    void RaiseConnect();
    void RaiseDisconnect();
    void RaiseError(const QString& text);

    QString m_errorString;
};

// Stands in while nothing is connected: never open, swallows what it is given.
class TIOIfaceNull : public TIOIface
{
public:
    using TIOIface::TIOIface;
    bool IsOpen() const override { return false; }
    bool Open() override;
    void Close() override { RaiseDisconnect(); }
    void Send(const QByteArray&) override { IdleTicks = 0; }
};

class TIOIfaceSerial : public TIOIface
{
public:
    explicit TIOIfaceSerial(QObject* owner = nullptr);
    ~TIOIfaceSerial() override;

    bool IsOpen() const override;
    bool Open() override;
    void Close() override;
    void Send(const QByteArray& bytes) override;

    void SetPortName(const QString& name);
    QString PortName() const { return m_portName; }
    void SetBaud(int baud);
    int GetBaud() const;
    void SetDataBits(int bits); // 7 or 8
    void SetStopBits(int bits); // 1 or 2
    void SetParity(int parity); // 0 none, 1 odd, 2 even
    void SetCableType(TCableType cableType);
    TCableType CableType() const { return m_cableType; }
    // Received bytes the port holds that were not handed on yet (at most kReadBufferSize).
    qint64 BytesHeld() const;

private:
    void ApplyModemLines();
    void PortError(int error);

    QSerialPort* m_port;
    QString m_portName;
    TCableType m_cableType = TCableType::RS232;
};

class TIOIfaceSocket : public TIOIface
{
public:
    explicit TIOIfaceSocket(QObject* owner = nullptr);
    ~TIOIfaceSocket() override;

    bool IsOpen() const override;
    bool Open() override; // starts connecting; OnConnect follows when the connection stands
    void Close() override;
    void Send(const QByteArray& bytes) override;

    void SetHost(const QString& name);             // resolved by the socket
    void SetAddress(const QString& dottedAddress); // numeric address
    void SetPort(int port);
    QString Host() const { return m_host; }

private:
    void SocketError();

    QTcpSocket* m_socket;
    QString m_host;
    quint16 m_port = 0;
    bool m_closing = false; // our own Close: the disconnection is not a failure
};

// What the connection dialog hands the transport factory.
struct TConnectionSettings
{
    bool tcp = false;
    QString portName;
    int baud = 9600;
    int dataBits = 8;
    int stopBits = 1;
    int parity = 0;
    int unitAddress = 0;
    TCableType cableType = TCableType::RS232;
    QString host;
    int tcpPort = 0;

    // The address put into every request: a plain optical link always talks to address 0.
    int EffectiveAddress() const { return cableType == TCableType::Optical ? UnitAddress::Any : unitAddress; }
};

// A configured, not yet opened transport for the settings.
std::unique_ptr<TIOIface> CreateTransport(const TConnectionSettings& settings);

// True when the host text's part before its first '.' is a decimal number not above 255: the
// text is then a numeric address, otherwise a host name.
bool IsNumericHostAddress(const QString& host);

// The serial ports a user may pick: the system's serial ports, plus the configured port when it
// names an existing device path (a simulator's pseudo-terminal link is not listed by the system).
// Sorted; empty when the system's list cannot be read.
QStringList AvailableSerialPorts(const QString& configuredPort = {});

// "COM<n>" names on Windows: the digits from the fourth character on; 1 for a shorter name or 0.
int SerialPortNumber(const QString& name);
