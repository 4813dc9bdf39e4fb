#pragma once
// The program's prompts: real message boxes and file dialogs on top of a parent window.

#include <QPointer>
#include <QWidget>

#include "link/prompts.h"

class TDialogPrompts : public TPrompts
{
public:
    explicit TDialogPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }

    void Message(TPromptKind kind, const QString& text, const QString& caption = {}) override;
    TPromptAnswer Ask(TPromptKind kind, const QString& text, const QList<TPromptAnswer>& buttons,
                      const QString& caption = {}) override;
    QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) override;

private:
    QPointer<QWidget> m_parent;
};
