// Comparisons of texts that ignore the case of letters (as the C library's strncasecmp does, in
// the current locale), for texts that are not terminated: a text may hold NUL bytes and goes on
// after them. Pure functions; any thread.
#pragma once

#include <strings.h>

#include <cstring>
#include <string_view>

namespace sys {

inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // strncasecmp stops at a NUL byte: compare run by run.
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t run = strnlen(a.data() + i, a.size() - i);
        if (strncasecmp(a.data() + i, b.data() + i, run) != 0 ||
            (i + run < b.size() && b[i + run] != '\0')) {
            return false;
        }
        i += run + 1;
    }
    return true;
}

inline bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           EqualIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace sys
