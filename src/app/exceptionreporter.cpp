/*
 * Guards the message box with m_showing, which the Reset destructor clears however Message
 * returns.
 */
#include "app/exceptionreporter.h"

#include "link/prompts.h"

bool TExceptionReporter::Report(const QString& text)
{
    if (m_showing)
        return false;
    m_showing = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_showing};
    m_prompts.Message(TPromptKind::Plain, text);
    return true;
}
