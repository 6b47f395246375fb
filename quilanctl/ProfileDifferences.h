// The differences between two sets of a card's profiles, field by field, as the profile file
// names the fields: only what the file holds counts (both sets are of the same region). Pure;
// any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "CardProfiles.h"

namespace quilanctl {

struct ProfileDifference {
    std::optional<int> profile;   // 0 to 2; none for the default profile
    std::string field;            // its path in the profile file: "Profiles[1].Alternate.Number1"
    nlohmann::ordered_json card;  // the values as the profile file writes them
    nlohmann::ordered_json file;
};

// In the order of the profile file.
std::vector<ProfileDifference> CompareProfiles(const _CARDPROFILES& card,
                                               const _CARDPROFILES& file);

// One line: "profile 1, Profiles[1].Alternate.Number1: card "5551234", file "5551235"".
std::string DifferenceLine(const ProfileDifference& difference);
// {"Profile", "Field", "Card", "File"}
nlohmann::ordered_json DifferenceJson(const ProfileDifference& difference);

}  // namespace quilanctl
