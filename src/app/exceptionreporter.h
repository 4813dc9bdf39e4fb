#pragma once
// Shows an exception that reached the top in a plain message box, never stacking a second box
// while the first one is open: exceptions raised meanwhile are dropped silently.

#include <QString>

class TPrompts;

class TExceptionReporter
{
public:
    explicit TExceptionReporter(TPrompts& prompts) : m_prompts(prompts) {}

    // True when the text was shown, false when it was dropped because a box is already open.
    bool Report(const QString& text);
    bool Showing() const { return m_showing; }

private:
    TPrompts& m_prompts;
    bool m_showing = false;
};
