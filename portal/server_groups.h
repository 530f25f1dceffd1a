#pragma once

#include <array>

namespace portal {

// The server groups of the list in the login row. A merged group ("合区") is sent as
// the number of its first server.
struct ServerGroup {
    const char* text;  // UTF-8
    int value;
};

inline constexpr std::array<ServerGroup, 15> kServerGroups{{
    {"1~6合区", 1},
    {"7~14合区", 7},
    {"15~22合区", 15},
    {"23~29合区", 23},
    {"30~36合区", 30},
    {"37~39合区", 37},
    {"40区", 40},
    {"41区", 41},
    {"42区", 42},
    {"43区", 43},
    {"44区", 44},
    {"45区", 45},
    {"46区", 46},
    {"47区", 47},
    {"48区", 48},
}};

// Selected at start; its value is the initial server number.
inline constexpr int kInitialServerGroup = 4;

}  // namespace portal
