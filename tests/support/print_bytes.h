#pragma once

#include <QByteArray>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// Failure messages show byte strings as escaped text rather than as a list of bytes.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << testing::PrintToString(
        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
