#pragma once
// Alt+letter for the tool bar's buttons, as their captions promise ("&Connect": Alt+C). A tool
// button shows its caption without the mark, and Qt gives it no key of its own. The main menu's
// titles take Alt+letter too: where both claim a letter ("&Edit", "&End Session") the tool button
// wins while it is enabled, and leaves the letter to the menu while it is not.

#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QKeySequence;
class QMenuBar;
class QShortcut;
class QWidget;

class TToolAccelerators : public QObject
{
    Q_OBJECT

public:
    // `buttons`: the tool bar's actions; each keeps its accelerator in step with its caption
    // (which changes with the language and the connection) and its enabled state.
    TToolAccelerators(QWidget* window, QMenuBar* menuBar, const QList<QAction*>& buttons);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QAction* button);
    // The enabled button whose accelerator is `key`, if any.
    QAction* ButtonFor(const QKeySequence& key) const;

    QHash<QAction*, QShortcut*> m_shortcuts;
};
