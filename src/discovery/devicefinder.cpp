/*
 * Runs a discovery round over one TZelNMUDP. Find empties the list, rebinds if needed and sends
 * the query; every datagram the socket delivers afterwards becomes one TZelmarkDevice appended to
 * m_devices.
 */
#include "discovery/devicefinder.h"

#include <QRandomGenerator>

TDeviceFinder::TDeviceFinder(quint16 queryPort, QObject* parent)
    : QObject(parent), m_queryPort(queryPort), m_localPort(quint16(QRandomGenerator::global()->bounded(1024, 65535)))
{
    connect(&m_socket, &TZelNMUDP::DataReceived, this,
            [this](const QByteArray& data, qint64 fullSize, const QHostAddress& sender, quint16) {
                Received(data, fullSize, sender);
            });
}

QStringList TDeviceFinder::InterfaceEntries() const
{
    return ::InterfaceEntries(NetInterfaces());
}

bool TDeviceFinder::Find(const QString& interfaceText, QString& error)
{
    m_devices.clear();
    emit Cleared();
    const TFindTarget target = ResolveFindTarget(interfaceText, NetInterfaces());
    // Binding closes the socket, so it happens only when the local address changes or nothing is
    // bound yet; the same address keeps the socket and the late answers it receives.
    if (target.localAddress != m_socket.LocalHost() || m_socket.LocalPort() == 0) {
        // The random port may be taken: then the system picks one, and that one is kept.
        if (!m_socket.Bind(target.localAddress, m_localPort) && !m_socket.Bind(target.localAddress, 0, &error))
            return false;
        // The port actually bound is kept, so a later rebind tries it first.
        m_localPort = m_socket.LocalPort();
    }
    m_socket.SetRemoteHost(target.target);
    m_socket.SetRemotePort(m_queryPort);
    return m_socket.SendBuffer(QByteArray(DeviceReply::kQuery), &error);
}

void TDeviceFinder::Received(const QByteArray& data, qint64 fullSize, const QHostAddress& sender)
{
    // Further answers are dropped without a signal until the next Find clears the list.
    if (int(m_devices.size()) >= kMaxDevices)
        return;
    m_devices.push_back(ParseDeviceReply(data, fullSize, sender));
    emit DeviceFound(int(m_devices.size()) - 1);
}
