/*
 * Reads the system's IPv4 interfaces into plain TNetInterface values, and derives from them the
 * finder's entry texts and a Find's local address and target. InterfaceEntries writes the " / "
 * form that ResolveFindTarget splits again, so a picked entry keeps its own local address.
 */
#include "discovery/netinterfaces.h"

#include <QNetworkInterface>

QList<TNetInterface> NetInterfaces()
{
    QList<TNetInterface> list;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        // The flags belong to the interface, so all its addresses share the same up and loopback
        // values.
        const QNetworkInterface::InterfaceFlags flags = iface.flags();
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            list.append({entry.ip(), entry.netmask(), flags.testFlag(QNetworkInterface::IsUp),
                         flags.testFlag(QNetworkInterface::IsLoopBack)});
        }
    }
    return list;
}

QHostAddress BroadcastAddress(const QHostAddress& address, const QHostAddress& netmask)
{
    const quint32 mask = netmask.toIPv4Address();
    return QHostAddress((address.toIPv4Address() & mask) | ~mask);
}

QStringList InterfaceEntries(const QList<TNetInterface>& interfaces)
{
    QStringList entries;
    for (const TNetInterface& iface : interfaces)
        if (iface.up && !iface.loopback)
            entries << iface.address.toString() + " / " + BroadcastAddress(iface.address, iface.netmask).toString();
    return entries;
}

TFindTarget ResolveFindTarget(const QString& text, const QList<TNetInterface>& interfaces)
{
    static const QString separator = QStringLiteral(" / ");
    if (const qsizetype at = text.indexOf(separator); at >= 0) {
        QHostAddress local(text.left(at).trimmed());
        // Text before the separator that is no IPv4 address falls back to any address instead of
        // failing; the target part is passed on unchecked.
        if (local.protocol() != QAbstractSocket::IPv4Protocol)
            local = QHostAddress(QHostAddress::AnyIPv4);
        return {local, text.mid(at + separator.size()).trimmed()};
    }
    const QString target = text.trimmed();
    const QHostAddress address(target);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 ip = address.toIPv4Address();
        for (const TNetInterface& iface : interfaces) {
            const quint32 mask = iface.netmask.toIPv4Address();
            if (iface.up && (iface.address.toIPv4Address() & mask) == (ip & mask))
                return {iface.address, target};
        }
    }
    return {QHostAddress(QHostAddress::AnyIPv4), target};
}
