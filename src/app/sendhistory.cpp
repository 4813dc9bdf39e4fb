/*
 * Keeps the sent lines and a cursor, `m_at`, into them. Add appends a line and resets the cursor
 * past the newest one, while Older and Newer move it. The position `m_lines.size()` stands for the
 * draft that Older saves when the walk begins.
 */
#include "app/sendhistory.h"

TSendHistory::TSendHistory(const QStringList& lines)
{
    for (const QString& line : lines)
        Add(line);
}

void TSendHistory::Add(const QString& line)
{
    if (!line.isEmpty() && (m_lines.isEmpty() || m_lines.constLast() != line))
        m_lines.append(line);
    while (m_lines.size() > kMaxLines)
        m_lines.removeFirst();
    m_at = m_lines.size();
    m_draft.clear();
}

QString TSendHistory::Older(const QString& current)
{
    if (m_at == m_lines.size())
        m_draft = current;
    if (m_at > 0)
        --m_at;
    return m_at < m_lines.size() ? m_lines.at(m_at) : m_draft;
}

QString TSendHistory::Newer(const QString& current)
{
    if (m_at >= m_lines.size())
        return current;
    ++m_at;
    return m_at < m_lines.size() ? m_lines.at(m_at) : m_draft;
}
