#pragma once
// The one interface through which the program asks and tells the user anything modal:
// message boxes, questions, file dialogs and the program's own modal windows.
// The program implements it with real dialogs; tests implement it with a script of answers.

#include <QList>
#include <QString>

enum class TPromptKind { Error, Warning, Information, Plain };
enum class TPromptAnswer { Ok, Cancel, Yes, No };

class TPrompts
{
public:
    virtual ~TPrompts() = default;

    // A message box with an OK button.
    virtual void Message(TPromptKind kind, const QString& text, const QString& caption = {}) = 0;
    // A question; `buttons` lists the answers offered, the first being the default.
    virtual TPromptAnswer Ask(TPromptKind kind, const QString& text,
                              const QList<TPromptAnswer>& buttons = {TPromptAnswer::Yes, TPromptAnswer::No},
                              const QString& caption = {}) = 0;
    // File dialogs: the chosen path, or empty text when the user cancels.
    virtual QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
};
