// The control ids of the two location dialogs (140 and 145; the SPID controls exist only in
// 140), named once for the templates, the pages and the tests.
#pragma once

namespace ornaprop::location {

inline constexpr int kAltEnabled = 1082;   // "&Enable Alternate Location:", alternate page
inline constexpr int kPrimaryText = 1084;  // in its place on the primary page
inline constexpr int kSwitchLabel = 1083;
inline constexpr int kSwitchType = 1045;
inline constexpr int kProtocolLabel = 1080;
inline constexpr int kProtocol = 1048;
inline constexpr int kFirstGroup = 1074;
inline constexpr int kNumber1Label = 1078;
inline constexpr int kNumber1 = 1056;
inline constexpr int kSpid1Box = 1101;
inline constexpr int kSpid1 = 1073;
inline constexpr int kSecondGroup = 1075;
inline constexpr int kSecondNumber = 1098;  // "Ena&ble 2nd Number"
inline constexpr int kNumber2Label = 1076;
inline constexpr int kNumber2 = 1061;
inline constexpr int kSpid2Box = 1102;
inline constexpr int kSpid2 = 1016;

}  // namespace ornaprop::location
