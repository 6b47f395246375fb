// The differences between a card's profiles and a file's, field by field, as the profile file
// names them.
#include <gtest/gtest.h>

#include <functional>

#include "quilanctl/ProfileDifferences.h"
#include "tests/quilanctl/SampleProfiles.h"

namespace {

using Json = nlohmann::ordered_json;

// One case of the table: `name` titles the test, `bNorthAmerica` picks the sample's region, and
// `change` is applied only to the file's copy, so every difference reads "card <sample value>,
// file <changed value>".
struct Row {
    const char* name;
    bool bNorthAmerica;
    std::function<void(_CARDPROFILES&)> change;  // made to the file's side
    std::vector<std::string> fields;             // the differences expected, in order
    // The DifferenceLine text expected for each difference, in the same order as `fields`.
    std::vector<std::string> lines;
};

const Row kRows[] = {
    {"none", true, [](_CARDPROFILES&) {}, {}, {}},
    {"default_profile",
     true,
     [](_CARDPROFILES& p) { p.DefaultProfile = 0; },
     {"DefaultProfile"},
     {"default profile, DefaultProfile: card 2, file 0"}},
    {"coded_and_text",
     true,
     [](_CARDPROFILES& p) {
         // Profile 2 is changed before profile 1, yet the expected order lists profile 1 first:
         // differences come out in field order, not in the order the changes were made. The coded
         // protocol is shown by its name and the number text is quoted.
         p.Profiles[2].Protocol = 10;
         SetText(p.Profiles[1].Alternate.Number1, "5551234");
     },
     {"Profiles[1].Alternate.Number1", "Profiles[2].Protocol"},
     {"profile 1, Profiles[1].Alternate.Number1: card \"6660101\", file \"5551234\"",
      "profile 2, Profiles[2].Protocol: card Multilink PPP, file PPP"}},
    {"spid_in_north_america",
     true,
     [](_CARDPROFILES& p) { p.Profiles[0].Primary.NoSpid2 = 1; },
     {"Profiles[0].Primary.NoSpid2"},
     {"profile 0, Profiles[0].Primary.NoSpid2: card false, file true"}},
    // International firmware has no SPIDs: what the card cannot hold does not count.
    {"spid_in_international",
     false,
     [](_CARDPROFILES& p) {
         // Both fields differ from the sample, yet no difference is expected, because the
         // international sample is compared without its SPID fields.
         SetText(p.Profiles[0].Primary.Spid1, "0155510101");
         p.Profiles[1].AutoSpidLocation = 1;
     },
     {},
     {}},
    {"billing_interval",
     false,
     [](_CARDPROFILES& p) { p.Profiles[1].BillingInterval = 30; },
     {"Profiles[1].BillingInterval"},
     {"profile 1, Profiles[1].BillingInterval: card 65535, file 30"}},
};

// Lets gtest print a row as its name alone, since the row also holds a std::function.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class ProfileDifferencesTest : public ::testing::TestWithParam<Row> {};

TEST_P(ProfileDifferencesTest, NamesEachFieldThatDiffers) {
    const Row& row = GetParam();
    _CARDPROFILES card = SampleProfiles(row.bNorthAmerica);
    _CARDPROFILES file = card;
    // The card side stays the untouched sample; only the copy passed to `change` differs.
    row.change(file);
    // The card goes first: DifferenceLine and the JSON then name the card's value before the
    // file's.
    std::vector<quilanctl::ProfileDifference> differences = quilanctl::CompareProfiles(card, file);
    std::vector<std::string> fields, lines;
    for (const auto& difference : differences) {
        fields.push_back(difference.field);
        lines.push_back(quilanctl::DifferenceLine(difference));
        // Every difference is also checked in its JSON form: the same field name, a null "Profile"
        // only for DefaultProfile (the one field outside any profile), and card and file values
        // that really differ.
        Json json = quilanctl::DifferenceJson(difference);
        EXPECT_EQ(json["Field"], difference.field);
        EXPECT_EQ(json["Profile"].is_null(), difference.field == "DefaultProfile");
        EXPECT_NE(json["Card"], json["File"]);
    }
    EXPECT_EQ(fields, row.fields);
    EXPECT_EQ(lines, row.lines);
}

// Test names come from `row.name`, so each name must stay a valid identifier, hence the
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ProfileDifferencesTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
