// The fault matrix: every fault the emulator injects, crossed with every operation on a card,
// against an emulated adapter on a real pseudo-terminal.
//
// Each cell states the code its operation ends with and what the card's stored memory then
// holds: what it held, the record written, or the new firmware (with factory profiles). Every
// cell also checks that the operation returned within its time limit (on the time scale), that
// the port is released (the next operation on it works, and no descriptor on it is left once the
// card is gone) and that no thread is left.
//
// A column is an Operation below and one Expect member of Row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>

#include "link/SerialPort.h"
#include "link/TASession.h"
#include "ornaload/XferProgressDlg.h"
#include "platform/sys/Messages.h"
#include "platform/sys/Time.h"
#include "tests/faults/CardOperations.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempRoot.h"
#include "tools/tasim/Adapter.h"

namespace {

using namespace faultcells;
using testsupport::Eventually;
using testsupport::TempRoot;
using testsupport::ThreadCount;
using Clock = std::chrono::steady_clock;

// One fault: `inject` sets it up, given the place of the operation's last command (the set-up
// command of the port is the first).
struct Row {
    const char* name;
    void (*inject)(tasim::Faults& faults, int last);
    Expect detection;
    Expect read;
    Expect write;
    Expect download;
    Expect probe;
};

// The longest an operation may take, given the commands it sent after the set-up command.
template <std::uint32_t kWaitMs>
std::uint32_t EachAnswerWaitedFor(int sent) {
    return CSerialPort::kSettleMs + sent * kWaitMs;
}

// A download waits for its blocks' answers without a limit on their number, but the emulator
// answers at once or never: one stretch without progress, the longest its reply timer allows,
// then the probe of the adapter.
std::uint32_t OneStretchWithoutProgress(int) {
    return CSerialPort::kSettleMs +
           CXferProgressDlg::kReplyTicksAllowed * CXferProgressDlg::kFirstReplyMs +
           CSerialPort::kPingWaitMs;
}

struct Operation {
    const char* name;
    Expect Row::*cell;
    std::int32_t (*run)(const tasim::Adapter& adapter);
    int commands;  // command lines sent after the set-up command when nothing goes wrong
    std::uint32_t (*limitMs)(int sent);
};

const Operation kOperations[] = {
    {"Detection", &Row::detection, Detect, 3, EachAnswerWaitedFor<CTASession::kReplyWaitMs>},
    {"ProfileRead", &Row::read, ReadProfiles, 3, EachAnswerWaitedFor<CTASession::kReplyWaitMs>},
    {"ProfileWrite", &Row::write, WriteProfiles, 41, EachAnswerWaitedFor<CTASession::kReplyWaitMs>},
    // "AT$Z", "$Load" and the closing "AT"; the blocks are no command lines.
    {"FirmwareDownload", &Row::download, Download, 3, OneStretchWithoutProgress},
    {"FinalProbe", &Row::probe, Probe, 1, EachAnswerWaitedFor<CSerialPort::kPingWaitMs>},
};

constexpr Stored U = Stored::Unchanged;
constexpr Stored W = Stored::Written;
constexpr Stored N = Stored::NewFirmware;

// clang-format off
const Row kRows[] = {
    {"NoFault", [](tasim::Faults&, int) {},
     {0}, {0}, {0, W}, {0, N}, {0}},
    {"Silence", [](tasim::Faults& f, int) { f.mute = true; },
     {2003}, {2006}, {2003, U}, {-3, U}, {3011}},
    {"ErrorToTheFirstCommand", [](tasim::Faults& f, int) { f.error.nth = 2; },
     {2003}, {2006}, {2003, U}, {-3, U}, {0}},
    // The download's last command is its closing "AT": a loader that refuses it prompts again,
    // and the adapter that stayed in its loader fails the download's check.
    {"ErrorToTheLastCommand", [](tasim::Faults& f, int last) { f.error.nth = last; },
     {2006}, {2006}, {2003, W}, {-7, N}, {0}},
    {"NoAnswerToTheLastCommand", [](tasim::Faults& f, int last) { f.noAnswer.nth = last; },
     {2005}, {2006}, {2003, W}, {-7, N}, {3011}},
    {"RepliesSplitByteByByte",
     [](tasim::Faults& f, int) {
         for (std::size_t cut = 1; cut < 3000; ++cut) {
             f.splitReplies.push_back(cut);
         }
         f.splitGapMs = 0;
     },
     {0}, {0}, {0, W}, {0, N}, {0}},
    // The identification line is the first line of its reply, so a line before it hides the
    // adapter; the other replies are searched, or checked only for their final result.
    {"UnsolicitedLineBeforeEveryReply",
     [](tasim::Faults& f, int) { f.unsolicitedBefore.from = 2; },
     {2003}, {0}, {0, W}, {0, N}, {0}},
    {"NoiseBeforeEveryReply",
     [](tasim::Faults& f, int) {
         f.unsolicited = "\x7f\x80\xfe#~ \x01\x1b[0m\xff garbage";
         f.unsolicitedBefore.from = 2;
     },
     {2003}, {0}, {0, W}, {0, N}, {0}},
    // The download's deliveries cannot hold the oversized answer to "AT$Z": the loader prompt
    // lost with it is asked for again.
    {"OversizedReplies", [](tasim::Faults& f, int) { f.oversize.from = 2; },
     {2003}, {2006}, {2003, U}, {0, N}, {3011}},
    {"HangUpAtTheFirstCommand", [](tasim::Faults& f, int) { f.hangUpAt.nth = 2; },
     {2003}, {2006}, {2003, U}, {-3, U}, {3011}},
    {"HangUpAtTheLastCommand", [](tasim::Faults& f, int last) { f.hangUpAt.nth = last; },
     {2005}, {2006}, {2003, W}, {-7, N}, {3011}},
    // The loader's faults: no operation but the download talks to the loader.
    {"CancelAtTheFirstBlock", [](tasim::Faults& f, int) { f.cancelAtBlock = 1; },
     {0}, {0}, {0, W}, {-2, U}, {0}},
    {"NakStormAtTheFirstBlock",
     [](tasim::Faults& f, int) {
         f.nakBlock = 1;
         f.nakTimes = 12;
     },
     {0}, {0}, {0, W}, {0, N}, {0}},
    {"SilenceFromTheSecondBlock", [](tasim::Faults& f, int) { f.silentFromBlock = 2; },
     {0}, {0}, {0, W}, {-3, U}, {0}},
};
// clang-format on

// The process's descriptors on a device.
int DescriptorsOn(const std::filesystem::path& device) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == device) {
            ++count;
        }
    }
    return count;
}

class FaultMatrix : public ::testing::TestWithParam<std::tuple<int, int>> {
  protected:
    const Row& TheRow() const { return kRows[std::get<0>(GetParam())]; }
    const Operation& TheOperation() const { return kOperations[std::get<1>(GetParam())]; }
};

TEST_P(FaultMatrix, Cell) {
    const Row& row = TheRow();
    const Operation& operation = TheOperation();
    const Expect expect = row.*operation.cell;
    ASSERT_NE(expect.code, kUnstated) << "the cell states no expected code";

    TempRoot root("quilan-faults");
    // A sanitizer may start a thread of its own with the first thread, and the first window
    // starts the process's message service thread: those stay.
    std::thread([] {}).join();
    sys::DestroyWindowEndpoint(sys::CreateWindowEndpoint(
        [](std::uint32_t, std::uintptr_t, std::intptr_t) { return sys::MessageResult{0}; }));
    const int threadsBefore = ThreadCount();
    tasim::Config config;
    row.inject(config.faults, operation.commands + 1);
    tasim::Adapter adapter(config);
    const _CARDPROFILES factory = adapter.CardProfiles();
    adapter.SetCardProfiles(Held());
    ASSERT_TRUE(adapter.Start(root.Path(), kPort));
    const std::filesystem::path device = adapter.SlavePath();
    const Snapshot before = Snapshot::Of(adapter);

    const Clock::time_point start = Clock::now();
    EXPECT_EQ(operation.run(adapter), expect.code);
    const Clock::duration took = Clock::now() - start;

    // Scheduling on a loaded machine is the only time not on the scale.
    const int sent = static_cast<int>(adapter.Commands().size()) - 1;
    const auto limit = sys::Scaled(operation.limitMs(sent)) + std::chrono::milliseconds(500);
    EXPECT_LE(took, limit) << "after " << sent << " commands";

    ExpectStored(expect.stored, before, Snapshot::Of(adapter), factory);

    // The next operation on the port works. A card that hung up, or that a failed download left
    // in its loader, is switched off and on first, as its user would.
    const bool restart = !adapter.Running() || adapter.InLoader();
    adapter.SetFaults({});
    if (restart) {
        adapter.Stop();
        ASSERT_TRUE(adapter.Start(root.Path(), kPort));
    }
    const std::filesystem::path next = adapter.SlavePath();
    EXPECT_EQ(Detect(adapter), 0) << "the port was not released";
    adapter.Stop();
    EXPECT_EQ(DescriptorsOn(device), 0) << "a descriptor on the port is left";
    EXPECT_EQ(DescriptorsOn(next), 0) << "a descriptor on the port is left";
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; }))
        << ThreadCount() - threadsBefore << " threads are left";
}

std::string CellName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(kRows[std::get<0>(info.param)].name) + "_" +
           kOperations[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FaultMatrix,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kRows))),
                       ::testing::Range(0, static_cast<int>(std::size(kOperations)))),
    CellName);

}  // namespace
