#pragma once
// The device finder without its window: the interfaces to offer, Find (the query from the chosen
// local address to the chosen target), and the devices that answered, one per datagram in
// arrival order. The socket stays bound between Finds, so late answers to an earlier query still
// arrive and are listed.

#include <vector>

#include <QObject>
#include <QStringList>

#include "discovery/ZelNMUDP.h"
#include "discovery/devicereply.h"
#include "discovery/netinterfaces.h"

class TDeviceFinder : public QObject
{
    Q_OBJECT

public:
    // A flood of datagrams is not listed beyond this many rows until the next Find.
    static constexpr int kMaxDevices = 1000;

    // `queryPort`: where instruments listen. The socket binds to a random port from 1024 to 65534.
    explicit TDeviceFinder(quint16 queryPort = DeviceReply::kPort, QObject* parent = nullptr);

    // "address / broadcast" of each interface that is up, loopback left out.
    QStringList InterfaceEntries() const;

    // Clears the list, binds the socket to the local address `interfaceText` names or implies (on
    // the same port) and sends the query to its target. False with `error` when the local address
    // cannot be used or the target is no valid address or host name; nothing is sent then.
    bool Find(const QString& interfaceText, QString& error);

    const std::vector<TZelmarkDevice>& Devices() const { return m_devices; }
    TZelNMUDP& Socket() { return m_socket; }

signals:
    void Cleared();
    // A datagram arrived and was listed as `Devices()[index]`.
    void DeviceFound(int index);

private:
    void Received(const QByteArray& data, qint64 fullSize, const QHostAddress& sender);

    TZelNMUDP m_socket;
    quint16 m_queryPort;
    quint16 m_localPort;
    std::vector<TZelmarkDevice> m_devices;
};
