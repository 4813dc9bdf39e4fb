#pragma once
// The computer's IPv4 interfaces as the device finder sees them, and where a Find goes: the
// local address to send from and the broadcast (or single) address to send to.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

struct TNetInterface
{
    QHostAddress address;
    QHostAddress netmask;
    bool up = false;
    bool loopback = false;
};

// Every IPv4 address of every interface, up or not.
QList<TNetInterface> NetInterfaces();

// (address AND netmask) OR NOT netmask.
QHostAddress BroadcastAddress(const QHostAddress& address, const QHostAddress& netmask);

// The finder's list: "address / broadcast" for each interface that is up and is not the loopback.
QStringList InterfaceEntries(const QList<TNetInterface>& interfaces);

struct TFindTarget
{
    QHostAddress localAddress; // 0.0.0.0: any
    QString target;            // a dotted address or a host name, as typed
};

// The interface text as typed or picked: "local / target" names both; a lone target is sent from
// the first interface that is up and whose network holds it ((address AND netmask) equals
// (target AND netmask)), or from 0.0.0.0 when none does. A target that is a host name is sent
// from 0.0.0.0.
TFindTarget ResolveFindTarget(const QString& text, const QList<TNetInterface>& interfaces);
