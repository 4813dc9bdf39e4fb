/*
 * GoogleTest finds these PrintTo overloads by argument type, so failed assertions show texts in
 * quotes, lists joined by '|', and variants with their type name.
 */
#pragma once
// Readable Qt values in GoogleTest's failure messages.

#include <ostream>

#include <QString>
#include <QStringList>
#include <QVariant>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// An empty list and a list holding one empty text both print as [].
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join("|").toStdString() << ']';
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << value.typeName() << ' ' << value.toString().toStdString();
}
