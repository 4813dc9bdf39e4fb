#pragma once
// The controls of a window as a screen reader and the mouse meet them: every widget the user
// operates or reads, found through the window's containers (plain panels, pages, tool and status
// bars, group boxes). Qt's own parts inside a control (a combo box's list, a view's scroll bars)
// belong to that control; the window's separate windows are left to their own walk.

#include <functional>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

namespace controlwalk {

inline bool IsSeparateWindow(const QWidget* widget)
{
    return widget->isWindow();
}

// Widgets that only hold others.
inline bool IsContainer(const QWidget* widget)
{
    const QMetaObject* meta = widget->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
           qobject_cast<const QStackedWidget*>(widget) || qobject_cast<const QToolBar*>(widget) ||
           qobject_cast<const QStatusBar*>(widget) || qobject_cast<const QTabWidget*>(widget);
}

// The window's furniture: menus are named by their items, the rest says nothing.
inline bool IsFurniture(const QWidget* widget)
{
    const QByteArray cls = widget->metaObject()->className();
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QSizeGrip*>(widget) ||
           cls == "QToolBarSeparator" || cls == "QToolBarExtension";
}

// Group boxes, and every control.
inline QList<QWidget*> Controls(QWidget* window)
{
    QList<QWidget*> found;
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || IsSeparateWindow(widget) || IsFurniture(widget))
                continue;
            if (IsContainer(widget)) {
                walk(widget);
                continue;
            }
            found << widget;
            if (qobject_cast<QGroupBox*>(widget))
                walk(widget);
        }
    };
    walk(window);
    return found;
}

inline QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

inline QString Describe(QWidget* widget)
{
    return QString("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), AccessibleName(widget));
}

// What a control lacks: a name of its own (not the title of a group around it), and a tool tip
// (for a tab bar, one on every tab). A group box needs its name only: its entries carry the tips.
// A label is announced by what it shows, and while it shows nothing there is nothing to announce.
inline QStringList Lacking(QWidget* window)
{
    QStringList lacking;
    for (QWidget* control : Controls(window)) {
        const QString name = AccessibleName(control);
        bool borrowed = false;
        for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget())
            if (auto* group = qobject_cast<QGroupBox*>(up); group && name == AccessibleName(group))
                borrowed = true;
        auto* label = qobject_cast<QLabel*>(control);
        if ((name.trimmed().isEmpty() && !(label && label->text().isEmpty())) || borrowed)
            lacking << "no name of its own: " + Describe(control);
        bool tipped = !control->toolTip().isEmpty();
        if (auto* tabs = qobject_cast<QTabBar*>(control)) {
            tipped = true;
            for (int i = 0; i < tabs->count(); ++i)
                tipped = tipped && !tabs->tabToolTip(i).isEmpty();
        }
        const bool plainGroup = control->metaObject() == &QGroupBox::staticMetaObject;
        if (!tipped && !plainGroup)
            lacking << "no tool tip: " + Describe(control);
    }
    return lacking;
}

} // namespace controlwalk
