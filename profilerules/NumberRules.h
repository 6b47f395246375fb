// The rules for the telephone numbers (ISDN numbers) and SPIDs of a location: allowed
// characters, at most 20 significant characters, an enabled 2nd number not left empty, and
// the folding of a location whose 2nd number repeats the 1st (the record has no flag of its
// own for the 2nd number). Plain values in, the broken rule out: the location pages run them
// in their data exchange, the whole-record check (ProfileRules.h) on a record. Pure: any
// thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "CardProfiles.h"
#include "platform/sys/Export.h"

namespace profilerules {

inline constexpr std::size_t kMaxSignificant = 20;

enum class Rule { Kept, BadNumber, NumberTooLong, BadSpid, SpidTooLong, SecondNumberEmpty };

// The pages' message for a broken rule ("\n" a line break); empty for Kept.
QUILAN_EXPORT std::string_view RuleText(Rule rule);

// Numbers: digits, "#", "*" and spaces; SPIDs: digits and spaces. Spaces do not count towards
// the 20, but the whole value must fit the record's field of 99 characters.
QUILAN_EXPORT Rule NumberRule(std::string_view number);
QUILAN_EXPORT Rule SpidRule(std::string_view spid);

// Where the checks run: on an active location (the primary, or the alternate when enabled);
// the 2nd number's and 2nd SPID's (which = 2) only under "Multilink PPP" with the 2nd number
// in use (its check box ticked and enabled).
struct CheckScope {
    bool bLocationActive = false;
    bool bMultilink = false;
    bool bSecondInUse = false;
};
QUILAN_EXPORT bool IsChecked(const CheckScope& scope, int which);

// North America, the 2nd number in use: empty together with its SPID while the 2nd SPID box is
// ticked breaks the empty-2nd-number rule; otherwise the number's own rule.
QUILAN_EXPORT Rule SecondNumberRule(std::string_view number2, std::string_view spid2,
                                    bool bSpid2Ticked);
// International, the 2nd number in use: empty while the 1st is given.
QUILAN_EXPORT Rule SecondNumberRuleIntl(std::string_view number1, std::string_view number2);

// Loading: whether a stored location shows its 2nd number as not used.
QUILAN_EXPORT bool IsFoldedNorthAmerica(const _PROFILELOCATION& location);
QUILAN_EXPORT bool IsFoldedInternational(const _PROFILELOCATION& location);

// Saving, North America: whether a 2nd number in use repeats the 1st (the next opening will
// show it folded).
QUILAN_EXPORT bool RepeatsFirstNumber(std::string_view number1, std::string_view spid1, bool bSpid1,
                                      std::string_view number2, std::string_view spid2,
                                      bool bSpid2);

// The texts a page stores into a location: the 2nd number's own or copies of the 1st.
struct LocationTexts {
    std::string number1;
    std::string spid1;
    std::string number2;
    std::string spid2;
};

// Whether every number (and, `bWithSpids`, every SPID) keeps its rule. A page stores the
// texts of a location only all together and only when they do: a disabled alternate location
// keeps what its edits hold without any check, and a value refused there must not leave a pair
// the user never entered.
QUILAN_EXPORT bool KeepTheRules(const LocationTexts& texts, bool bWithSpids);

}  // namespace profilerules
