// The operations on a card that the fault matrices cross with their faults, each on COM3 as the
// applet runs it, and what the card holds before and after. Each call runs on the test's thread
// and leaves the port closed.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "CardProfiles.h"
#include "tools/tasim/Adapter.h"

namespace faultcells {

inline constexpr char kPort[] = "COM3";
inline constexpr std::int32_t kUnstated = INT32_MIN;

// What the card holds afterwards: what it held before, the record the write wrote, or the
// firmware downloaded, which starts with factory profiles.
enum class Stored { Unchanged, Written, NewFirmware };

struct Expect {
    std::int32_t code = kUnstated;
    Stored stored = Stored::Unchanged;
};

// What the card holds before each cell: neither its factory profiles nor the record written.
_CARDPROFILES Held();
// The profiles the write writes, unlike the card's factory profiles.
_CARDPROFILES Written();

// What a detection scan does on the port: identify, then version and region whatever they
// answer; the first failure is the code. Where all succeed, what they read is the card's.
std::int32_t Detect(const tasim::Adapter& adapter);
// Where the read succeeds, what it read is what the card holds.
std::int32_t ReadProfiles(const tasim::Adapter& adapter);
std::int32_t WriteProfiles(const tasim::Adapter& adapter);
// The firmware download as the card page starts it, with the user looking on (its message boxes
// take their default button): the dialog's end code once it ran.
std::int32_t Download(const tasim::Adapter& adapter);
// The probe that follows a firmware download.
std::int32_t Probe(const tasim::Adapter& adapter);

// The card's stored memory.
struct Snapshot {
    _CARDPROFILES profiles;
    std::string version;
    std::string isdn;

    static Snapshot Of(const tasim::Adapter& adapter);
    bool operator==(const Snapshot& other) const;
};

// Checks that the card holds what `stored` says, given what it held before the operation and
// its factory profiles.
void ExpectStored(Stored stored, const Snapshot& before, const Snapshot& after,
                  const _CARDPROFILES& factory);

}  // namespace faultcells
