/*
 * Builds the profile pages' resources in code and registers them with a module: a table of message
 * strings and four dialog templates for the profile list, the North American location, the
 * international location and the advanced settings. Page builds each template with a shared
 * height. Each template lists its controls in tab order, using ids from the same control headers
 * the page classes use. Several validation messages come from profilerules::RuleText, and the
 * drop-down contents come from profilerules tables, so the dialogs offer the names the rules know.
 * AddProfileResources is the single entry point.
 */
#include "ornaprop/ProfileResources.h"

#include <span>
#include <string>
#include <vector>

#include "ornaprop/AdvancedControls.h"
#include "ornaprop/LocationControls.h"
#include "ornaprop/ProfileListControls.h"
#include "ornaprop/Resources.h"
#include "profilerules/NumberRules.h"
#include "profilerules/ProfileCodes.h"

namespace ornaprop {

namespace {

using profilerules::Names;
using profilerules::Rule;
using profilerules::RuleText;
using ui::ControlKind;
using ui::ControlTemplate;
namespace style = ui::style;

// The strings come in two kinds: fixed texts, and rule messages whose wording RuleText supplies.
// The second kind makes the pages show the same text the number rules report, and changing a
// rule's wording changes the dialog message with it.
void AddStrings(ui::Module& module) {
    module.AddStrings({
        {kIdsReadProfilesFailed,
         "ERR0004 : Error occured retrieving profiles from the selected Quilan ISDN T/A."},
        {kIdsWriteProfilesFailed,
         "ERR0005 : Error occured while saving profiles to the Quilan ISDN T/A."},
        {kIdsBadNumber, RuleText(Rule::BadNumber)},
        {kIdsBadSpid, RuleText(Rule::BadSpid)},
        {kIdsPortBusy,
         "ERR0010 : Error occured trying to open the COM port. Ensure that no other application is "
         "already using the COM port."},
        {kIdsNumberTooLong, RuleText(Rule::NumberTooLong)},
        {kIdsSpidTooLong, RuleText(Rule::SpidTooLong)},
        {kIdsNamesNotSaved, "ERR0025 : Error saving profile names to registry."},
        {kIdsSelectProfile, "WARN0001 : Please select a profile to configure."},
        {kIdsNameTooLong, "WARN0007 : The profile name entered is too long."},
        {kIdsNameEmpty, "WARN0008 : The profile name may not be empty."},
        {kIdsSecondNumberEmpty, RuleText(Rule::SecondNumberEmpty)},
        {kIdsSamePrimarySpid,
         "WARN010 : In the Primary Location the same telephone number and SPID are entered for "
         "both. The next time you configure this profile you will see that the telephone number "
         "and  SPID appear only in the 1st-Number section with the 2nd-Number section "
         "disabled.\n"},
        {kIdsSameAlternateSpid,
         "WARN011 : In the Alternate Location the same telephone number  and SPID are entered for "
         "both. The next time you configure this profile you will see that the telephone number "
         "and SPID appear only in the 1st-Number section with the 2nd-Number section disabled."},
        {kIdsSamePrimary,
         "WARN010 : In the Primary Location the same telephone number is entered for both. The "
         "next time you configure this profile you will see that the telephone number appears "
         "only in the 1st-Number section with the 2nd-Number section disabled."},
        {kIdsSameAlternate,
         "WARN011 : In the Alternate Location the same telephone number is entered for both. The "
         "next time you configure this profile you will see that the telephone number appears "
         "only in the 1st-Number section with the 2nd-Number section disabled."},
        {kIdsNameUnstorable,
         "WARN012 : The profile name may not contain a line break or a NUL character."},
        {kIdsPrimaryLocation, "Primary Location"},
        {kIdsAlternateLocation, "Alternate Location"},
        {kIdsConfiguration, " Configuration"},
    });
}

// Every page shares the height of 152 dialog units and a zero style; only id, title, width and
// controls vary. The profile list is 235 wide, and the location and advanced pages are 276.
ui::DialogTemplate Page(std::uint32_t id, std::string title, int cx,
                        std::vector<ControlTemplate> controls) {
    ui::DialogTemplate dialog;
    dialog.id = id;
    dialog.title = std::move(title);
    dialog.cx = cx;
    dialog.cy = 152;
    dialog.style = 0;
    dialog.controls = std::move(controls);
    return dialog;
}

// Layouts sit on the terminal's grid (4 x 8 dialog units a cell); with its sheet's chrome a
// page of 276 x 152 fits 80 x 24 cells. The order of the lines is the tab order.
ui::DialogTemplate ProfileListPage() {
    using namespace profilelist;
    // kEditLabels lets a profile name be edited in place in the list view. The warnings for a name
    // that is too long, empty or holds a line break or NUL are registered among the strings above.
    return Page(
        kIddProfileList, "General", 235,
        {
            {ControlKind::Icon, kIcon, "", {8, 8, 32, 16}, 0, kIconCard},
            {ControlKind::Text,
             -1,
             "The following profiles can be configured on this Quilan ISDN T/A.",
             {48, 8, 180, 16}},
            {ControlKind::GroupBox, -1, "Configure &Profiles", {8, 32, 220, 64}},
            {ControlKind::Text, -1, "Please select a profile to configure:", {16, 40, 204, 8}},
            {ControlKind::ListView,
             kProfileList,
             "",
             {16, 48, 116, 40},
             style::kReportView | style::kSingleSelection | style::kNoColumnHeader |
                 style::kEditLabels | style::kAlignLeft},
            {ControlKind::PushButton, kConfigure, "&Configure Profile ", {136, 64, 88, 8}},
            {ControlKind::GroupBox, -1, "&Default Profile", {8, 96, 220, 52}},
            {ControlKind::Text,
             -1,
             "Please select the profile which will be restored as the active configuration "
             "when this Quilan ISDN T/A is reset:",
             {16, 104, 204, 24}},
            // One empty entry, which the page replaces with the names.
            {ControlKind::DropDownList, kDefaultProfile, "", {16, 128, 124, 8}, 0, 0, {""}},
        });
}

// The top of both location dialogs: the alternate location's check box or the primary's text
// in its place, and the two lists.
std::vector<ControlTemplate> LocationTop(std::span<const profilerules::NamedCode> switchTypes) {
    using namespace location;
    // The check box and the primary text share the rectangle at 8, 8, so one template serves both
    // the primary and the alternate location. The switch-type list takes its names from the
    // region's table passed in, while the protocol list is the same in both regions.
    return {
        {ControlKind::CheckBox, kAltEnabled, "&Enable Alternate Location:", {8, 8, 132, 8}},
        {ControlKind::Text,
         kPrimaryText,
         "Please enter the necessary ISDN configuration to connect using this profile.",
         {8, 8, 260, 16}},
        {ControlKind::Text, kSwitchLabel, "&Local switch type:", {8, 24, 132, 8}},
        {ControlKind::DropDownList, kSwitchType, "", {144, 24, 124, 8}, 0, 0, Names(switchTypes)},
        {ControlKind::Text, kProtocolLabel, "Connect using this &protocol:", {8, 32, 132, 8}},
        {ControlKind::DropDownList,
         kProtocol,
         "",
         {144, 32, 124, 8},
         0,
         0,
         Names(profilerules::Protocols())},
    };
}

// Combines the shared top with one region's number controls into a single page template.
ui::DialogTemplate LocationPage(std::uint32_t id,
                                std::span<const profilerules::NamedCode> switchTypes,
                                std::initializer_list<ControlTemplate> numbers) {
    // The top controls come first and the numbers are appended after them, so tabbing runs from
    // the switch and protocol lists into the number fields.
    std::vector<ControlTemplate> controls = LocationTop(switchTypes);
    controls.insert(controls.end(), numbers);
    return Page(id, "", 276, std::move(controls));
}

// clang-format off
ui::DialogTemplate NorthAmericaLocationPage() {
    using namespace location;
    // The North American page puts a SPID check box and edit under each telephone number, so its
    // groups are taller (32 and 40) than the international ones (24 and 32), which hold numbers
    // only.
    return LocationPage(kIddNorthAmericaLocation, profilerules::NorthAmericaSwitchTypes(), {
        {ControlKind::GroupBox, kFirstGroup, "1st Number", {8, 48, 264, 32}},
        {ControlKind::Text, kNumber1Label, "&Telephone Number:", {16, 56, 124, 8}},
        {ControlKind::Edit, kNumber1, "", {144, 56, 120, 8}},
        {ControlKind::CheckBox, kSpid1Box, "&Service Profile ID (SPID):", {16, 64, 124, 8}},
        {ControlKind::Edit, kSpid1, "", {144, 64, 120, 8}},
        {ControlKind::GroupBox, kSecondGroup, "2nd Number", {8, 88, 264, 40}},
        {ControlKind::CheckBox, kSecondNumber, "Ena&ble 2nd Number", {16, 96, 124, 8}},
        {ControlKind::Text, kNumber2Label, "Telephone &Number:", {16, 104, 124, 8}},
        {ControlKind::Edit, kNumber2, "", {144, 104, 120, 8}},
        {ControlKind::CheckBox, kSpid2Box, "Service Profile &ID (SPID):", {16, 112, 124, 8}},
        {ControlKind::Edit, kSpid2, "", {144, 112, 120, 8}},
    });
}

ui::DialogTemplate InternationalLocationPage() {
    using namespace location;
    // Uses the same ids as the North American page without the SPID controls, so code keyed on
    // location ids works on both. The rows move up to close the gap: the second group starts at 80
    // instead of 88.
    return LocationPage(kIddInternationalLocation, profilerules::InternationalSwitchTypes(), {
        {ControlKind::GroupBox, kFirstGroup, "1st Number", {8, 48, 264, 24}},
        {ControlKind::Text, kNumber1Label, "&Telephone Number:", {16, 56, 124, 8}},
        {ControlKind::Edit, kNumber1, "", {144, 56, 120, 8}},
        {ControlKind::GroupBox, kSecondGroup, "2nd Number", {8, 80, 264, 32}},
        {ControlKind::CheckBox, kSecondNumber, "Ena&ble 2nd Number", {16, 88, 124, 8}},
        {ControlKind::Text, kNumber2Label, "Telephone &Number:", {16, 96, 124, 8}},
        {ControlKind::Edit, kNumber2, "", {144, 96, 120, 8}},
    });
}
// clang-format on

constexpr std::uint32_t kIntervalEdit = style::kDigitsOnly;
// kNoThousands keeps the value an up-down writes into its edit as plain digits, which the
// digits-only edit and LeadingNumber's digit scan both expect. Each up-down directly follows its
// edit in the control list.
constexpr std::uint32_t kIntervalUpDown =
    style::kAutoBuddy | style::kSetBuddyNumber | style::kArrowKeys | style::kNoThousands;

// The Data Over Voice and AutoSPID groups and texts carry real ids, unlike the other static labels
// at -1, so CProfileAdvanced can show or hide them by switch type.
ui::DialogTemplate AdvancedPage() {
    using namespace advanced;
    return Page(
        kIddAdvanced, "Advanced", 276,
        {
            {ControlKind::GroupBox, -1, "ISDN Settings", {8, 8, 264, 32}},
            {ControlKind::CheckBox,
             kBacp,
             "&Bandwidth Allocation Control Protocol (BACP) /",
             {16, 16, 248, 8}},
            {ControlKind::Text, -1, "Bandwidth on Demand (BOD)", {32, 24, 232, 8}},
            {ControlKind::GroupBox, -1, "ISDN Cost Reduction Timers", {8, 48, 264, 32}},
            {ControlKind::Text, -1, "&Initial Billing Interval (secs):", {16, 56, 140, 8}},
            {ControlKind::Edit, kInitialInterval, "", {160, 56, 36, 8}, kIntervalEdit},
            {ControlKind::UpDown, kInitialSpin, "", {196, 56, 8, 8}, kIntervalUpDown},
            {ControlKind::Text, -1, "Bi&lling Interval (secs):", {16, 64, 140, 8}},
            {ControlKind::Edit,
             kBillingInterval,
             "",
             {160, 64, 36, 8},
             kIntervalEdit | style::kAutoHScroll},
            {ControlKind::UpDown, kBillingSpin, "", {196, 64, 8, 8}, kIntervalUpDown},
            {ControlKind::GroupBox, kDovGroup, "Data Over Voice Settings", {8, 88, 264, 24}},
            {ControlKind::CheckBox, kDov, "Data Over &Voice (DOV)", {16, 96, 248, 8}},
            {ControlKind::GroupBox, kAutoSpidGroup, "&AutoSPID Settings", {8, 120, 264, 32}},
            {ControlKind::Text,
             kAutoSpidText,
             "Indicate the location in which the AutoSPID settings will be saved:",
             {16, 128, 160, 16}},
            {ControlKind::DropDownList,
             kAutoSpidLocation,
             "",
             {184, 128, 80, 8},
             0,
             0,
             Names(profilerules::AutoSpidLocations())},
        });
}

}  // namespace

// Strings are registered first, then the four dialogs. Each page class finds its template by the
// id given to Page, such as kIddAdvanced in CProfileAdvanced's constructor.
void AddProfileResources(ui::Module& module) {
    AddStrings(module);
    module.AddDialog(ProfileListPage());
    module.AddDialog(NorthAmericaLocationPage());
    module.AddDialog(InternationalLocationPage());
    module.AddDialog(AdvancedPage());
}

}  // namespace ornaprop
