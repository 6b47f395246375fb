// The same operations on one emulated card (moving bytes at the line rate) reached two ways: its
// pty directly, and through ser2net on the loopback address over RFC 2217 and raw TCP. Each
// figure beside the direct one: a 64 kB firmware download, Open + ReadProfiles + Close and
// Open + WriteProfiles + Close, at the system's real time scale.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ComStorage.h"
#include "FileTransferIF.h"
#include "platform/ui/HeadlessUser.h"
#include "tests/network/NetworkPeers.h"
#include "tools/mkelm/ElmFile.h"
#include "tools/tasim/Adapter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
constexpr std::size_t kDownloadSize = 64 * 1024;

struct Way {
    const char* name;
    const char* port;
};
constexpr Way kWays[] = {{"pty", "COM2"}, {"rfc2217", "COM3"}, {"tcp", "COM4"}};

_CARDPROFILES SampleCard() {
    _CARDPROFILES card{};
    for (int n = 0; n < 3; ++n) {
        _STOREDPROFILE& p = card.Profiles[n];
        p.Primary.SwitchType = 9;
        p.Alternate.SwitchType = 255;
        std::snprintf(p.Primary.Number1, sizeof p.Primary.Number1, "555010%d", n);
        std::snprintf(p.Primary.Spid1, sizeof p.Primary.Spid1, "0155501%d0101", n);
        p.Protocol = 10 + n;
        p.InitialBillingInterval = 30;
        p.BillingInterval = 6;
    }
    card.DefaultProfile = 1;
    card.NorthAmerica = 1;
    return card;
}

// The median of the rounds' milliseconds, or a negative value when a round failed.
double Median(const std::function<std::int32_t()>& operation, int rounds) {
    std::vector<double> took;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (std::int32_t result = operation(); result != 0) {
            std::printf("  round %d failed with %d\n", i + 1, result);
            return -1;
        }
        took.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(took.begin(), took.end());
    return took[took.size() / 2];
}

void Print(const char* what, const std::vector<double>& figures) {
    std::printf("%-34s", what);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figures[i] < 0) {
            std::printf("  %s failed", kWays[i].name);
        } else if (i == 0) {
            std::printf("  %s %8.1f ms", kWays[i].name, figures[i]);
        } else {
            std::printf("  %s %8.1f ms (%+5.1f%%)", kWays[i].name, figures[i],
                        (figures[i] / figures[0] - 1.0) * 100.0);
        }
    }
    std::printf("\n");
}

int Bench(const fs::path& root) {
    tasim::Config config;
    config.faults.pace = true;
    tasim::Adapter card(config);
    if (!card.Start(root, "COM2")) {
        return 1;
    }
    card.SetCardProfiles(SampleCard());
    fs::path device = fs::read_symlink(root / "ports" / "COM2");
    network_test::CSer2net telnet(root, device, true);
    network_test::CSer2net raw(root, device, false);
    if (!telnet.Start() || !raw.Start()) {
        std::printf("ser2net does not start\n");
        return 1;
    }
    fs::create_symlink(telnet.Url(), root / "ports" / "COM3");
    fs::create_symlink(raw.Url(), root / "ports" / "COM4");
    std::printf(
        "one emulated card at 115200 bit/s: its pty, and through ser2net on loopback "
        "(median of %d rounds; the download once)\n",
        kRounds);

    CComStorage storage;
    CStorage& store = storage;
    std::vector<double> reads, writes, downloads;
    const _CARDPROFILES record = SampleCard();
    for (const Way& way : kWays) {
        reads.push_back(Median(
            [&] {
                _CARDPROFILES profiles{};
                std::int32_t result = store.Open(way.port);
                if (result == 0) {
                    result = store.ReadProfiles(profiles);
                }
                store.Close();
                return result;
            },
            kRounds));
        writes.push_back(Median(
            [&] {
                std::int32_t result = store.Open(way.port);
                if (result == 0) {
                    result = store.WriteProfiles(record);
                }
                store.Close();
                return result;
            },
            kRounds));
    }
    Print("Open + ReadProfiles + Close", reads);
    Print("Open + WriteProfiles + Close", writes);

    mkelm::ElmLayout layout = mkelm::StandardNorthAmerica();
    layout.size = kDownloadSize;
    fs::path file = root / "BENCH.ELM";
    std::ofstream(file, std::ios::binary) << mkelm::BuildElm(layout);
    ui::HeadlessUser user;
    for (const Way& way : kWays) {
        downloads.push_back(Median(
            [&] {
                CFileTransferIF xfer;
                std::int32_t result = 1;
                xfer.InitializeXfer(nullptr);
                std::int32_t status = xfer.StartXferFromFile(file.c_str(), way.port, result);
                xfer.TerminateXfer();
                return status != 0 ? status : result;
            },
            1));
    }
    Print("64 kB download (CRC)", downloads);
    return 0;
}

}  // namespace

int main() {
    // The figures are meant at the system's own times, whatever the caller's environment says.
    setenv("QUILAN_TIME_SCALE", "1", 1);
    char pattern[] = "/tmp/bench-network-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("QUILAN_ROOT", pattern, 1);
    int status = Bench(pattern);
    fs::remove_all(pattern);
    return status;
}
