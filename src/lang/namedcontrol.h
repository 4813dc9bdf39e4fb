#pragma once
// A control named as the language file knows it, with the tool tip it shows.

#include <QString>

template <typename T> T* Named(T* widget, const char* name, const QString& hint)
{
    widget->setObjectName(name);
    widget->setToolTip(hint);
    return widget;
}
