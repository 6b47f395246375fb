// The control ids of the profile list dialog (139), named once for its template, its page and
// the tests.
#pragma once

namespace ornaprop::profilelist {

inline constexpr int kIcon = 1008;
inline constexpr int kProfileList = 1070;
inline constexpr int kConfigure = 1003;  // "&Configure Profile "
inline constexpr int kDefaultProfile = 1072;

}  // namespace ornaprop::profilelist
