// Faults of the emulated adapter and of its line, seen from the computer's side of the pty.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "link/ReplyParser.h"
#include "platform/sys/Time.h"
#include "tests/support/FakeComputer.h"
#include "tests/support/TempRoot.h"
#include "tools/tasim/Adapter.h"

namespace {

using testsupport::FakeComputer;
using testsupport::kEmulatorRoot;
using testsupport::TempRoot;

using namespace std::chrono_literals;

// The time a command step of the system waits for its reply, on the test's time scale.
std::chrono::milliseconds ReplyWait() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(sys::Scaled(5000));
}

// One adapter on a temporary root, with the faults set before Start so they are in force from the
// first byte. Members are destroyed in reverse order, so the peer closes its end first, then the
// adapter goes, and the temporary root is removed last.
struct Line {
    explicit Line(const tasim::Faults& faults) {
        adapter.SetFaults(faults);
        started = adapter.Start(root.Path(), "COM3");
        peer = std::make_unique<FakeComputer>(root.Port("COM3"));
    }
    TempRoot root{"tasim-test", kEmulatorRoot};
    tasim::Adapter adapter;
    bool started = false;
    std::unique_ptr<FakeComputer> peer;
};

// With mute on, the adapter sends nothing at all, not even the echo, yet its command log keeps
// each command up to and including its carriage return; the line feed after the first command's CR
// starts no command of its own.
TEST(Faults, MuteAnswersNothingButRecordsTheCommands) {
    tasim::Faults f;
    f.mute = true;
    Line line(f);
    ASSERT_TRUE(line.started);
    line.peer->Write("ATV1E1&K3\r\nATI8\r");
    // An empty read over a whole reply wait means not even the echo came back.
    EXPECT_EQ(line.peer->ReadSome(ReplyWait()), "");
    EXPECT_EQ(line.adapter.Commands(), (std::vector<std::string>{"ATV1E1&K3\r", "ATI8\r"}));
}

// noAnswer.nth counts commands from 1, so only the second command goes unanswered; the same text
// sent again as the third command is answered normally.
TEST(Faults, NoAnswerToTheKthCommandOnly) {
    tasim::Faults f;
    f.noAnswer.nth = 2;
    Line line(f);
    EXPECT_EQ(line.peer->Command("ATV1E1&K3\r\n"), "ATV1E1&K3\r\nOK\r\n");
    line.peer->Write("ATI3\r");
    EXPECT_EQ(line.peer->ReadSome(ReplyWait()), "");
    EXPECT_EQ(line.peer->Command("ATI3\r"), "ATI3\r\nV3.10.05\r\n\r\nOK\r\n");
}

// The fault text is lower case but still matches "AT&W0", so matching ignores case. nth = 2
// refuses the second command, ATI3, and the text refuses AT&W0. AT&W1 matches neither and is
// accepted.
TEST(Faults, ErrorToAGivenCommandTextOrPlace) {
    tasim::Faults f;
    f.error.text = "at&w0";
    f.error.nth = 2;
    Line line(f);
    line.peer->Command("ATV1E1&K3\r\n");
    EXPECT_EQ(line.peer->Command("ATI3\r"), "ATI3\r\nERROR\r\n");
    EXPECT_EQ(line.peer->Command("AT!C1=0\r"), "AT!C1=0\r\nOK\r\n");
    EXPECT_EQ(line.peer->Command("AT&W0\r"), "AT&W0\r\nERROR\r\n");
    // Register(0, ...) reads stored profile 0, which still holds its old value because the refused
    // AT&W0 never stored the !C1=0 just set.
    EXPECT_EQ(line.adapter.Register(0, "!C1"), "9");  // the refused command had no effect
    EXPECT_EQ(line.peer->Command("AT&W1\r"), "AT&W1\r\nOK\r\n");
}

TEST(Faults, UnsolicitedLineBeforeTheEcho) {
    tasim::Faults f;
    f.unsolicitedBefore.text = "ATI3";
    Line line(f);
    line.peer->Command("ATV1E1&K3\r\n");
    std::string reply = line.peer->Command("ATI3\r");
    // The unsolicited RING is written before the echo, not after the reply.
    EXPECT_EQ(reply, "\r\nRING\r\nATI3\r\nV3.10.05\r\n\r\nOK\r\n");
    // The parser starts at the first line feed, here the one inside the leading CR LF, and still
    // finds the final result behind the RING line and the echo.
    EXPECT_EQ(CReplyParser::GetFinalResultCode(reply.c_str() + reply.find('\n')), 0);
}

TEST(Faults, InjectedLineArrivesBetweenReplies) {
    Line line(tasim::Faults{});
    line.peer->Command("ATV1E1&K3\r\n");
    // Inject writes text on the line outside any command, after the previous reply is complete.
    line.adapter.Inject("\r\nRING\r\n");
    EXPECT_EQ(line.peer->ReadUntil("RING\r\n"), "\r\nRING\r\n");
}

// The reply "ATI3\r\nV3.10.05\r\n\r\nOK\r\n" is cut at offsets 5 and 9, which gives "ATI3\r", then
// "\nV3.", then the rest. Each piece is sent after a 200 ms gap.
TEST(Faults, RepliesSplitAtTheChosenOffsets) {
    tasim::Faults f;
    f.splitReplies = {5, 9};
    f.splitGapMs = 200;  // long enough that each piece is read on its own
    Line line(f);
    line.peer->Command("ATV1E1&K3\r\n");
    line.peer->Write("ATI3\r");
    EXPECT_EQ(line.peer->ReadSome(2s), "ATI3\r");
    EXPECT_EQ(line.peer->ReadSome(2s), "\nV3.");
    EXPECT_EQ(line.peer->ReadUntil("OK\r\n"), "10.05\r\n\r\nOK\r\n");
}

// The padding grows the AT&V listing past 5200 bytes without losing its final result or its last
// profile section.
TEST(Faults, OversizedReplyStillEndsWithItsFinalResult) {
    tasim::Faults f;
    f.oversize.text = "AT&V";
    f.oversizeBytes = 5200;
    Line line(f);
    line.peer->Command("ATV1E1&K3\r\n");
    std::string reply = line.peer->Command("AT&V\r");
    EXPECT_GE(reply.size(), 5200u);
    EXPECT_EQ(CReplyParser::GetFinalResultCode(reply.c_str() + reply.find('\n')), 0);
    EXPECT_NE(reply.find("STORED PROFILE 2:"), std::string::npos);
}

TEST(Faults, HangUpAtACommandRemovesTheCard) {
    tasim::Faults f;
    f.hangUpAt.text = "ATI3";
    Line line(f);
    // "ATI8\r\n" is 6 bytes long, so the identification text must begin right after the echo.
    EXPECT_EQ(line.peer->Command("ATI8\r").find("Corvane"), 6u);
    line.peer->Write("ATI3\r");
    EXPECT_TRUE(line.peer->HungUp(5s));
    EXPECT_FALSE(line.adapter.Running());
    // symlink_status checks the link itself, so a link left dangling after the pty closed would
    // still count as present.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(line.root.Port("COM3"))));
    // The card can be put back.
    ASSERT_TRUE(line.adapter.Start(line.root.Path(), "COM3"));
    // The faults are cleared after the restart so that ATI3 no longer hangs up the card.
    line.adapter.SetFaults({});
    FakeComputer again(line.root.Port("COM3"));
    EXPECT_EQ(again.Command("ATI3\r"), "ATI3\r\nV3.10.05\r\n\r\nOK\r\n");
}

TEST(Faults, PacedReplyTakesItsLineTime) {
    tasim::Faults f;
    f.pace = true;
    f.oversize.text = "AT&V";
    f.oversizeBytes = 2304;  // 200 ms at 11520 bytes a second
    Line line(f);
    auto start = std::chrono::steady_clock::now();
    std::string reply = line.peer->Command("AT&V\r");
    EXPECT_GE(reply.size(), 2304u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

TEST(Line, StopRemovesTheLinkAndClosesTheLine) {
    TempRoot root{"tasim-test", kEmulatorRoot};
    tasim::Adapter adapter;
    ASSERT_TRUE(adapter.Start(root.Path(), "COM3"));
    auto slave = adapter.SlavePath();
    // The port link in the root points at the pty slave the adapter opened.
    EXPECT_EQ(std::filesystem::read_symlink(root.Port("COM3")), slave);
    FakeComputer peer(root.Port("COM3"));
    adapter.Stop();
    EXPECT_TRUE(peer.HungUp(5s));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root.Port("COM3"))));
    adapter.Stop();  // a second stop is harmless
}

TEST(Line, SeveralAdaptersServeTheirOwnPorts) {
    TempRoot root{"tasim-test", kEmulatorRoot};
    tasim::Config na;
    na.version = "3.10.05";
    tasim::Config euro;
    euro.region = tasim::Region::International;
    euro.version = "2.08.11";
    // The two adapters are read in the opposite order to the writes, to show that each port
    // answers from its own configuration.
    tasim::Adapter a(na), b(euro);
    ASSERT_TRUE(a.Start(root.Path(), "COM3"));
    ASSERT_TRUE(b.Start(root.Path(), "COM10"));
    FakeComputer pa(root.Port("COM3")), pb(root.Port("COM10"));
    pa.Write("ATI3\r");
    pb.Write("ATI4\r");
    EXPECT_EQ(pb.ReadUntil("OK\r\n"), "ATI4\r\nISDN(EURO,ETSI,S/T)\r\n\r\nOK\r\n");
    EXPECT_EQ(pa.ReadUntil("OK\r\n"), "ATI3\r\nV3.10.05\r\n\r\nOK\r\n");
}

TEST(Line, OutputNotReadBeforeCloseIsGoneAtTheNextOpen) {
    TempRoot root{"tasim-test", kEmulatorRoot};
    tasim::Adapter adapter;
    ASSERT_TRUE(adapter.Start(root.Path(), "COM3"));
    {
        FakeComputer first(root.Port("COM3"));
        first.Write("ATI8\r");
        // Polls up to 200 times until the adapter has logged ATI8, so the command is known to have
        // arrived before the first peer closes.
        for (int i = 0; i < 200 && adapter.Commands().empty(); ++i)
            sys::Sleep(0);
        std::this_thread::sleep_for(50ms);  // the reply is written, unread
    }
    FakeComputer second(root.Port("COM3"));
    // The second open must not see the stale ATI8 reply; the first bytes read belong to the ATI3
    // exchange.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(second.Command("ATI3\r"), "ATI3\r\nV3.10.05\r\n\r\nOK\r\n");
}

}  // namespace
