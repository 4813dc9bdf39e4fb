#pragma once
// Trace lines for the debug window: the subsystems write them to their logging categories
// (link/logcategories.h); one sink collects every message of a category and its sub-categories
// and hands each, as one line, to a receiver. Other messages go on to the handler that was
// installed before.

#include <functional>

#include <QString>

#include "link/logcategories.h"

class TTraceSink
{
public:
    using Receiver = std::function<void(const QString& line)>;

    // Installs the sink for the category named `category` (and names that start with it and a
    // dot) until it is destroyed. Sinks nest: the latest one that collects a message gets it.
    TTraceSink(const QString& category, Receiver receiver);
    ~TTraceSink();
    TTraceSink(const TTraceSink&) = delete;
    TTraceSink& operator=(const TTraceSink&) = delete;

    bool Collects(const char* category) const;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QString m_category;
    Receiver m_receiver;
    TTraceSink* m_outer;                   // the sink installed before this one, if any
    QtMessageHandler m_previous = nullptr; // the handler before the first sink
};
