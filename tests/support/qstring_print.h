#pragma once

#include <QString>

#include <ostream>

// Readable failure messages for texts and lists of texts: GoogleTest finds this
// printer for QString by argument-dependent lookup's fallback, the global scope.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
