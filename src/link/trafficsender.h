#pragma once
// The traffic window's work: a prepared list of lines sent one at a time, each once the previous
// one was answered, with resends 2 s apart and a clear end when the instrument stays silent.
// It sends through a callback (the link's SendLine with CRC) and is told of every received line
// (OnLine, while the link routes lines to it); its ticks run on their own timer.

#include <functional>

#include <QObject>
#include <QStringList>
#include <QTimer>

#include "link/comms.h"

class TPrompts;

class TTrafficSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 20;
    static constexpr int kResendTicks = 100; // 2 s of 20 ms ticks between sends of one line
    static constexpr int kMaxSends = 4;      // sends of one line before the instrument counts as silent
    static inline const QString kNotResponding = QStringLiteral("Instrument not Responding");

    using SendLineFn = std::function<void(const QString& line)>;

    // `tickMs` is the tick period (20 ms in the program); with 0 the caller steps Tick() itself.
    TTrafficSender(TPrompts& prompts, SendLineFn sendLine, int tickMs = kTickMs, QObject* parent = nullptr);

    void Clear();
    void Add(const QString& line, const QString& label);
    // The lines to send, each with its label (a missing label is empty), after `firstLine` when
    // that is not empty.
    void Load(const QStringList& lines, const QStringList& labels, const QString& firstLine = {});

    // Starts sending from the current line; the first send goes out on the third tick.
    void Start();
    // Every line received while the transfer runs. Any line answers the line awaiting its reply
    // (an error reply too: that line is not resent), and the next line goes out at once; every
    // line advances the progress.
    void OnLine(const QString& line);
    // Ends the transfer; lines already sent stay applied in the instrument.
    void Cancel();
    // One tick: a countdown step, or the next send or resend, or the end of the transfer.
    void Tick();

    bool Running() const { return m_running; }
    const QStringList& Lines() const { return m_lines; }
    // Each line's label, with the reply to the line appended unless it was an error reply.
    const QStringList& Labels() const { return m_labels; }
    int NextIndex() const { return m_nextIndex; }
    int Attempts() const { return m_attempts; }
    int Progress() const { return m_progress; }
    int ProgressMaximum() const { return m_progressMaximum; }
    // The last received line, parsed.
    const Tcommsobj& ReplyMessage() const { return m_replyMessage; }

signals:
    void ProgressChanged(int progress, int maximum);
    // The transfer ended: `allSent` when every line was answered, false after Cancel or when the
    // instrument stopped answering (the user has been told by then).
    void Finished(bool allSent);

private:
    void Finish(bool allSent);
    void SendCurrent();

    TPrompts& m_prompts;
    SendLineFn m_sendLine;
    QTimer m_timer;

    QStringList m_lines;
    QStringList m_labels;
    int m_nextIndex = 0;
    int m_ticksToSend = 0;
    int m_attempts = 0;
    bool m_awaitingReply = false;
    bool m_running = false;
    int m_progress = 0;
    int m_progressMaximum = 0;
    Tcommsobj m_replyMessage;
};
