/*
 * Compares two profile sets by converting both to JSON and walking them side by side. Each value
 * that differs is recorded with its dotted path and, inside Profiles, the profile's index. The
 * formatting helpers render one difference as a text line or a JSON object.
 */
#include "quilanctl/ProfileDifferences.h"

#include "quilanctl/ProfileJson.h"

namespace quilanctl {

namespace {

using OrderedJson = nlohmann::ordered_json;

// A coded field ({"Code", "Name"}) is one value, as a person sets it.
bool IsLeaf(const OrderedJson& value) {
    // Numbers, strings, arrays and null are compared whole, as are objects that carry "Code".
    return !value.is_object() || value.contains("Code");
}

void Walk(const OrderedJson& card, const OrderedJson& file, const std::string& where,
          std::optional<int> profile, std::vector<ProfileDifference>& differences) {
    // When either side is a leaf, both are compared whole. For example, an object on the card
    // against null in the file gives one difference for the whole object.
    if (IsLeaf(card) || IsLeaf(file)) {
        if (card != file) {
            differences.push_back({profile, where, card, file});
        }
        return;
    }
    // Only the card's members are walked, so a member found only in the file is never reported. A
    // member missing from the file compares as null.
    for (const auto& [name, value] : card.items()) {
        std::string path = where.empty() ? name : where + "." + name;
        const OrderedJson& other = file.contains(name) ? file.at(name) : OrderedJson();
        // Profiles are compared index by index up to the shorter array, and extra entries on
        // either side are not reported. The index becomes the profile number and appears in the
        // path, as in "Profiles[2].X".
        if (name == "Profiles" && value.is_array() && other.is_array()) {
            for (std::size_t n = 0; n < value.size() && n < other.size(); ++n) {
                Walk(value[n], other[n], path + "[" + std::to_string(n) + "]", static_cast<int>(n),
                     differences);
            }
        } else {
            Walk(value, other, path, profile, differences);
        }
    }
}

std::string ValueText(const OrderedJson& value) {
    // A string Name is shown first, then the Code's JSON, then the whole value's JSON; a plain
    // string is therefore shown with its quotes.
    if (value.is_object() && value.contains("Name") && value.at("Name").is_string()) {
        return value.at("Name").get<std::string>();
    }
    if (value.is_object() && value.contains("Code")) {
        return value.at("Code").dump();
    }
    return value.dump();
}

}  // namespace

std::vector<ProfileDifference> CompareProfiles(const _CARDPROFILES& card,
                                               const _CARDPROFILES& file) {
    std::vector<ProfileDifference> differences;
    Walk(ProfilesToJson(card), ProfilesToJson(file), "", std::nullopt, differences);
    return differences;
}

std::string DifferenceLine(const ProfileDifference& difference) {
    // A difference outside the Profiles array has no index and is told as the default profile.
    std::string profile = difference.profile ? "profile " + std::to_string(*difference.profile)
                                             : std::string("default profile");
    return profile + ", " + difference.field + ": card " + ValueText(difference.card) + ", file " +
           ValueText(difference.file);
}

OrderedJson DifferenceJson(const ProfileDifference& difference) {
    // Profile is null in the JSON when the difference has no index.
    return {{"Profile", difference.profile ? OrderedJson(*difference.profile) : OrderedJson()},
            {"Field", difference.field},
            {"Card", difference.card},
            {"File", difference.file}};
}

}  // namespace quilanctl
