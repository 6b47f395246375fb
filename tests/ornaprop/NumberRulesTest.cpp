// The number and SPID rules on the location pages, as tables of typed values: the message,
// the control that gets the focus, and that nothing of a refused value reaches the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ProfileSheet.h"

namespace profiles {
namespace {

// Messages are compared exactly. The newline separates the two lines of the box.
constexpr const char kBadNumber[] =
    "ERR0007 : Invalid ISDN Number configured.\nPlease enter digits in the range 0 - 9, '#' or "
    "'*'.";
constexpr const char kLongNumber[] =
    "ERR0019 : Value entered for the ISDN Number is too long.\nMaximum length of the ISDN Number "
    "is 20 characters.";
constexpr const char kBadSpid[] =
    "ERR0008 : Invalid SPID configured.\nPlease enter digits in the range 0 - 9.";
constexpr const char kLongSpid[] =
    "ERR0020 : Value entered for the SPID is too long.\nMaximum length of the SPID is 20 digits.";
constexpr const char kSecondEmpty[] =
    "WARN009 : Please enter a second telephone/SPID number if you have one and if not disable the "
    "check \"Enable 2nd Number\".";

// The profile opened by index. The 2nd number and SPID fields are checked only on the Multilink
// PPP one.
constexpr int kPppProfile = 0;
constexpr int kMultilinkProfile = 1;

// The most digits a number or a SPID may hold. Rows add one digit, or blanks, to it to cross the
// limit.
const std::string kTwentyDigits = "12345678901234567890";

struct ValueRow {
    const char* name;
    std::string value;
    const char* message;  // null: accepted
};

// Rows for both kinds of number field.
std::vector<ValueRow> NumberRows() {
    // Numbers allow digits, '#', '*' and blanks, and blanks do not count toward the 20. The whole
    // text is also bounded by the record: 20 digits plus 79 blanks is 99 and is accepted, while 20
    // plus 80 is 100 and is refused as too long.
    return {
        {"SevenDigitsAndABlank", "555 1234", nullptr},
        {"TwentyDigitsAndBlanks", " 12345 67890 12345 67890 ", nullptr},
        {"DigitsStarAndHash", "*70#5551234", nullptr},
        {"OnlyBlanks", "    ", nullptr},
        // 20 significant characters, 99 in all: the most that fits the record's field.
        {"LongestThatFits", kTwentyDigits + std::string(79, ' '), nullptr},
        {"TwentyOneDigits", kTwentyDigits + "1", kLongNumber},
        {"ThreeHundredDigits", std::string(300, '5'), kLongNumber},
        {"TwentyDigitsInAHundredCharacters", kTwentyDigits + std::string(80, ' '), kLongNumber},
        {"Hyphen", "555-1234", kBadNumber},
        {"Plus", "+4930123", kBadNumber},
        {"Parenthesis", "(030)123", kBadNumber},
        {"Comma", "555,1234", kBadNumber},
        {"Letter", "555a1234", kBadNumber},
        {"ByteAbove127", "555\xE9", kBadNumber},
        {"BadCharacterBeforeTooLong", std::string(30, '1') + "x", kBadNumber},
    };
}

// SPIDs allow only digits and blanks, so '#' and '*', accepted in numbers, are refused here. The
// 20-digit and 100-character bounds are the same as for numbers.
std::vector<ValueRow> SpidRows() {
    return {
        {"FourteenDigits", "01555123400000", nullptr},
        {"DigitsAndBlanks", "0155 5123 400", nullptr},
        {"TwentyOneDigits", kTwentyDigits + "0", kLongSpid},
        {"TwentyDigitsInAHundredCharacters", kTwentyDigits + std::string(80, ' '), kLongSpid},
        {"Letter", "0155a", kBadSpid},
        {"Hash", "0155#", kBadSpid},
        {"Star", "*0155", kBadSpid},
        {"ByteAbove127", "\xC3\xA9", kBadSpid},
    };
}

struct FieldCase {
    const char* name;
    tasim::Region region;
    int profile;
    int field;  // the edit typed into; also where the focus must land
    ValueRow row;
};

void PrintTo(const FieldCase& field, std::ostream* out) {
    *out << field.name << "/" << field.row.name;
}

class FieldRuleTest : public ProfileSheetTest, public ::testing::WithParamInterface<FieldCase> {};

// A refused value keeps the user on the page with the value selected in its edit; an
// accepted one is sent to the card exactly as typed.
TEST_P(FieldRuleTest, RefusesOrSendsTheValue) {
    const FieldCase& field = GetParam();
    // StartCard and OpenConfiguration come from the ProfileSheetTest fixture, as do m_user and
    // m_pCard.
    StartCard(field.region);
    OpenConfiguration(field.profile);
    if (field.field == kNumber2 || field.field == kSpid2) {
        m_user.Type(kNumber1, "5550000");  // the 2nd number is usable once the 1st is given
        if (field.field == kNumber2) {
            m_user.Type(kNumber2, "5551111");  // replaced below; not equal to the 1st
        }
    }
    m_user.Type(field.field, field.row.value).Click(ui::kIdOk);
    // On a refused value, the box is answered and the page is checked; then Cancel closes the
    // profile sheet without keeping the value.
    if (field.row.message) {
        m_user.Answer(ui::kIdOk)
            .Then([&] {
                EXPECT_EQ(m_user.Title(),
                          "Profile " + std::to_string(field.profile) + " Configuration")
                    << "the sheet stays";
                EXPECT_EQ(Messages(), std::vector<std::string>{field.row.message});
                EXPECT_EQ(m_user.FocusId(), field.field);
                EXPECT_TRUE(m_user.IsAllSelected(field.field));
                EXPECT_EQ(m_user.Text(field.field), field.row.value);
            })
            .Click(ui::kIdCancel);
    }
    // The recording is cleared just before the profiles sheet's OK, so Commands holds only what
    // that OK sends and nothing from starting the card.
    m_user.Then([&] { m_pCard->ClearRecording(); }).Click(ui::kIdOk).Click(ui::kIdCancel);
    RunApplet();
    if (field.row.message) {
        // The profile sheet was cancelled, so the OK on the profiles sheet sends nothing at all.
        EXPECT_TRUE(m_pCard->Commands().empty()) << "nothing of it reaches the card";
        return;
    }
    EXPECT_TRUE(Messages().empty());
    // The profiles sheet may send several commands, so each expected one is looked up by
    // membership rather than by position.
    const std::vector<std::string> commands = m_pCard->Commands();
    const std::string& value = field.row.value;
    auto sent = [&](const std::string& command) {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    switch (field.field) {
        case kNumber1:
            // With only the 1st number typed, the same text goes to both N1 and N2, exactly as
            // typed, blanks included: " 12345 67890 12345 67890 " is sent untrimmed.
            EXPECT_TRUE(sent("AT!N1=" + value + "!N2=" + value + "\r"));
            break;
        case kSpid1:
            // SPIDs are folded the same way into C6 and C7.
            EXPECT_TRUE(sent("AT!C6=" + value + "!C7=" + value + "\r"));
            break;
        case kNumber2:
            // The 2nd number is sent beside the 1st number typed before it.
            EXPECT_TRUE(sent("AT!N1=5550000!N2=" + value + "\r"));
            break;
        case kSpid2:
            // No 1st SPID was typed, so C6 is empty and only C7 carries the value.
            EXPECT_TRUE(sent("AT!C6=!C7=" + value + "\r"));
            break;
    }
}

std::vector<FieldCase> FieldCases() {
    std::vector<FieldCase> cases;
    // Expands one field into one case per row, each sharing the field's name, region, profile and
    // edit.
    auto add = [&](const char* name, tasim::Region region, int profile, int field,
                   const std::vector<ValueRow>& rows) {
        for (const ValueRow& row : rows) {
            cases.push_back({name, region, profile, field, row});
        }
    };
    add("NorthAmericaNumber1", tasim::Region::NorthAmerica, kPppProfile, kNumber1, NumberRows());
    add("NorthAmericaSpid1", tasim::Region::NorthAmerica, kPppProfile, kSpid1, SpidRows());
    // The International region gets number rows only; no SPID cases are built for it.
    add("InternationalNumber1", tasim::Region::International, kPppProfile, kNumber1, NumberRows());
    // The 2nd fields undergo their checks under "Multilink PPP" with the 2nd number in use.
    add("NorthAmericaNumber2", tasim::Region::NorthAmerica, kMultilinkProfile, kNumber2,
        {{"Digits", "5552222", nullptr},
         {"Letter", "555x", kBadNumber},
         {"TwentyOneDigits", kTwentyDigits + "2", kLongNumber}});
    add("NorthAmericaSpid2", tasim::Region::NorthAmerica, kMultilinkProfile, kSpid2,
        {{"Digits", "0155522220", nullptr},
         {"Letter", "0155x", kBadSpid},
         {"TwentyOneDigits", kTwentyDigits + "2", kLongSpid}});
    add("InternationalNumber2", tasim::Region::International, kMultilinkProfile, kNumber2,
        {{"Digits", "5552222", nullptr},
         {"Hyphen", "555-2222", kBadNumber},
         {"TwentyOneDigits", kTwentyDigits + "2", kLongNumber}});
    return cases;
}

// Test names join the field and the row, for example "NorthAmericaNumber1_Hyphen".
INSTANTIATE_TEST_SUITE_P(Values, FieldRuleTest, ::testing::ValuesIn(FieldCases()),
                         [](const auto& info) {
                             return std::string(info.param.name) + "_" + info.param.row.name;
                         });

struct ScriptRow {
    const char* name;
    tasim::Region region;
    int profile;
    // A plain function pointer, so each row's script lambda must capture nothing.
    void (*script)(ui::HeadlessUser&);
    const char* message;  // null: accepted
    // The control that must hold the focus after the message. For accepted rows it is 0 and is not
    // checked.
    int focus;
};

void PrintTo(const ScriptRow& row, std::ostream* out) {
    *out << row.name;
}

class CheckOrderTest : public ProfileSheetTest, public ::testing::WithParamInterface<ScriptRow> {};

// When a check runs at all, and which fault of several is reported.
TEST_P(CheckOrderTest, ReportsTheFirstFaultOrAccepts) {
    const ScriptRow& row = GetParam();
    StartCard(row.region);
    OpenConfiguration(row.profile);
    row.script(m_user);
    m_user.Click(ui::kIdOk);
    if (row.message) {
        m_user.Answer(ui::kIdOk)
            .Then([&] {
                EXPECT_EQ(Messages(), std::vector<std::string>{row.message});
                EXPECT_EQ(m_user.FocusId(), row.focus);
            })
            .Click(ui::kIdCancel);
    } else {
        m_user.Then([&] {
            EXPECT_TRUE(Messages().empty());
            // An accepted value returns to the profiles sheet, whose title contains "Profiles - ".
            EXPECT_NE(m_user.Title().find("Profiles - "), std::string::npos) << "accepted";
        });
    }
    // In both branches the profile sheet is closed by now, so these two clicks close the profiles
    // sheet and then the main sheet.
    m_user.Click(ui::kIdCancel).Click(ui::kIdCancel);
    RunApplet();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CheckOrderTest,
    ::testing::Values(
        ScriptRow{"BadNumberAndBadSpidReportTheNumber", tasim::Region::NorthAmerica, kPppProfile,
                  [](ui::HeadlessUser& u) { u.Type(kNumber1, "555-1").Type(kSpid1, "x"); },
                  kBadNumber, kNumber1},
        ScriptRow{"NationalIsdnWithAnEmptySpid", tasim::Region::NorthAmerica, kPppProfile,
                  [](ui::HeadlessUser& u) {
                      // Switching to NI-1 while leaving the SPID empty is accepted.
                      u.Choose(kSwitchType, "National ISDN-1 (NI-1)").Type(kNumber1, "5551234");
                  },
                  nullptr, 0},
        ScriptRow{"SecondNumberAndSpidEmpty", tasim::Region::NorthAmerica, kMultilinkProfile,
                  [](ui::HeadlessUser& u) { u.Type(kNumber1, "5551234"); }, kSecondEmpty, kNumber2},
        ScriptRow{"SecondNumberEmptyWithoutSpid", tasim::Region::NorthAmerica, kMultilinkProfile,
                  [](ui::HeadlessUser& u) { u.Type(kNumber1, "5551234").Untick(kSpid2Box); },
                  nullptr, 0},
        // Left in their fields, then greyed by "PPP": no check looks at them.
        ScriptRow{"BadSecondFieldsUnderPpp", tasim::Region::NorthAmerica, kMultilinkProfile,
                  [](ui::HeadlessUser& u) {
                      u.Type(kNumber1, "5551234")
                          .Type(kNumber2, "abc")
                          .Type(kSpid2, "xyz")
                          .Choose(kProtocol, "PPP");
                  },
                  nullptr, 0},
        ScriptRow{"BadSecondFieldsWithTheSecondNumberUnticked", tasim::Region::NorthAmerica,
                  kMultilinkProfile,
                  [](ui::HeadlessUser& u) {
                      // Unticking the 2nd number skips the check of the bad text left in it.
                      u.Type(kNumber1, "5551234").Type(kNumber2, "abc").Untick(kSecondNumber);
                  },
                  nullptr, 0},
        ScriptRow{"InternationalSecondNumberEmpty", tasim::Region::International, kMultilinkProfile,
                  [](ui::HeadlessUser& u) { u.Type(kNumber1, "5551234"); }, kSecondEmpty, kNumber2},
        ScriptRow{"InternationalBothNumbersEmpty", tasim::Region::International, kMultilinkProfile,
                  [](ui::HeadlessUser&) {}, nullptr, 0},
        ScriptRow{"InternationalBadSecondUnderV120", tasim::Region::International,
                  kMultilinkProfile,
                  [](ui::HeadlessUser& u) {
                      // V.120, like PPP, takes the bad 2nd number out of the checks.
                      u.Type(kNumber1, "5551234").Type(kNumber2, "abc").Choose(kProtocol, "V.120");
                  },
                  nullptr, 0},
        ScriptRow{"AlternateNumberChecked", tasim::Region::NorthAmerica, kPppProfile,
                  [](ui::HeadlessUser& u) {
                      // On an enabled alternate location, the edits keep the same ids and the same
                      // checks: the 'x' is refused.
                      u.ChooseTab(kAlternateTab).Tick(kAltEnabled).Type(kNumber1, "555#x");
                  },
                  kBadNumber, kNumber1}),
    [](const auto& info) { return std::string(info.param.name); });

class DisabledAlternateTest : public ProfileSheetTest,
                              public ::testing::WithParamInterface<tasim::Region> {};

// No check runs on a disabled alternate location, and what its edits were given while it was
// enabled does not reach the record unless it keeps the rules: the stored number stays.
TEST_P(DisabledAlternateTest, RunsNoCheckAndStoresNothingThatBreaksTheRules) {
    StartCard(GetParam());
    // The stored record is changed before the sheet opens, so that the stored alternate numbers
    // can be told apart from the typed one. strncpy copies at most 99 bytes into each field.
    _CARDPROFILES record = Stored();
    std::strncpy(record.Profiles[0].Alternate.Number1, "6660100", 99);
    std::strncpy(record.Profiles[0].Alternate.Number2, "6660100", 99);
    Store(record);
    // A bad value is typed while the location is enabled, then the location is disabled. OK must
    // give no message.
    OpenConfiguration(0)
        .ChooseTab(kAlternateTab)
        .Tick(kAltEnabled)
        .Type(kNumber1, "666-0100 and more")
        .Untick(kAltEnabled)
        .Click(ui::kIdOk)
        .Then([&] {
            EXPECT_TRUE(Messages().empty());
            // The commands checked below are only those recorded after this point, from the
            // profiles sheet's OK.
            m_pCard->ClearRecording();
        })
        .Choose(kDefaultProfile, 1)
        .Click(ui::kIdOk)
        .Click(ui::kIdCancel);
    RunApplet();
    const std::vector<std::string> commands = m_pCard->Commands();
    // The stored pair comes back unchanged; nothing of "666-0100 and more" is sent.
    EXPECT_EQ(CommandStarting(commands, "AT!N11="), "AT!N11=6660100!N21=6660100\r");
    // The expected command differs by region only in the value of C1.
    EXPECT_EQ(CommandStarting(commands, "AT!C1="), GetParam() == tasim::Region::NorthAmerica
                                                       ? "AT!C1=9!C11=255%A2=95\r"
                                                       : "AT!C1=2!C11=255%A2=95\r");
}

INSTANTIATE_TEST_SUITE_P(Regions, DisabledAlternateTest,
                         ::testing::Values(tasim::Region::NorthAmerica,
                                           tasim::Region::International),
                         [](const auto& info) {
                             // Names must be valid identifiers, so each region maps to a fixed
                             // word.
                             return info.param == tasim::Region::NorthAmerica ? "NorthAmerica"
                                                                              : "International";
                         });

struct MixedPairRow {
    const char* name;
    tasim::Region region;
    const char* number2;                          // stored; equal to the 1st number: folded
    std::function<void(ui::HeadlessUser&)> type;  // on the enabled alternate location
};

void PrintTo(const MixedPairRow& row, std::ostream* out) {
    *out << row.name;
}

class DisabledAlternatePairTest : public ProfileSheetTest,
                                  public ::testing::WithParamInterface<MixedPairRow> {};

// A value refused on a disabled alternate location keeps every text of that location as it was
// stored: no field takes a new value beside an old one, which would give the card a number and
// SPID (or two numbers) that the user never entered together.
TEST_P(DisabledAlternatePairTest, KeepsEveryTextWhenOneBreaksTheRules) {
    const MixedPairRow& row = GetParam();
    StartCard(row.region);
    _CARDPROFILES record = Stored();
    // These stored values, including SwitchType 255 and both NoSpid flags at 0, are what the card
    // must still hold after OK.
    _PROFILELOCATION& alternate = record.Profiles[kMultilinkProfile].Alternate;
    alternate.SwitchType = 255;
    std::strncpy(alternate.Number1, "6660100", 99);
    // Equal to the 1st number for the folded rows, and different for the rows with a 2nd number of
    // their own.
    std::strncpy(alternate.Number2, row.number2, 99);
    std::strncpy(alternate.Spid1, "01234", 99);
    std::strncpy(alternate.Spid2, "01234", 99);
    alternate.NoSpid1 = 0;
    alternate.NoSpid2 = 0;
    Store(record);
    OpenConfiguration(kMultilinkProfile).ChooseTab(kAlternateTab).Tick(kAltEnabled);
    row.type(m_user);
    m_user.Untick(kAltEnabled)
        .Click(ui::kIdOk)
        .Then([&] { EXPECT_TRUE(Messages().empty()); })
        .Click(ui::kIdOk)
        .Click(ui::kIdCancel);
    RunApplet();
    // Each register reads back the stored text and none of the typed values, whether the typed
    // value was refused or valid.
    EXPECT_EQ(m_pCard->Register(kMultilinkProfile, "!C11"), "255");
    EXPECT_EQ(m_pCard->Register(kMultilinkProfile, "!N11"), "6660100");
    EXPECT_EQ(m_pCard->Register(kMultilinkProfile, "!N21"), row.number2);
    // SPID registers are checked only for North America, the only rows that type SPIDs.
    if (row.region == tasim::Region::NorthAmerica) {
        EXPECT_EQ(m_pCard->Register(kMultilinkProfile, "!C61"), "01234");
        EXPECT_EQ(m_pCard->Register(kMultilinkProfile, "!C71"), "01234");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisabledAlternatePairTest,
    ::testing::Values(
        // Folded: the 2nd number and SPID are copies of the 1st.
        MixedPairRow{"RefusedNumberWithANewSpid", tasim::Region::NorthAmerica, "6660100",
                     [](ui::HeadlessUser& u) { u.Type(kNumber1, "666-0100").Type(kSpid1, "99"); }},
        MixedPairRow{"NewNumberWithARefusedSpid", tasim::Region::NorthAmerica, "6660100",
                     [](ui::HeadlessUser& u) { u.Type(kNumber1, "6660199").Type(kSpid1, "9x"); }},
        // A 2nd number of its own, kept by a disabled location.
        MixedPairRow{
            "RefusedFirstWithANewSecond", tasim::Region::International, "6660200",
            [](ui::HeadlessUser& u) { u.Type(kNumber2, "6660300").Type(kNumber1, "666-0100"); }},
        MixedPairRow{
            "NewFirstWithARefusedSecond", tasim::Region::International, "6660200",
            [](ui::HeadlessUser& u) { u.Type(kNumber1, "6660199").Type(kNumber2, "666+0300"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace profiles
