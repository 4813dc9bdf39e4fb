#pragma once
// Window work done at most once per screen frame, however often it is asked for: a flood of lines
// or display records then costs one redraw a frame instead of one each, and the window keeps
// answering. The first request after a quiet spell is served within a frame.

#include <functional>
#include <utility>

#include <QTimer>

class TOncePerFrame
{
public:
    static constexpr int kFrameMs = 16; // a screen frame at 60 Hz

    explicit TOncePerFrame(std::function<void()> work) : m_work(std::move(work))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(kFrameMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { m_work(); });
    }
    TOncePerFrame(const TOncePerFrame&) = delete;
    TOncePerFrame& operator=(const TOncePerFrame&) = delete;

    void Request()
    {
        if (!m_timer.isActive())
            m_timer.start();
    }
    // Requested work now rather than at the frame (before a paint that must show it).
    void RunIfDue()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        m_work();
    }

private:
    std::function<void()> m_work;
    QTimer m_timer;
};
