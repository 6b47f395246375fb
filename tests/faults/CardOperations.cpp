/*
 * Runs each card operation that the fault matrices exercise on kPort, through the classes the
 * applet uses, and checks what the emulated adapter stores. Held and Written build two different
 * profile records, so a cell can tell an untouched card from a written one. Detect, ReadProfiles,
 * WriteProfiles and Probe open the port, run their commands and close it whatever happened,
 * returning the first nonzero code. Download ends its transfer and returns the start status if
 * nonzero, otherwise the dialog's code. Snapshot captures stored memory before and after, and
 * ExpectStored compares the two by the cell's Stored value.
 */
#include "tests/faults/CardOperations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CardInfo.h"
#include "ComStorage.h"
#include "FileTransferIF.h"
#include "link/SerialPort.h"
#include "platform/ui/HeadlessUser.h"
#include "tests/ornakeep/CardListing.h"
#include "tools/mkelm/ElmFile.h"

namespace faultcells {

_CARDPROFILES Held() {
    _CARDPROFILES card{};
    for (int n = 0; n < 3; ++n) {
        // Rotated samples: slot 0 gets sample 1, slot 1 gets 2, slot 2 gets 0, while Written puts
        // sample n in slot n.
        card.Profiles[n] = cardlisting::SampleProfile((n + 1) % 3, true);
    }
    card.DefaultProfile = 2;
    card.NorthAmerica = 1;
    return card;
}

_CARDPROFILES Written() {
    _CARDPROFILES card{};
    for (int n = 0; n < 3; ++n) {
        card.Profiles[n] = cardlisting::SampleProfile(n, true);
    }
    card.DefaultProfile = 1;
    card.NorthAmerica = 1;
    return card;
}

std::int32_t Detect(const tasim::Adapter& adapter) {
    CCardInfo card;
    std::int32_t code = card.OpenConnection(kPort);
    if (code == 0) {
        _SoftwareVer version{};
        _ISDN_VERSIONTYPE type = VERSIONTYPE_EURO;
        const std::int32_t versionCode = card.GetSoftwareVersion(version);
        const std::int32_t typeCode = card.GetVersionType(type);
        // Both queries run even when the version query fails; its code then wins over the
        // region's.
        code = versionCode != 0 ? versionCode : typeCode;
        if (code == 0) {
            // Only checked when every query succeeded, since a failed query leaves its output at
            // the initial value.
            EXPECT_EQ(version.szVersionText, adapter.Version());
            EXPECT_EQ(type, VERSIONTYPE_NI1);
        }
    }
    card.CloseConnection();
    return code;
}

std::int32_t ReadProfiles(const tasim::Adapter& adapter) {
    CComStorage storage;
    _CARDPROFILES got{};
    std::int32_t code = storage.Open(kPort);
    if (code == 0) {
        code = storage.ReadProfiles(got);
    }
    storage.Close();
    if (code == 0) {
        const _CARDPROFILES held = adapter.CardProfiles();
        for (int n = 0; n < 3; ++n) {
            EXPECT_TRUE(cardlisting::SameProfile(got.Profiles[n], held.Profiles[n])) << n;
        }
        EXPECT_EQ(got.DefaultProfile, held.DefaultProfile);
    }
    return code;
}

std::int32_t WriteProfiles(const tasim::Adapter&) {
    CComStorage storage;
    std::int32_t code = storage.Open(kPort);
    if (code == 0) {
        code = storage.WriteProfiles(Written());
    }
    storage.Close();
    return code;
}

std::int32_t Download(const tasim::Adapter&) {
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("QUILAN_ROOT")) / "NEW.ELM";
    // The default layout is written before the transfer reads it, and ExpectStored rebuilds the
    // same default to know the new firmware's version and ISDN text.
    std::ofstream(file, std::ios::binary) << mkelm::BuildElm(mkelm::ElmLayout{});
    ui::HeadlessUser user;
    CFileTransferIF xfer;
    // Stays kUnstated if the transfer never reports an end code.
    std::int32_t result = kUnstated;
    EXPECT_EQ(xfer.InitializeXfer(nullptr), 0);
    const std::int32_t status = xfer.StartXferFromFile(file.c_str(), kPort, result);
    EXPECT_EQ(xfer.TerminateXfer(), 0);
    // A nonzero start status means the dialog's code may never have been set, so it takes
    // precedence.
    return status != 0 ? status : result;
}

std::int32_t Probe(const tasim::Adapter&) {
    CSerialPort port;
    std::int32_t code = port.Open(kPort);
    if (code == 0) {
        code = port.Ping();
    }
    port.Close();
    return code;
}

Snapshot Snapshot::Of(const tasim::Adapter& adapter) {
    return {adapter.CardProfiles(), adapter.Version(), adapter.IsdnText()};
}

bool Snapshot::operator==(const Snapshot& other) const {
    // Profiles compare byte for byte; the strings compare by value.
    return std::memcmp(&profiles, &other.profiles, sizeof profiles) == 0 &&
           version == other.version && isdn == other.isdn;
}

void ExpectStored(Stored stored, const Snapshot& before, const Snapshot& after,
                  const _CARDPROFILES& factory) {
    switch (stored) {
        case Stored::Unchanged:
            EXPECT_TRUE(after == before) << "the card's stored memory changed";
            break;
        case Stored::Written: {
            const _CARDPROFILES written = Written();
            for (int n = 0; n < 3; ++n) {
                EXPECT_TRUE(
                    cardlisting::SameProfile(after.profiles.Profiles[n], written.Profiles[n]))
                    << "profile " << n;
            }
            EXPECT_EQ(after.profiles.DefaultProfile, written.DefaultProfile);
            // A profile write must leave the firmware version as it was.
            EXPECT_EQ(after.version, before.version);
            break;
        }
        case Stored::NewFirmware: {
            const mkelm::ElmLayout downloaded;
            EXPECT_EQ(after.version, downloaded.version);
            EXPECT_EQ(after.isdn, downloaded.isdn);
            // The downloaded firmware must start from the adapter's factory profiles, not the Held
            // or Written record.
            EXPECT_EQ(std::memcmp(&after.profiles, &factory, sizeof factory), 0)
                << "the new firmware kept the old profiles";
            break;
        }
    }
}

}  // namespace faultcells
