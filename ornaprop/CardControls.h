// The control ids of the card dialog, named once for its template, its page and the tests.
#pragma once

namespace ornaprop::card {

inline constexpr int kIcon = 1008;
inline constexpr int kPort = 1001;
inline constexpr int kVersion = 1040;
inline constexpr int kDownload = 1042;
inline constexpr int kRegionGroup = 1091;
inline constexpr int kRegionText = 1092;
inline constexpr int kRegionList = 1093;

}  // namespace ornaprop::card
