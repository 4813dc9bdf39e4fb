#include "link/IOIface.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>

namespace {

// %1: the port. The system's text of the moment is no help here: a port whose other end went
// away reads nothing, and the error text left over is whatever an earlier call set (the refusal
// of the modem lines on a pseudo-terminal, for one).
const QString kSerialLinkLost =
    QStringLiteral("The connection to the instrument on %1 was lost: the device went away (it was switched off, "
                   "unplugged or closed at its end).");

} // namespace

// ---------------------------------------------------------------- TIOIface

// A port or socket does not announce bytes that arrive while a handler of its own announcement
// waits in a nested event loop: they are taken here once the handler returns, which also wakes a
// port that stopped reading on a full buffer.
void TIOIface::HandOnReceived(QIODevice& device)
{
    const QPointer<QIODevice> alive(&device);
    while (alive && device.isOpen() && device.bytesAvailable() > 0) {
        const QByteArray chunk = device.readAll();
        if (OnRead)
            OnRead(chunk);
    }
}

void TIOIface::RaiseConnect()
{
    if (OnConnect)
        OnConnect(this);
}

void TIOIface::RaiseDisconnect()
{
    if (OnDisconnect)
        OnDisconnect(this);
}

void TIOIface::RaiseError(const QString& text)
{
    m_errorString = text;
    if (OnError)
        OnError(text);
}

bool TIOIfaceNull::Open()
{
    RaiseConnect();
    return true;
}

// ---------------------------------------------------------------- TIOIfaceSerial

TIOIfaceSerial::TIOIfaceSerial(QObject* owner) : TIOIface(owner), m_port(new QSerialPort(this))
{
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setReadBufferSize(kReadBufferSize);
    QObject::connect(m_port, &QSerialPort::readyRead, this, [this] { HandOnReceived(*m_port); });
    QObject::connect(m_port, &QSerialPort::errorOccurred, this,
                     [this](QSerialPort::SerialPortError error) { PortError(error); });
}

TIOIfaceSerial::~TIOIfaceSerial()
{
    // Closing on destruction is no state change anybody waits for.
    OnDisconnect = nullptr;
    m_port->close();
}

bool TIOIfaceSerial::IsOpen() const
{
    return m_port->isOpen();
}

bool TIOIfaceSerial::Open()
{
    if (m_port->isOpen())
        return true;
    if (m_portName.isEmpty()) {
        m_errorString =
            QStringLiteral("No serial port is chosen. Choose the instrument's port in the connection settings.");
        return false;
    }
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_errorString = QStringLiteral("Could not open the serial port %1: %2.").arg(m_portName, m_port->errorString());
        m_port->clearError();
        return false;
    }
    // Characters that arrived before the port was opened belong to nobody's request.
    m_port->clear();
    ApplyModemLines();
    RaiseConnect();
    return true;
}

void TIOIfaceSerial::Close()
{
    if (!m_port->isOpen())
        return;
    // Closing throws away bytes still queued in the port: hand them to the driver first, so a
    // last request (a reset) still leaves.
    m_port->flush();
    m_port->close();
    m_port->clearError();
    RaiseDisconnect();
}

void TIOIfaceSerial::Send(const QByteArray& bytes)
{
    IdleTicks = 0;
    if (m_port->isOpen())
        m_port->write(bytes);
}

qint64 TIOIfaceSerial::BytesHeld() const
{
    return m_port->bytesAvailable();
}

void TIOIfaceSerial::SetPortName(const QString& name)
{
    m_portName = name;
#ifdef Q_OS_WIN
    m_port->setPortName(QStringLiteral("COM%1").arg(SerialPortNumber(name)));
#else
    m_port->setPortName(name);
#endif
}

void TIOIfaceSerial::SetBaud(int baud)
{
    m_port->setBaudRate(baud);
}

int TIOIfaceSerial::GetBaud() const
{
    return m_port->baudRate();
}

void TIOIfaceSerial::SetDataBits(int bits)
{
    m_port->setDataBits(bits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
}

void TIOIfaceSerial::SetStopBits(int bits)
{
    m_port->setStopBits(bits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
}

void TIOIfaceSerial::SetParity(int parity)
{
    switch (parity) {
    case 1:
        m_port->setParity(QSerialPort::OddParity);
        break;
    case 2:
        m_port->setParity(QSerialPort::EvenParity);
        break;
    default:
        m_port->setParity(QSerialPort::NoParity);
        break;
    }
}

void TIOIfaceSerial::SetCableType(TCableType cableType)
{
    m_cableType = cableType;
    ApplyModemLines();
}

// The optical head draws its power from DTR and must see RTS off; an RS232 cable gets both off.
// Lines can only be set on an open port, so Open applies them again.
void TIOIfaceSerial::ApplyModemLines()
{
    if (!m_port->isOpen())
        return;
    // Ports without modem lines (a pseudo-terminal, some adapters) refuse with an unsupported
    // operation: the port works without them, so that is nothing to tell the user.
    if (!m_port->setRequestToSend(false))
        m_port->clearError();
    if (!m_port->setDataTerminalReady(m_cableType != TCableType::RS232))
        m_port->clearError();
}

// When the other end goes away the port reports read errors without end and still counts as
// open: close it on the first one and tell the user once.
void TIOIfaceSerial::PortError(int error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::WriteError && error != QSerialPort::ResourceError)
        return;
    if (!m_port->isOpen())
        return;
    m_port->close();
    m_port->clearError();
    RaiseDisconnect();
    RaiseError(kSerialLinkLost.arg(m_portName));
}

// ---------------------------------------------------------------- TIOIfaceSocket

TIOIfaceSocket::TIOIfaceSocket(QObject* owner) : TIOIface(owner), m_socket(new QTcpSocket(this))
{
    m_socket->setReadBufferSize(kReadBufferSize);
    QObject::connect(m_socket, &QTcpSocket::readyRead, this, [this] { HandOnReceived(*m_socket); });
    QObject::connect(m_socket, &QTcpSocket::connected, this, [this] { RaiseConnect(); });
    QObject::connect(m_socket, &QTcpSocket::disconnected, this, [this] { RaiseDisconnect(); });
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { SocketError(); });
}

TIOIfaceSocket::~TIOIfaceSocket()
{
    OnDisconnect = nullptr;
    OnError = nullptr;
    m_socket->abort();
}

bool TIOIfaceSocket::IsOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool TIOIfaceSocket::Open()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return true;
    if (m_host.isEmpty() || m_port == 0) {
        m_errorString = QStringLiteral(
            "No network address is given. Enter the instrument's host and port in the connection settings.");
        return false;
    }
    m_closing = false;
    m_socket->connectToHost(m_host, m_port);
    return true;
}

void TIOIfaceSocket::Close()
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    m_closing = true;
    m_socket->disconnectFromHost();
}

void TIOIfaceSocket::Send(const QByteArray& bytes)
{
    IdleTicks = 0;
    if (IsOpen())
        m_socket->write(bytes);
}

void TIOIfaceSocket::SetHost(const QString& name)
{
    m_host = name;
}

void TIOIfaceSocket::SetAddress(const QString& dottedAddress)
{
    m_host = dottedAddress;
}

void TIOIfaceSocket::SetPort(int port)
{
    m_port = static_cast<quint16>(port);
}

void TIOIfaceSocket::SocketError()
{
    if (m_closing)
        return;
    m_closing = true; // one report, however the socket winds down
    const bool wasConnected = m_socket->state() == QAbstractSocket::ConnectedState ||
                              m_socket->error() == QAbstractSocket::RemoteHostClosedError;
    const QString where = QStringLiteral("%1:%2").arg(m_host).arg(m_port);
    const QString reason = m_socket->errorString();
    m_socket->abort();
    if (wasConnected)
        RaiseError(QStringLiteral("The connection to the instrument at %1 was lost: %2.").arg(where, reason));
    else
        RaiseError(QStringLiteral("Could not connect to %1: %2.").arg(where, reason));
}

// ---------------------------------------------------------------- factory and port list

bool IsNumericHostAddress(const QString& host)
{
    const qsizetype dot = host.indexOf(u'.');
    if (dot < 0)
        return false;
    bool ok = false;
    const QString first = host.left(dot);
    const int value = first.toInt(&ok, 10);
    return ok && !first.isEmpty() && first.front().isDigit() && value <= 255;
}

std::unique_ptr<TIOIface> CreateTransport(const TConnectionSettings& settings)
{
    if (settings.tcp) {
        auto socket = std::make_unique<TIOIfaceSocket>();
        if (IsNumericHostAddress(settings.host))
            socket->SetAddress(settings.host);
        else
            socket->SetHost(settings.host);
        socket->SetPort(settings.tcpPort);
        return socket;
    }
    auto serial = std::make_unique<TIOIfaceSerial>();
    serial->SetPortName(settings.portName);
    serial->SetBaud(settings.baud);
    serial->SetDataBits(settings.dataBits);
    serial->SetStopBits(settings.stopBits);
    serial->SetParity(settings.parity);
    serial->SetCableType(settings.cableType);
    return serial;
}

QStringList AvailableSerialPorts(const QString& configuredPort)
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    if (!configuredPort.isEmpty() && !names.contains(configuredPort) && QDir::isAbsolutePath(configuredPort) &&
        QFileInfo::exists(configuredPort))
        names << configuredPort;
    names.sort();
    return names;
}

int SerialPortNumber(const QString& name)
{
    int number = 0;
    for (qsizetype i = 3; i < name.size(); ++i) {
        if (name.at(i).isDigit() && number < 100000)
            number = number * 10 + name.at(i).digitValue();
    }
    return number > 0 ? number : 1;
}
