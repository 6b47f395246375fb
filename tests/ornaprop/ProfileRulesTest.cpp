// The pages' rules on whole records: what a location page would refuse to save is found, first
// break first and named by profile and field; what it would save passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "profilerules/NumberRules.h"
#include "profilerules/ProfileRules.h"
#include "tests/quilanctl/SampleProfiles.h"

namespace {

using profilerules::FirstBrokenRule;
using profilerules::ProfileRuleBreak;

// Messages the checks must produce word for word when a number or SPID breaks a rule.
constexpr char kBadNumber[] =
    "ERR0007 : Invalid ISDN Number configured. Please enter digits in the range 0 - 9, '#' or "
    "'*'.";
constexpr char kNumberTooLong[] =
    "ERR0019 : Value entered for the ISDN Number is too long. Maximum length of the ISDN Number "
    "is 20 characters.";
constexpr char kBadSpid[] =
    "ERR0008 : Invalid SPID configured. Please enter digits in the range 0 - 9.";
constexpr char kSpidTooLong[] =
    "ERR0020 : Value entered for the SPID is too long. Maximum length of the SPID is 20 digits.";
constexpr char kSecondEmpty[] =
    "WARN009 : Please enter a second telephone/SPID number if you have one and if not disable the "
    "check \"Enable 2nd Number\".";
// Only compared against `rule` for fields whose stored value is not among the choices the pages
// offer.
constexpr char kNotOffered[] = "is not one the pages offer";

// One change to a region's sample record and the break it must cause. A profile of -2 means the
// record passes; -1 marks a record-wide field such as DefaultProfile. `field` names the member as
// "Location.Member".
struct RuleCase {
    const char* name;
    bool bNorthAmerica;
    std::function<void(_CARDPROFILES&)> change;  // on the sample profiles of the region
    int profile;                                 // -2: the record passes
    const char* field;
    const char* rule;
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ProfileRules, FindTheFirstBreakOrNone) {
    _CARDPROFILES profiles = SampleProfiles(GetParam().bNorthAmerica);
    // The change lands on a copy of the sample, so each case starts again from the untouched
    // region sample.
    GetParam().change(profiles);
    std::optional<ProfileRuleBreak> broken = FirstBrokenRule(profiles);
    if (GetParam().profile == -2) {
        // The streamed text is evaluated only when the expectation fails, that is, when a break
        // was found, so dereferencing `broken` there is defined.
        EXPECT_FALSE(broken.has_value()) << broken->field << ": " << broken->rule;
        return;
    }
    // ASSERT stops the test before the dereferences below if no break was found.
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->profile, GetParam().profile);
    EXPECT_EQ(broken->field, GetParam().field);
    EXPECT_EQ(broken->rule, GetParam().rule);
}

// Returns a reference so the case lambdas change the record itself.
_STOREDPROFILE& P(_CARDPROFILES& profiles, int n) {
    return profiles.Profiles[n];
}

// Profile 2 of the samples is Multilink PPP with a 2nd number of its own on the primary
// location; profile 0 is PPP; the alternate locations repeat their 1st number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRules,
    ::testing::Values(
        RuleCase{"north_america_sample", true, [](_CARDPROFILES&) {}, -2, "", ""},
        RuleCase{"international_sample", false, [](_CARDPROFILES&) {}, -2, "", ""},
        RuleCase{"number_with_a_dash", true,
                 [](_CARDPROFILES& p) { SetText(P(p, 1).Primary.Number1, "555-0101"); }, 1,
                 "Primary.Number1", kBadNumber},
        RuleCase{
            "digits_stars_hashes_and_blanks", true,
            [](_CARDPROFILES& p) { SetText(P(p, 1).Primary.Number1, "*7 #1 2345678901 234567"); },
            -2, "", ""},
        RuleCase{
            "twenty_one_digits", false,
            [](_CARDPROFILES& p) { SetText(P(p, 0).Primary.Number1, "123456789012345678901"); }, 0,
            "Primary.Number1", kNumberTooLong},
        RuleCase{"spid_with_a_letter", true,
                 [](_CARDPROFILES& p) { SetText(P(p, 0).Primary.Spid1, "0155A"); }, 0,
                 "Primary.Spid1", kBadSpid},
        RuleCase{"spid_of_twenty_one_digits", true,
                 [](_CARDPROFILES& p) { SetText(P(p, 2).Primary.Spid2, "123456789012345678901"); },
                 2, "Primary.Spid2", kSpidTooLong},
        RuleCase{"bad_number_before_bad_spid", true,
                 [](_CARDPROFILES& p) {
                     SetText(P(p, 0).Primary.Number1, "(555)");
                     SetText(P(p, 0).Primary.Spid1, "x");
                 },
                 0, "Primary.Number1", kBadNumber},
        RuleCase{"second_number_unchecked_without_multilink", true,
                 [](_CARDPROFILES& p) {
                     SetText(P(p, 0).Primary.Number2, "not checked");
                     SetText(P(p, 0).Primary.Spid2, "nor this");
                 },
                 -2, "", ""},
        RuleCase{"second_number_checked_with_multilink", true,
                 [](_CARDPROFILES& p) { SetText(P(p, 2).Primary.Number2, "+1 555"); }, 2,
                 "Primary.Number2", kBadNumber},
        RuleCase{"empty_second_number_with_spid_box", true,
                 [](_CARDPROFILES& p) {
                     SetText(P(p, 2).Primary.Number2, "");
                     SetText(P(p, 2).Primary.Spid2, "");
                 },
                 2, "Primary.Number2", kSecondEmpty},
        RuleCase{"empty_second_number_without_spid_box", true,
                 [](_CARDPROFILES& p) {
                     SetText(P(p, 2).Primary.Number2, "");
                     SetText(P(p, 2).Primary.Spid2, "");
                     P(p, 2).Primary.NoSpid2 = 1;
                 },
                 -2, "", ""},
        RuleCase{"international_empty_second_number", false,
                 [](_CARDPROFILES& p) { SetText(P(p, 2).Primary.Number2, ""); }, 2,
                 "Primary.Number2", kSecondEmpty},
        RuleCase{"international_both_numbers_empty", false,
                 [](_CARDPROFILES& p) {
                     SetText(P(p, 2).Primary.Number1, "");
                     SetText(P(p, 2).Primary.Number2, "");
                 },
                 -2, "", ""},
        RuleCase{"disabled_alternate_unchecked", true,
                 [](_CARDPROFILES& p) { SetText(P(p, 0).Alternate.Number1, "anything"); }, -2, "",
                 ""},
        RuleCase{"enabled_alternate_checked", false,
                 [](_CARDPROFILES& p) { SetText(P(p, 1).Alternate.Number1, "555 O1"); }, 1,
                 "Alternate.Number1", kBadNumber},
        RuleCase{"switch_type_of_the_other_region", true,
                 [](_CARDPROFILES& p) { P(p, 1).Primary.SwitchType = 2; }, 1, "Primary.SwitchType",
                 kNotOffered},
        RuleCase{"international_alternate_with_a_switch_type", false,
                 [](_CARDPROFILES& p) { P(p, 1).Alternate.SwitchType = 3; }, 1,
                 "Alternate.SwitchType", kNotOffered},
        RuleCase{"no_protocol", true, [](_CARDPROFILES& p) { P(p, 1).Protocol = 0; }, 1, "Protocol",
                 kNotOffered},
        RuleCase{"autospid_location", true, [](_CARDPROFILES& p) { P(p, 0).AutoSpidLocation = 2; },
                 0, "AutoSpidLocation", kNotOffered},
        RuleCase{"default_profile", true, [](_CARDPROFILES& p) { p.DefaultProfile = 3; }, -1,
                 "DefaultProfile", kNotOffered}),
    [](const auto& info) { return std::string(info.param.name); });

// One location's four texts as a page holds them and whether they must be kept. In the cases they
// are given as first number, first SPID, second number, second SPID.
struct TextsCase {
    const char* name;
    profilerules::LocationTexts texts;
    bool bWithSpids;
    bool bKept;
};

void PrintTo(const TextsCase& c, std::ostream* out) {
    *out << c.name;
}

class LocationTexts : public ::testing::TestWithParam<TextsCase> {};

// A page stores a location's texts only together: one broken value keeps all of them.
TEST_P(LocationTexts, KeepTheRulesOnlyAllTogether) {
    // Returns true only when every text checked keeps the rules.
    EXPECT_EQ(profilerules::KeepTheRules(GetParam().texts, GetParam().bWithSpids),
              GetParam().bKept);
}

// Without SPIDs both SPID texts go unchecked, so "not read" and "x" pass. Twenty digits followed
// by 80 blanks fail even then, because the whole 100-character text is measured.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationTexts,
    ::testing::Values(
        TextsCase{"all_kept", {"555 0100", "0123", "555*0200#", ""}, true, true},
        TextsCase{"bad_first_number", {"555-0100", "0123", "5550200", ""}, true, false},
        TextsCase{"bad_second_number", {"5550100", "", "555+0200", ""}, true, false},
        TextsCase{"bad_first_spid", {"5550100", "01x", "5550100", ""}, true, false},
        TextsCase{"second_spid_too_long", {"", "", "", std::string(21, '1')}, true, false},
        TextsCase{"twenty_digits_beyond_the_field",
                  {std::string(20, '1') + std::string(80, ' '), "", "", ""},
                  false,
                  false},
        TextsCase{"spids_not_edited", {"5550100", "not read", "5550100", "x"}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
