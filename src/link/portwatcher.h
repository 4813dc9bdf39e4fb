#pragma once
// Watches for a serial port that went away (a USB adapter pulled, a simulator's pseudo-terminal
// gone) to come back. The port list is read once per interval (a second in the program, never
// more often); every reading that lists the port says so, until the watch is stopped. The first
// reading comes an interval after the watch starts, which starts once the user has been told of
// the loss: an adapter plugged in again meanwhile is back at once.

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class TPortWatcher : public QObject
{
    Q_OBJECT

public:
    // The ports there are now, given the port watched: by default the system's serial ports and the
    // watched one while it names an existing device path (a pseudo-terminal is not listed otherwise).
    using PortList = std::function<QStringList(const QString& port)>;
    static constexpr int kDefaultIntervalMs = 1000;

    explicit TPortWatcher(int intervalMs = kDefaultIntervalMs, PortList portList = {}, QObject* parent = nullptr);

    void Watch(const QString& port);
    void Stop();
    bool Watching() const { return m_timer.isActive(); }
    QString Port() const { return m_port; }

signals:
    void PortBack(const QString& port);

private:
    void Read();

    PortList m_portList;
    QTimer m_timer;
    QString m_port;
};
