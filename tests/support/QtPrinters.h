/*
 * Lets GoogleTest print QString, QByteArray and QStringList values in quotes through toStdString.
 */
#pragma once

// Readable GoogleTest output for Qt's string types.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    // A list prints as {"a", "b"}, and an empty list as {}.
    for (int i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "") << '"' << list.at(i).toStdString() << '"';
    }
    *out << '}';
}
