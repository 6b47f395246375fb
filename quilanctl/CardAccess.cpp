/*
 * Reaches the card on a port through two libraries: CCardInfo identifies the adapter and reads its
 * firmware, and a CComStorage, used through its CStorage base, reads and writes the profiles. Each
 * conversation opens the port once, turns the library's status into a Failure with an exit code,
 * and calls the close on every branch after the open. CheckHasProfiles and CheckSameRegion only
 * compare a CardFirmware that ProbeCard has filled, so a caller probes first, then checks, then
 * reads or writes. PortText supplies the port part of the error lines.
 */
#include "quilanctl/CardAccess.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "CardInfo.h"
#include "ComStorage.h"
#include "ornaprop/FirmwareLevels.h"
#include "platform/serial/NetworkFailure.h"
#include "platform/serial/OpenFailure.h"
#include "platform/sys/Root.h"

namespace quilanctl {

namespace {

// A port name the system does not have, or one whose device is not there. A network line is
// there until its server says otherwise.
Outcome CheckPortExists(const std::string& port) {
    // A network line skips the device check; any trouble with it shows up when the connection is
    // opened.
    if (sys::ComPortNetworkLine(port)) {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> device = sys::ComPortDevice(port);
    std::error_code error;
    // The error_code form of exists does not throw, and a path that cannot be checked counts as
    // absent, like a missing one.
    if (!device || !std::filesystem::exists(*device, error)) {
        return Failure{kNoCard, port + ": no such port"};
    }
    return std::nullopt;
}

Failure PortBusy(const std::string& port) {
    return {kNoCard, serial::DescribeOpenFailure(port)};
}

}  // namespace

std::string PortText(const std::string& port) {
    std::string network = serial::DescribeNetworkFailure(port);
    // When the network description is empty, the bare name is used, e.g. "COM3".
    return network.empty() ? port : network;
}

const char* RegionName(_ISDN_VERSIONTYPE type) {
    // Every type other than VERSIONTYPE_EURO is named North America.
    return type == VERSIONTYPE_EURO ? "International" : "North America";
}

Outcome ProbeCard(const std::string& port, CardFirmware& firmware) {
    if (Outcome absent = CheckPortExists(port)) {
        return absent;
    }
    CCardInfo card;
    std::int32_t status = card.OpenConnection(port.c_str());
    // Starts empty, meaning success; only the failing branches below set it.
    Outcome outcome;
    // kPortFailed means the port itself could not be opened, reported with the open failure's
    // description.
    if (status == CCardInfo::kPortFailed) {
        outcome = PortBusy(port);
    } else if (status == CCardInfo::kNotIdentified) {
        outcome = Failure{kNoCard, PortText(port) + ": no Quilan ISDN T/A answers on the port"};
    } else if (status != 0) {
        outcome =
            Failure{kCardError, PortText(port) + ": the connection to the card cannot be set up"};
    } else if (card.GetSoftwareVersion(firmware.version) != 0 ||
               card.GetVersionType(firmware.type) != 0) {
        outcome =
            Failure{kCardError, PortText(port) + ": the card does not tell its firmware version"};
    }
    // Reached on every branch after OpenConnection, whatever its status.
    card.CloseConnection();
    return outcome;
}

Outcome CheckHasProfiles(const std::string& port, const CardFirmware& firmware) {
    // Only the minor number is compared; any minor above the constant has profiles, whatever the
    // major.
    if (firmware.version.nMinor > ornaprop::kLastMinorWithoutProfiles) {
        return std::nullopt;
    }
    return Failure{kRefused, port + ": firmware " + firmware.version.szVersionText +
                                 " has no profile settings"};
}

Outcome CheckSameRegion(const std::string& port, const CardFirmware& firmware,
                        const _CARDPROFILES& profiles, const std::string& source) {
    // Only NorthAmerica equal to 1 means the NI1 side; 0 or any other value is treated as
    // international.
    _ISDN_VERSIONTYPE region = profiles.NorthAmerica == 1 ? VERSIONTYPE_NI1 : VERSIONTYPE_EURO;
    // Only whether each side is EURO is compared, so any two non-EURO types count as the same
    // region.
    if ((region == VERSIONTYPE_EURO) == (firmware.type == VERSIONTYPE_EURO)) {
        return std::nullopt;
    }
    return Failure{kRefused, source + " holds profiles for " + RegionName(region) +
                                 " firmware; the card on " + port + " runs " +
                                 RegionName(firmware.type) + " firmware"};
}

namespace {

// One conversation with the card's profile storage: open, `exchange`, close; `failed` says what
// went wrong when the exchange fails.
Outcome WithStorage(const std::string& port, const std::function<std::int32_t(CStorage&)>& exchange,
                    const std::string& failed) {
    CComStorage storage;
    // The calls go through the CStorage interface, whose status constants the branches below test.
    CStorage& store = storage;
    std::int32_t status = store.Open(port.c_str());
    Outcome outcome;
    if (status == CStorage::kPortFailed) {
        outcome = PortBusy(port);
    } else if (status != 0) {
        outcome =
            Failure{kCardError, PortText(port) + ": the connection to the card cannot be set up"};
    } else if (exchange(store) != 0) {
        // `failed` follows the port text, e.g. "COM3: reading the profiles from the card failed".
        outcome = Failure{kCardError, PortText(port) + ": " + failed};
    }
    // Close runs on every branch, also after a failed Open.
    store.Close();
    return outcome;
}

}  // namespace

Outcome ReadCardProfiles(const std::string& port, _CARDPROFILES& profiles) {
    // Cleared first so that fields the read does not set are zero rather than leftovers from the
    // caller.
    std::memset(&profiles, 0, sizeof profiles);
    return WithStorage(
        port, [&profiles](CStorage& store) { return store.ReadProfiles(profiles); },
        "reading the profiles from the card failed");
}

Outcome WriteCardProfiles(const std::string& port, const _CARDPROFILES& profiles) {
    return WithStorage(
        port, [&profiles](CStorage& store) { return store.WriteProfiles(profiles); },
        "writing the profiles to the card failed; it may hold part of the new settings");
}

}  // namespace quilanctl
