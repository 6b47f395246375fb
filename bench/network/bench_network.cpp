// The same operations on one emulated card (moving bytes at the line rate) reached several
// ways: its pty directly, and through ser2net on the loopback address over RFC 2217 and raw TCP,
// once with ser2net's defaults and once with its character delay off. Each figure beside the
// direct one: Open + ReadProfiles + Close, Open + WriteProfiles + Close and a 64 kB firmware
// download, at the system's real time scale.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

// How the card is reached: a COM name and, for a network line, the server's settings.
struct Way {
    const char* name;
    const char* port;
    bool network;
    bool rfc2217;
    bool charDelay;
};
constexpr Way kWays[] = {
    {"pty", "COM2", false, false, false},
    {"rfc2217", "COM3", true, true, true},
    {"tcp", "COM4", true, false, true},
    {"rfc2217, chardelay off", "COM5", true, true, false},
    {"tcp, chardelay off", "COM6", true, false, false},
};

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

// One figure, with its difference from the direct one.
void PrintFigure(double figure, double direct) {
    if (figure < 0) {
        std::printf("  %24s", "failed");
    } else if (direct <= 0) {
        std::printf("  %12.1f ms           ", figure);
    } else {
        std::printf("  %12.1f ms (%+6.1f%%)", figure, (figure / direct - 1.0) * 100.0);
    }
}

// The figures of each way, beside those of the first (direct) way.
void Print(const std::vector<std::vector<double>>& figures) {
    std::printf("%-24s  %24s  %24s  %24s\n", "", "Open+ReadProfiles+Close",
                "Open+WriteProfiles+Close", "64 kB download (CRC)");
    for (std::size_t way = 0; way < figures.size(); ++way) {
        std::printf("%-24s", kWays[way].name);
        for (std::size_t column = 0; column < figures[way].size(); ++column) {
            PrintFigure(figures[way][column], way == 0 ? 0 : figures[0][column]);
        }
        std::printf("\n");
    }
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
    std::vector<std::unique_ptr<network_test::CSer2net>> servers;
    for (const Way& way : kWays) {
        if (way.network) {
            servers.push_back(
                std::make_unique<network_test::CSer2net>(root, device, way.rfc2217, way.charDelay));
            if (!servers.back()->Start()) {
                std::printf("ser2net does not start\n");
                return 1;
            }
            fs::create_symlink(servers.back()->Url(), root / "ports" / way.port);
        }
    }
    std::printf(
        "one emulated card at 115200 bit/s: its pty, and through ser2net on loopback "
        "(median of %d rounds; the download once)\n",
        kRounds);

    CComStorage storage;
    CStorage& store = storage;
    std::vector<std::vector<double>> figures;
    const _CARDPROFILES record = SampleCard();
    mkelm::ElmLayout layout = mkelm::StandardNorthAmerica();
    layout.size = kDownloadSize;
    fs::path file = root / "BENCH.ELM";
    std::ofstream(file, std::ios::binary) << mkelm::BuildElm(layout);
    ui::HeadlessUser user;
    for (const Way& way : kWays) {
        std::vector<double>& row = figures.emplace_back();
        row.push_back(Median(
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
        row.push_back(Median(
            [&] {
                std::int32_t result = store.Open(way.port);
                if (result == 0) {
                    result = store.WriteProfiles(record);
                }
                store.Close();
                return result;
            },
            kRounds));
        row.push_back(Median(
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
    Print(figures);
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
