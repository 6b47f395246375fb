// The coded fields of the profile record: every switch type, protocol and AutoSPID location
// with its code and the text under which the pages offer it, in the order of the pages' lists.
// The pages' lists, the rules and the command line's profile file all read them here.
// Constant data: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace profilerules {

struct NamedCode {
    std::int32_t code;
    std::string_view name;
};

inline constexpr std::int32_t kAlternateDisabled = 255;
inline constexpr std::int32_t kAlternateEnabled = 254;  // international: no switch type of its own
inline constexpr std::int32_t kMultilinkPpp = 12;

// The switch types: the North American list, the international list, then the alternate
// location's two codes of its own, which no list offers.
inline constexpr NamedCode kSwitchTypeTable[] = {
    {9, "North America (Auto-Detect)"},
    {1, "AT&T (5ESS)"},
    {0, "National ISDN-1 (NI-1)"},
    {2, "Europe (EuroISDN)"},
    {3, "Australia (TPH1962)"},
    {4, "Japan (INS-Net 64)"},
    {kAlternateDisabled, "Alternate location disabled"},
    {kAlternateEnabled, "Alternate location enabled"},
};

inline constexpr NamedCode kProtocolTable[] = {
    {10, "PPP"},
    {11, "V.120"},
    {kMultilinkPpp, "Multilink PPP"},
};

inline constexpr NamedCode kAutoSpidLocationTable[] = {
    {0, "Primary"},
    {1, "Alternate"},
};

constexpr std::span<const NamedCode> SwitchTypes() {
    return kSwitchTypeTable;
}
constexpr std::span<const NamedCode> NorthAmericaSwitchTypes() {
    return SwitchTypes().subspan(0, 3);
}
constexpr std::span<const NamedCode> InternationalSwitchTypes() {
    return SwitchTypes().subspan(3, 3);
}
constexpr std::span<const NamedCode> Protocols() {
    return kProtocolTable;
}
constexpr std::span<const NamedCode> AutoSpidLocations() {
    return kAutoSpidLocationTable;
}

// The list entry (row of `table`) of `code`, or nothing.
constexpr std::optional<int> EntryOf(std::span<const NamedCode> table, std::int32_t code) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].code == code) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// The code of a list's `entry`; nothing for no (or no such) entry.
constexpr std::optional<std::int32_t> CodeAt(std::span<const NamedCode> table, int entry) {
    if (entry < 0 || entry >= static_cast<int>(table.size())) {
        return std::nullopt;
    }
    return table[static_cast<std::size_t>(entry)].code;
}

constexpr bool IsOffered(std::span<const NamedCode> table, std::int32_t code) {
    return EntryOf(table, code).has_value();
}

constexpr std::optional<std::string_view> NameOf(std::span<const NamedCode> table,
                                                 std::int32_t code) {
    std::optional<int> entry = EntryOf(table, code);
    if (!entry) {
        return std::nullopt;
    }
    return table[static_cast<std::size_t>(*entry)].name;
}

constexpr std::optional<std::int32_t> CodeOf(std::span<const NamedCode> table,
                                             std::string_view name) {
    for (const NamedCode& row : table) {
        if (row.name == name) {
            return row.code;
        }
    }
    return std::nullopt;
}

// The texts of a list, in its order.
inline std::vector<std::string> Names(std::span<const NamedCode> table) {
    std::vector<std::string> names;
    for (const NamedCode& row : table) {
        names.emplace_back(row.name);
    }
    return names;
}

}  // namespace profilerules
