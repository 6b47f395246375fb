// The control ids of the advanced dialog (152), named once for its template, its page and the
// tests.
#pragma once

namespace ornaprop::advanced {

inline constexpr int kBacp = 1104;
inline constexpr int kInitialInterval = 1001;
inline constexpr int kInitialSpin = 1107;
inline constexpr int kBillingInterval = 1109;
inline constexpr int kBillingSpin = 1108;
inline constexpr int kDovGroup = 1100;
inline constexpr int kDov = 1099;
inline constexpr int kAutoSpidGroup = 1105;
inline constexpr int kAutoSpidText = 1106;
inline constexpr int kAutoSpidLocation = 1103;

}  // namespace ornaprop::advanced
