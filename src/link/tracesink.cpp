/*
 * Keeps a stack of sinks, linked from the innermost through each sink's outer pointer, and one
 * message handler that stays installed while any sink lives. Handle walks from the innermost sink
 * to the first one whose category matches and hands it the message on the application's thread. A
 * message that no sink matches goes to the handler saved by the outermost sink.
 */
#include "link/tracesink.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {

TTraceSink* s_innermost = nullptr;

} // namespace

TTraceSink::TTraceSink(const QString& category, Receiver receiver)
    : m_category(category), m_receiver(std::move(receiver)), m_outer(s_innermost)
{
    s_innermost = this;
    if (!m_outer)
        m_previous = qInstallMessageHandler(&TTraceSink::Handle);
}

TTraceSink::~TTraceSink()
{
    // Sinks end in the reverse order of their start, as their owners do.
    s_innermost = m_outer;
    if (!m_outer)
        qInstallMessageHandler(m_previous);
}

bool TTraceSink::Collects(const char* category) const
{
    const QLatin1String name(category ? category : "");
    // A name matches when it is equal, or when it is the category followed by a dot: with "link",
    // "link.rx" matches but "linker" does not.
    return name == m_category || (name.startsWith(m_category) && name.size() > m_category.size() &&
                                  name.at(m_category.size()) == QLatin1Char('.'));
}

void TTraceSink::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    TTraceSink* sink = s_innermost;
    while (sink && !sink->Collects(context.category)) {
        if (!sink->m_outer) {
            if (sink->m_previous)
                sink->m_previous(type, context, message);
            return;
        }
        sink = sink->m_outer;
    }
    if (!sink)
        return;
    // The windows live on the UI thread; a line traced elsewhere is handed over to it.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        const Receiver receiver = sink->m_receiver;
        QMetaObject::invokeMethod(
            app, [receiver, message] { receiver(message); }, Qt::QueuedConnection);
        return;
    }
    sink->m_receiver(message);
}
