// The control ids of the cards dialog, named once for its template, its page and the tests.
#pragma once

namespace ornaprop::cards {

inline constexpr int kIcon = 1008;
inline constexpr int kCardList = 1009;
inline constexpr int kRefresh = 1004;
inline constexpr int kProperties = 1003;  // the card page of the selected card
inline constexpr int kProfileGroup = 1087;
inline constexpr int kProfileText = 1088;
inline constexpr int kProfileProperties = 1002;

}  // namespace ornaprop::cards
