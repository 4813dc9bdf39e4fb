#include "link/trafficsender.h"

#include "link/prompts.h"

TTrafficSender::TTrafficSender(TPrompts& prompts, SendLineFn sendLine, int tickMs, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_sendLine(std::move(sendLine))
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &TTrafficSender::Tick);
}

void TTrafficSender::Clear()
{
    m_lines.clear();
    m_labels.clear();
    m_progressMaximum = 0;
    m_progress = 0;
    m_nextIndex = 0;
    emit ProgressChanged(m_progress, m_progressMaximum);
}

void TTrafficSender::Add(const QString& line, const QString& label)
{
    m_lines.append(line);
    m_labels.append(label);
    ++m_progressMaximum;
    emit ProgressChanged(m_progress, m_progressMaximum);
}

void TTrafficSender::Load(const QStringList& lines, const QStringList& labels, const QString& firstLine)
{
    Clear();
    if (!firstLine.isEmpty())
        Add(firstLine, QString());
    for (qsizetype i = 0; i < lines.size(); ++i)
        Add(lines[i], labels.value(i));
}

void TTrafficSender::Start()
{
    m_awaitingReply = false;
    m_ticksToSend = 2;
    m_attempts = 0;
    m_running = true;
    m_progress = 0;
    emit ProgressChanged(m_progress, m_progressMaximum);
    if (m_timer.interval() > 0)
        m_timer.start();
}

void TTrafficSender::Tick()
{
    if (!m_running)
        return;
    if (m_ticksToSend > 0) {
        --m_ticksToSend;
        return;
    }
    if (m_nextIndex >= m_lines.size()) {
        Finish(true);
        return;
    }
    // The last send gets its full wait for an answer too, so a reply to it is not lost.
    if (m_attempts >= kMaxSends) {
        m_running = false;
        m_timer.stop();
        m_lines.clear();
        m_labels.clear();
        m_prompts.Message(TPromptKind::Error, kNotResponding);
        Finish(false);
        return;
    }
    SendCurrent();
}

void TTrafficSender::SendCurrent()
{
    m_ticksToSend = kResendTicks;
    ++m_attempts;
    m_awaitingReply = true;
    m_sendLine(m_lines[m_nextIndex]);
}

void TTrafficSender::OnLine(const QString& line)
{
    if (!m_running)
        return;
    m_replyMessage = Tcommsobj();
    m_replyMessage.Parse(line);
    const bool answered = m_awaitingReply;
    if (answered) {
        m_awaitingReply = false;
        m_attempts = 0;
        if (!m_replyMessage.ErrorFlag && m_nextIndex < m_labels.size())
            m_labels[m_nextIndex] += line;
        ++m_nextIndex;
    }
    ++m_progress;
    m_ticksToSend = 0;
    emit ProgressChanged(m_progress, m_progressMaximum);
    // The next line goes out at once rather than on the next tick: waiting up to a tick after each
    // reply would add a fifth to a transfer at 9600 baud. The end still comes on the tick.
    if (answered && m_running && m_nextIndex < m_lines.size())
        SendCurrent();
}

void TTrafficSender::Cancel()
{
    if (!m_running)
        return;
    m_lines.clear();
    m_labels.clear();
    m_ticksToSend = 0;
    m_awaitingReply = false;
    Finish(false);
}

void TTrafficSender::Finish(bool allSent)
{
    m_running = false;
    m_timer.stop();
    emit Finished(allSent);
}
