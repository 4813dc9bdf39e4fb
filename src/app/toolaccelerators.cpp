/*
 * Gives each tool bar action a window-wide shortcut that follows the mnemonic in its caption, and
 * settles clashes with the menu bar's own Alt+letter keys. m_shortcuts pairs each action with its
 * shortcut. Follow resets the key and enabled state whenever the action changes. ButtonFor finds
 * the enabled action that holds a key, both for the shortcuts' own signals and for the menu bar's
 * shortcut events caught by the filter.
 */
#include "app/toolaccelerators.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>
#include <QShortcutEvent>

TToolAccelerators::TToolAccelerators(QWidget* window, QMenuBar* menuBar, const QList<QAction*>& buttons)
    : QObject(window)
{
    for (QAction* button : buttons) {
        auto* shortcut = new QShortcut(window);
        shortcut->setContext(Qt::WindowShortcut);
        m_shortcuts.insert(button, shortcut);
        // Two owners of one key take turns: each runs the button.
        const auto run = [this, button] {
            // The key is read at the moment of the press, because Follow may have changed it since
            // this connection was made; when several enabled buttons share a key, only the one
            // ButtonFor finds first runs.
            if (ButtonFor(m_shortcuts.value(button)->key()) == button)
                button->trigger();
        };
        connect(shortcut, &QShortcut::activated, this, run);
        connect(shortcut, &QShortcut::activatedAmbiguously, this, run);
        connect(button, &QAction::changed, this, [this, button] { Follow(button); });
        Follow(button);
    }
    if (menuBar)
        menuBar->installEventFilter(this);
}

void TToolAccelerators::Follow(QAction* button)
{
    QShortcut* shortcut = m_shortcuts.value(button);
    // An empty sequence, from a caption without a mark, matches nothing in ButtonFor.
    shortcut->setKey(QKeySequence::mnemonic(button->text()));
    // A hidden or disabled button gives up its key, so a menu title with the same letter gets it.
    shortcut->setEnabled(button->isEnabled() && button->isVisible());
}

QAction* TToolAccelerators::ButtonFor(const QKeySequence& key) const
{
    if (key.isEmpty())
        return nullptr;
    for (auto it = m_shortcuts.cbegin(); it != m_shortcuts.cend(); ++it)
        if (it.value()->isEnabled() && it.value()->key() == key)
            return it.key();
    return nullptr;
}

// The menu bar's turn at a key that an enabled tool button claims.
bool TToolAccelerators::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut)
        if (QAction* button = ButtonFor(static_cast<QShortcutEvent*>(event)->key())) {
            button->trigger();
            return true;
        }
    return QObject::eventFilter(watched, event);
}
