// The fault matrix's rows for a card behind a serial device server: the faults of the network,
// crossed with every operation on a card. The card is emulated on a real pseudo-terminal that
// ser2net serves on the loopback address; a relay of the test's own cuts the connection where a
// row says. Each cell states the code its operation ends with and what the card then holds, and
// checks, as the local rows do, the operation's time limit, that the port (the network line's
// lock and connection) is released for the next operation, and that no thread is left.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include "link/SerialPort.h"
#include "link/TASession.h"
#include "ornaload/XferProgressDlg.h"
#include "platform/sys/Messages.h"
#include "platform/sys/Time.h"
#include "tests/faults/CardOperations.h"
#include "tests/network/NetworkPeers.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempRoot.h"
#include "tools/tasim/Adapter.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace network_test;
using namespace faultcells;
using testsupport::Eventually;
using testsupport::TempRoot;
using testsupport::ThreadCount;

// Where the port map's entry leads for the operation.
enum class Path {
    Rfc2217,       // ser2net over RFC 2217
    RawTcp,        // ser2net over raw TCP
    Refused,       // a port nobody listens on
    SilentTelnet,  // a server that accepts and never answers, over RFC 2217
    SilentRaw,     // the same over raw TCP
    CutAtCommand,  // RFC 2217 through a relay that cuts at the first command after the set-up
    CutInBlocks,   // RFC 2217 through a relay that cuts once the client has sent 3000 bytes
    Restarted,     // RFC 2217, the server restarted after the operation
};

struct Row {
    const char* name;
    Path path;
    Expect detection;
    Expect read;
    Expect write;
    Expect download;
    Expect probe;
};

// The longest an operation may take: its answers' waits, or for the download one stretch
// without progress and the probe of the adapter, as for a local port. Opening a network line
// waits at most one answer's time in addition.
std::uint32_t LimitMs(std::uint32_t answers, std::uint32_t eachMs) {
    return CSerialPort::kSettleMs + CTASession::kReplyWaitMs + answers * eachMs;
}

struct Operation {
    const char* name;
    Expect Row::*cell;
    std::int32_t (*run)(const tasim::Adapter& adapter);
    std::uint32_t limitMs;
};

const Operation kOperations[] = {
    {"Detection", &Row::detection, Detect, LimitMs(3, CTASession::kReplyWaitMs)},
    {"ProfileRead", &Row::read, ReadProfiles, LimitMs(3, CTASession::kReplyWaitMs)},
    {"ProfileWrite", &Row::write, WriteProfiles, LimitMs(41, CTASession::kReplyWaitMs)},
    {"FirmwareDownload", &Row::download, Download,
     LimitMs(1, CXferProgressDlg::kReplyTicksAllowed* CXferProgressDlg::kFirstReplyMs +
                    CSerialPort::kPingWaitMs)},
    {"FinalProbe", &Row::probe, Probe, LimitMs(1, CSerialPort::kPingWaitMs)},
};

constexpr Stored U = Stored::Unchanged;
constexpr Stored W = Stored::Written;
constexpr Stored N = Stored::NewFirmware;

// A server that cannot be reached or stays silent is a port that cannot be opened; a silent
// raw line is a silent card; a connection lost at the first command is a card that hung up there.
// clang-format off
const Row kRows[] = {
    {"Rfc2217", Path::Rfc2217, {0}, {0}, {0, W}, {0, N}, {0}},
    {"RawTcp", Path::RawTcp, {0}, {0}, {0, W}, {0, N}, {0}},
    {"ConnectionRefused", Path::Refused, {2002}, {2001}, {2001, U}, {2004, U}, {3002}},
    {"SilentServerRfc2217", Path::SilentTelnet, {2002}, {2001}, {2001, U}, {2004, U}, {3002}},
    {"SilentServerRawTcp", Path::SilentRaw, {2003}, {2006}, {2003, U}, {-3, U}, {3011}},
    {"ConnectionLostAtTheFirstCommand", Path::CutAtCommand,
     {2003}, {2006}, {2003, U}, {-3, U}, {3011}},
    {"ConnectionLostInTheBlocks", Path::CutInBlocks, {0}, {0}, {0, W}, {-3, U}, {0}},
    {"ServerRestartedAfterwards", Path::Restarted, {0}, {0}, {0, W}, {0, N}, {0}},
};
// clang-format on

void Point(const std::filesystem::path& root, const std::string& url) {
    std::filesystem::path entry = root / "ports" / kPort;
    std::filesystem::remove(entry);
    std::filesystem::create_symlink(url, entry);
}

std::string Url(bool rfc2217, std::uint16_t port) {
    return std::string(rfc2217 ? "rfc2217" : "tcp") + "://127.0.0.1:" + std::to_string(port);
}

class NetworkFaultMatrix : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(NetworkFaultMatrix, Cell) {
    const Row& row = kRows[std::get<0>(GetParam())];
    const Operation& operation = kOperations[std::get<1>(GetParam())];
    const Expect expect = row.*operation.cell;

    TempRoot root("quilan-network-faults");
    std::thread([] {}).join();
    sys::DestroyWindowEndpoint(sys::CreateWindowEndpoint(
        [](std::uint32_t, std::uintptr_t, std::intptr_t) { return sys::MessageResult{0}; }));
    const int threadsBefore = ThreadCount();
    tasim::Adapter adapter{tasim::Config{}};
    const _CARDPROFILES factory = adapter.CardProfiles();
    adapter.SetCardProfiles(Held());
    // The card's own link is moved aside: only the network reaches it.
    ASSERT_TRUE(adapter.Start(root.Path(), "COM9"));
    std::filesystem::remove(root.Path() / "ports" / "COM9");
    const bool rfc2217 = row.path != Path::RawTcp && row.path != Path::SilentRaw;
    auto server = std::make_unique<CSer2net>(root.Path(), adapter.SlavePath(), rfc2217);
    ASSERT_TRUE(server->Start());
    int silent = -1;
    std::unique_ptr<CRelay> relay;
    switch (row.path) {
        case Path::Refused:
            Point(root.Path(), Url(true, FreePort()));
            break;
        case Path::SilentTelnet:
        case Path::SilentRaw:
            silent = Listener();
            Point(root.Path(), Url(rfc2217, PortOf(silent)));
            break;
        case Path::CutAtCommand:
        case Path::CutInBlocks:
            relay = std::make_unique<CRelay>(
                server->Port(),
                CRelay::Rules{.delay = {},
                              .cutAfter = row.path == Path::CutInBlocks ? 3000u : 0u,
                              .cutAt = row.path == Path::CutAtCommand ? "\nAT" : ""});
            Point(root.Path(), Url(true, relay->Port()));
            break;
        default:
            Point(root.Path(), server->Url());
    }
    const Snapshot before = Snapshot::Of(adapter);

    const Clock::time_point start = Clock::now();
    EXPECT_EQ(operation.run(adapter), expect.code);
    const Clock::duration took = Clock::now() - start;
    EXPECT_LE(took, sys::Scaled(operation.limitMs) + std::chrono::milliseconds(500));

    ExpectStored(expect.stored, before, Snapshot::Of(adapter), factory);

    // The next operation, straight through the server (restarted where the row says), works:
    // the line's lock and connection were released. A card left in its loader is switched off
    // and on first, as its user would.
    relay.reset();
    if (silent >= 0) {
        close(silent);
    }
    if (row.path == Path::Restarted) {
        server->Stop();
        ASSERT_TRUE(server->Start());
    }
    if (adapter.InLoader()) {
        server.reset();
        adapter.Stop();
        ASSERT_TRUE(adapter.Start(root.Path(), "COM9"));
        std::filesystem::remove(root.Path() / "ports" / "COM9");
        server = std::make_unique<CSer2net>(root.Path(), adapter.SlavePath(), rfc2217);
        ASSERT_TRUE(server->Start());
    }
    Point(root.Path(), server->Url());
    EXPECT_EQ(Detect(adapter), 0) << "the port was not released";
    server.reset();
    adapter.Stop();
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; }))
        << ThreadCount() - threadsBefore << " threads are left";
}

std::string CellName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(kRows[std::get<0>(info.param)].name) + "_" +
           kOperations[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NetworkFaultMatrix,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kRows))),
                       ::testing::Range(0, static_cast<int>(std::size(kOperations)))),
    CellName);

}  // namespace
