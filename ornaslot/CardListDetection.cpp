// The detection pass with every port probed at once. Probing takes seconds a port, so the ports
// are probed on threads of their own, each into a record of its own; the results are then stored
// by the rules of the two sequential scans, so that the list ends as they would leave it. The
// lock is held for the whole pass, as the scans hold it: two passes from two processes never
// probe the same port at once, where each would find it busy and take its card for removed.
#include <string>
#include <thread>
#include <vector>

#include "CardInfo.h"
#include "CardList.h"
#include "ornaslot/CardListArea.h"

namespace {

// One port's probe: what the sequential scans would have read into the slot.
struct PortProbe {
    std::string port;
    bool bAnswered = false;
    // Start as the slot's own, so that a query that fails leaves them as the scans would.
    _SoftwareVer version{};
    _ISDN_VERSIONTYPE type = VERSIONTYPE_NI1;
};

void Probe(PortProbe& probe) {
    CCardInfo card;
    if (card.OpenConnection(probe.port.c_str()) == 0) {
        probe.bAnswered = true;
        // As in the scans, a failed query leaves the slot's values and is not a removal.
        card.ReadSoftwareVersion(probe.version);
        card.ReadVersionType(probe.type);
    }
    card.CloseConnection();
}

// The slot after both scans: a card that answers is inserted with what was read, a card that
// no longer answers is reset (its version texts kept), an empty port stays as it was. Neither
// scan looks at a slot whose flag is neither 0 nor 1.
void Store(const PortProbe& probe, _CardInfo& slot) {
    if (slot.nInserted != 0 && slot.nInserted != 1) {
        return;
    }
    if (probe.bAnswered) {
        slot.SoftwareVer = probe.version;
        slot.VersionType = probe.type;
        slot.nInserted = 1;
    } else if (slot.nInserted == 1) {
        slot.nInserted = 0;
        slot.nConfigFlag = 0;
        slot.SoftwareVer.nMajor = 0;
        slot.SoftwareVer.nMinor = 0;
        slot.VersionType = VERSIONTYPE_NI1;
    }
}

}  // namespace

std::int32_t CCardList::DetectCardsSideBySide() {
    CCardListLock lock;
    if (!lock.Held()) {
        return kLockFailed;
    }
    std::vector<PortProbe> probes(kCardSlots);
    for (int slot = 0; slot < kCardSlots; ++slot) {
        const _CardInfo& info = lock.Data().Slots[slot];
        probes[slot].port = std::string(BoundedText(info.szPort));
        probes[slot].version = info.SoftwareVer;
        probes[slot].type = info.VersionType;
    }
    std::vector<std::thread> threads;
    for (PortProbe& probe : probes) {
        threads.emplace_back(Probe, std::ref(probe));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int slot = 0; slot < kCardSlots; ++slot) {
        Store(probes[slot], lock.Data().Slots[slot]);
    }
    return 0;
}
