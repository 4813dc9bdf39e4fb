#pragma once
// One page of the main window. A page builds its controls into the tab page it is given and owns
// their handlers. The frame (TFrmMain) tells the pages about connection and session changes in one
// written order, and tells the page brought to the front; the poll then reads what it shows.

#include <functional>

#include <QObject>
#include <QWidget>

#include "link/linkengine.h"

class TMainPage : public QObject
{
    Q_OBJECT

public:
    // The page's controls go into `page`, which owns this object.
    TMainPage(QWidget* page, TPollMode pollMode) : QObject(page), m_page(page), m_pollMode(pollMode) {}

    QWidget* Page() const { return m_page; }
    // What the poll reads while the page is on show.
    TPollMode PollMode() const { return m_pollMode; }

    // The page has been brought to the front (its poll mode is already set).
    virtual void Activated() {}
    // The link opened or closed.
    virtual void ConnectionChanged(bool /*connected*/) {}
    // A setup session opened or closed; `full` at the full passcode level.
    virtual void SessionChanged(bool /*open*/, bool /*full*/) {}
    // The user's language changed: texts the language file does not reach by control name (the
    // entries of a list, say) take it through `translate`.
    virtual void LanguageChanged(const std::function<QString(const QString&)>& /*translate*/) {}

private:
    QWidget* m_page;
    TPollMode m_pollMode;
};
