#pragma once
// The lines sent from the Test page, for Up and Down in its send field: the last kMaxLines, a line
// sent again straight after itself kept once. Walking up from the text being typed and down past
// the newest line gives that text back.

#include <QString>
#include <QStringList>

class TSendHistory
{
public:
    static constexpr int kMaxLines = 50;

    explicit TSendHistory(const QStringList& lines = {});

    // A line was sent: it becomes the newest, and the walk starts again below it.
    void Add(const QString& line);
    // The line before the one shown, the oldest staying; `current`, the text in the field, is
    // kept as the draft when the walk starts from it.
    QString Older(const QString& current);
    // The line after the one shown, or the draft past the newest; `current` when not walking.
    QString Newer(const QString& current);
    const QStringList& Lines() const { return m_lines; } // oldest first

private:
    QStringList m_lines;
    qsizetype m_at = 0; // the line shown; m_lines.size() for the draft
    QString m_draft;
};
