#pragma once
// The user of a flow test: answers come from a script, and everything shown is recorded.

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <stdexcept>

#include "link/prompts.h"

class ScriptedPrompts : public TPrompts
{
public:
    struct Shown
    {
        TPromptKind kind;
        QString text;
    };

    QList<Shown> shown;           // every message and question, in order
    std::deque<TPromptAnswer> answers; // answers to questions, in order
    std::deque<QString> files;    // answers to file dialogs, in order ("" cancels)

    void Message(TPromptKind kind, const QString& text, const QString& = {}) override
    {
        shown.append({kind, text});
    }
    TPromptAnswer Ask(TPromptKind kind, const QString& text, const QList<TPromptAnswer>& buttons,
                      const QString& = {}) override
    {
        shown.append({kind, text});
        if (answers.empty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        TPromptAnswer a = answers.front();
        answers.pop_front();
        if (!buttons.contains(a))
            throw std::logic_error("scripted answer not offered for: " + text.toStdString());
        return a;
    }
    QString OpenFileName(const QString& caption, const QString&, const QString&) override
    {
        return nextFile(caption);
    }
    QString SaveFileName(const QString& caption, const QString&, const QString&) override
    {
        return nextFile(caption);
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.text;
        return out;
    }

private:
    QString nextFile(const QString& caption)
    {
        shown.append({TPromptKind::Plain, caption});
        if (files.empty())
            throw std::logic_error("unexpected file dialog: " + caption.toStdString());
        QString f = files.front();
        files.pop_front();
        return f;
    }
};
