#pragma once
// n7sim's event loop side: one port (pseudo-terminal, TCP on 127.0.0.1, or standard input and
// output) feeding a SimLink, a timer that lets the wire's bytes arrive and leave on time, the state
// file, and the device finder's answers.

#include <memory>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "sim/siminstrument.h"
#include "sim/simlink.h"
#include "sim/simpty.h"

class SimServer : public QObject
{
    Q_OBJECT
public:
    SimServer(SimInstrument& instrument, const SimLinkOptions& options, QString statePath);

    bool ServePty(const QString& linkPath, QString& error);
    bool ServeTcp(quint16 port, QString& error);
    bool ServeStdio(QString& error);

    QString DevicePath() const { return m_pty ? m_pty->DevicePath() : QString(); }
    quint16 TcpPort() const { return m_tcpServer.serverPort(); }
    // Writes the state file if anything changed since it was last written.
    void StoreIfChanged();

signals:
    void Finished(int exitCode);

private:
    void OnBytes(const QByteArray& bytes);
    void Pump();
    void Send(const QByteArray& bytes);
    void OnNewTcpClient();
    void CloseLink();
    bool Store(const QJsonObject& state);
    qint64 NowNs() const { return m_clock.nsecsElapsed(); }

    SimInstrument& m_instrument;
    SimLink m_link;
    QString m_statePath;
    QElapsedTimer m_clock;
    QTimer m_wireTimer; // the next byte's arrival or departure
    QTimer m_tickTimer; // the instrument's own clock and the state file
    std::unique_ptr<SimPty> m_pty;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTcpServer m_tcpServer;
    QPointer<QTcpSocket> m_tcpClient;
    bool m_stdio = false;
    QDeadlineTimer m_closeDeadline{QDeadlineTimer::Forever};
};
