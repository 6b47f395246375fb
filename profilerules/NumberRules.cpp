/*
 * Implements the number and SPID rules as pure checks on string views. ScanValue tests the allowed
 * characters before the length, so a bad character is reported ahead of a value that is too long.
 * The second-number rules add an emptiness check on top of the plain number rule. The folding
 * tests compare record fields through FieldText, and KeepTheRules combines the rules for a page's
 * all-or-nothing store.
 */
#include "profilerules/NumberRules.h"

#include <algorithm>

#include "profilerules/ProfileFields.h"

namespace profilerules {

namespace {

// Spaces are allowed in both kinds of value and never counted.
Rule ScanValue(std::string_view value, std::string_view allowed, Rule bad, Rule tooLong) {
    for (char c : value) {
        if (c != ' ' && allowed.find(c) == std::string_view::npos) {
            return bad;
        }
    }
    // There are two length limits. At most 20 characters may be non-blank, and the raw length,
    // spaces included, must leave room for the field's NUL. Example: 20 digits plus 80 spaces make
    // 100 bytes, which is too long although only 20 count. An empty value is Kept.
    auto significant = static_cast<std::size_t>(
        std::count_if(value.begin(), value.end(), [](char c) { return c != ' '; }));
    return significant > kMaxSignificant || value.size() >= kFieldSize ? tooLong : Rule::Kept;
}

}  // namespace

std::string_view RuleText(Rule rule) {
    switch (rule) {
        case Rule::Kept:
            return {};
        case Rule::BadNumber:
            return "ERR0007 : Invalid ISDN Number configured.\nPlease enter digits in the range "
                   "0 - 9, '#' or '*'.";
        case Rule::NumberTooLong:
            return "ERR0019 : Value entered for the ISDN Number is too long.\nMaximum length of "
                   "the ISDN Number is 20 characters.";
        case Rule::BadSpid:
            return "ERR0008 : Invalid SPID configured.\nPlease enter digits in the range 0 - 9.";
        case Rule::SpidTooLong:
            return "ERR0020 : Value entered for the SPID is too long.\nMaximum length of the "
                   "SPID is 20 digits.";
        case Rule::SecondNumberEmpty:
            return "WARN009 : Please enter a second telephone/SPID number if you have one and if "
                   "not disable the check \"Enable 2nd Number\".";
    }
    return {};
}

Rule NumberRule(std::string_view number) {
    return ScanValue(number, "0123456789#*", Rule::BadNumber, Rule::NumberTooLong);
}

Rule SpidRule(std::string_view spid) {
    return ScanValue(spid, "0123456789", Rule::BadSpid, Rule::SpidTooLong);
}

// The 1st number is checked on any active location; any other `which` is checked only under
// multilink with the second number in use.
bool IsChecked(const CheckScope& scope, int which) {
    return scope.bLocationActive && (which == 1 || (scope.bMultilink && scope.bSecondInUse));
}

// The empty rule wins only when both texts are empty and the box is ticked. Otherwise an empty
// number passes, because NumberRule keeps empty text.
Rule SecondNumberRule(std::string_view number2, std::string_view spid2, bool bSpid2Ticked) {
    if (number2.empty() && spid2.empty() && bSpid2Ticked) {
        return Rule::SecondNumberEmpty;
    }
    return NumberRule(number2);
}

// An empty 2nd number is accepted when the 1st is empty too.
Rule SecondNumberRuleIntl(std::string_view number1, std::string_view number2) {
    return number2.empty() && !number1.empty() ? Rule::SecondNumberEmpty : Rule::Kept;
}

// The location is folded when the numbers match and either the SPIDs and their no-SPID flags match
// or both flags are set. When both flags are set, differing SPID texts do not matter.
bool IsFoldedNorthAmerica(const _PROFILELOCATION& location) {
    if (FieldText(location.Number2) != FieldText(location.Number1)) {
        return false;
    }
    bool bSameSpid = FieldText(location.Spid2) == FieldText(location.Spid1) &&
                     (location.NoSpid2 != 0) == (location.NoSpid1 != 0);
    return bSameSpid || (location.NoSpid1 != 0 && location.NoSpid2 != 0);
}

bool IsFoldedInternational(const _PROFILELOCATION& location) {
    return FieldText(location.Number2) == FieldText(location.Number1);
}

// When both flags are false, the SPID texts are not compared.
bool RepeatsFirstNumber(std::string_view number1, std::string_view spid1, bool bSpid1,
                        std::string_view number2, std::string_view spid2, bool bSpid2) {
    if (number2 != number1) {
        return false;
    }
    return (spid2 == spid1 && bSpid2 == bSpid1) || (!bSpid1 && !bSpid2);
}

// Only Kept passes, so any broken rule, too long included, refuses the whole set. The 2nd number
// gets the plain number rule here, not the emptiness rule.
bool KeepTheRules(const LocationTexts& texts, bool bWithSpids) {
    if (NumberRule(texts.number1) != Rule::Kept || NumberRule(texts.number2) != Rule::Kept) {
        return false;
    }
    return !bWithSpids ||
           (SpidRule(texts.spid1) == Rule::Kept && SpidRule(texts.spid2) == Rule::Kept);
}

}  // namespace profilerules
