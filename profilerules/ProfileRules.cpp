/*
 * Checks a stored card-profiles record as the pages would and reports only the first broken rule.
 * FirstBrokenRule runs a ProfileCheck over each of the three profiles in turn and stamps the
 * profile index on the first break it finds. ProfileCheck visits the protocol, the primary
 * location, the alternate unless it is disabled, and then, in North America, the AutoSPID
 * location. Expect keeps only the earliest failure. The default profile index is checked last and
 * reported with profile -1.
 */
#include "profilerules/ProfileRules.h"

#include <algorithm>

#include "profilerules/NumberRules.h"
#include "profilerules/ProfileCodes.h"
#include "profilerules/ProfileFields.h"

namespace profilerules {

namespace {

constexpr int kProfileCount = 3;

// The codes the lists cannot show have no message of their own: no page can save them.
constexpr char kNotOffered[] = "is not one the pages offer";

// The rule texts carry line breaks for the pages; here those breaks are flattened to blanks.
std::string Message(Rule rule) {
    std::string text(RuleText(rule));
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Collects the first break of one profile, in the pages' order.
class ProfileCheck {
  public:
    ProfileCheck(const _STOREDPROFILE& profile, bool bNorthAmerica)
        : m_profile(profile), m_bNorthAmerica(bNorthAmerica) {}

    std::optional<ProfileRuleBreak> Run() {
        Expect(IsOffered(Protocols(), m_profile.Protocol), "Protocol", kNotOffered);
        CheckLocation(m_profile.Primary, "Primary.");
        if (m_profile.Alternate.SwitchType != kAlternateDisabled) {
            CheckLocation(m_profile.Alternate, "Alternate.");
        }
        if (m_bNorthAmerica) {
            Expect(IsOffered(AutoSpidLocations(), m_profile.AutoSpidLocation), "AutoSpidLocation",
                   kNotOffered);
        }
        return m_break;
    }

  private:
    // Later calls still run but leave m_break unchanged, so the order of the calls decides which
    // break is reported.
    void Expect(bool bKept, const std::string& field, std::string rule) {
        if (!bKept && !m_break) {
            m_break = ProfileRuleBreak{-1, field, std::move(rule)};
        }
    }
    void Expect(Rule rule, const std::string& field) {
        if (rule != Rule::Kept) {
            Expect(false, field, Message(rule));
        }
    }

    void CheckLocation(const _PROFILELOCATION& location, const std::string& at) {
        // The alternate is recognised only by this exact prefix as passed by Run.
        bool bAlternate = at == "Alternate.";
        if (m_bNorthAmerica) {
            Expect(IsOffered(NorthAmericaSwitchTypes(), location.SwitchType), at + "SwitchType",
                   kNotOffered);
        } else {
            // Internationally the alternate has no switch type of its own, so only the enabled
            // code passes (Run skips disabled alternates). The primary must be one of the three
            // international types.
            Expect(bAlternate ? location.SwitchType == kAlternateEnabled
                              : IsOffered(InternationalSwitchTypes(), location.SwitchType),
                   at + "SwitchType", kNotOffered);
        }
        // The 2nd number is checked only under Multilink PPP and only when the stored location is
        // not folded, that is, when its 2nd number does not repeat the 1st.
        bool bSecondChecked =
            m_profile.Protocol == kMultilinkPpp &&
            !(m_bNorthAmerica ? IsFoldedNorthAmerica(location) : IsFoldedInternational(location));
        std::string number1 = FieldText(location.Number1);
        std::string number2 = FieldText(location.Number2);
        Expect(NumberRule(number1), at + "Number1");
        if (m_bNorthAmerica) {
            Expect(SpidRule(FieldText(location.Spid1)), at + "Spid1");
            if (bSecondChecked) {
                // A cleared SPID box (NoSpid2) lets an empty 2nd number pass.
                Expect(SecondNumberRule(number2, FieldText(location.Spid2), location.NoSpid2 == 0),
                       at + "Number2");
                Expect(SpidRule(FieldText(location.Spid2)), at + "Spid2");
            }
            // North America ends here, so the international checks below never see SPIDs.
            return;
        }
        if (bSecondChecked) {
            Expect(NumberRule(number2), at + "Number2");
            // Both rules report on Number2; when the character rule breaks, its message is kept
            // because Expect records only the first break.
            Expect(SecondNumberRuleIntl(number1, number2), at + "Number2");
        }
    }

    const _STOREDPROFILE& m_profile;
    bool m_bNorthAmerica;
    std::optional<ProfileRuleBreak> m_break;
};

}  // namespace

std::optional<ProfileRuleBreak> FirstBrokenRule(const _CARDPROFILES& profiles) {
    // Any value other than 1 selects the international rules.
    bool bNorthAmerica = profiles.NorthAmerica == 1;
    for (int n = 0; n < kProfileCount; ++n) {
        if (std::optional<ProfileRuleBreak> broken =
                ProfileCheck(profiles.Profiles[n], bNorthAmerica).Run()) {
            // ProfileCheck records -1 as the profile; the real index is set here.
            broken->profile = n;
            return broken;
        }
    }
    // This check is reached only when every profile passes, so a bad default index never hides a
    // break in a field.
    if (profiles.DefaultProfile < 0 || profiles.DefaultProfile >= kProfileCount) {
        return ProfileRuleBreak{-1, "DefaultProfile", kNotOffered};
    }
    return std::nullopt;
}

}  // namespace profilerules
