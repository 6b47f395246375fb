/*
 * Runs `profiles set` on one card. It probes the card, checks that the card has profiles and
 * matches the file's region, reads its profiles, and puts every difference into the result's
 * details. In check-only mode it returns the differences as lines; otherwise it writes the file's
 * profiles only when something differs. Cancel is checked before reading and again before writing.
 */
#include "quilanctl/ProfilesSetCard.h"

#include "quilanctl/CardAccess.h"
#include "quilanctl/CardRunner.h"
#include "quilanctl/ProfileDifferences.h"

namespace quilanctl {

namespace {

CardEnd Failed(const Failure& failure) {
    // No lines and an empty details object; a failed write replaces the details afterwards.
    return {failure.code, failure.message, {}, nlohmann::ordered_json::object()};
}

CardEnd Cancelled() {
    return {kInterrupted, "cancelled; nothing was written", {}, nlohmann::ordered_json::object()};
}

}  // namespace

CProfilesSetCard::CProfilesSetCard(std::string port, const _CARDPROFILES& profiles,
                                   std::string source, bool bCheckOnly)
    : m_strPort(std::move(port)),
      m_Profiles(profiles),
      m_strSource(std::move(source)),
      m_bCheckOnly(bCheckOnly) {}

CardEnd CProfilesSetCard::Run(CCardProgress& progress) {
    progress.Set("identifying the card");
    CardFirmware firmware;
    if (Outcome failed = ProbeCard(m_strPort, firmware)) {
        return Failed(*failed);
    }
    if (Outcome failed = CheckHasProfiles(m_strPort, firmware)) {
        return Failed(*failed);
    }
    // A region mismatch stops the run before the card's profiles are read.
    if (Outcome failed = CheckSameRegion(m_strPort, firmware, m_Profiles, m_strSource)) {
        return Failed(*failed);
    }
    // The first cancel checkpoint, before anything is read.
    if (m_bCancelled) {
        return Cancelled();
    }
    progress.Set("reading the profiles");
    _CARDPROFILES card;
    if (Outcome failed = ReadCardProfiles(m_strPort, card)) {
        return Failed(*failed);
    }
    std::vector<ProfileDifference> differences = CompareProfiles(card, m_Profiles);
    CardEnd end;
    end.details["Changed"] = !differences.empty();
    end.details["Differences"] = nlohmann::ordered_json::array();
    for (const ProfileDifference& difference : differences) {
        end.details["Differences"].push_back(DifferenceJson(difference));
    }
    if (m_bCheckOnly) {
        for (const ProfileDifference& difference : differences) {
            end.lines.push_back(DifferenceLine(difference));
        }
        // The count is of differing fields: one gives "1 field differ from", three gives "3 fields
        // differ from".
        end.message = differences.empty() ? "the card holds the profiles of " + m_strSource
                                          : std::to_string(differences.size()) + " field" +
                                                (differences.size() == 1 ? "" : "s") +
                                                " differ from " + m_strSource;
        return end;
    }
    // Equal profiles are never written, even without --check.
    if (differences.empty()) {
        end.message =
            "the card already holds the profiles of " + m_strSource + "; nothing was written";
        return end;
    }
    // The last cancel checkpoint; once WriteCardProfiles starts, it runs to its end.
    if (m_bCancelled) {
        return Cancelled();
    }
    progress.Set("writing the profiles");
    if (Outcome failed = WriteCardProfiles(m_strPort, m_Profiles)) {
        CardEnd broken = Failed(*failed);
        // A failed write still reports which fields differed.
        broken.details = end.details;
        return broken;
    }
    end.message = "the profiles of " + m_strSource + " were written";
    return end;
}

}  // namespace quilanctl
