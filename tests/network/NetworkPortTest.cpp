// COM ports served over the network: quilanctl in its own process, against an emulated card
// whose pty ser2net serves on the loopback address, over RFC 2217 and raw TCP, and against the
// faults of a network: a host that cannot be resolved, a refused connection, a server that never
// answers, a connection cut mid-command and mid-download, a server restart, added latency.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstring>
#include <memory>

#include "platform/serial/Port.h"
#include "tests/network/NetworkPeers.h"
#include "tests/quilanctl/Program.h"
#include "tests/quilanctl/SampleProfiles.h"
#include "tests/support/TempRoot.h"
#include "tools/mkelm/ElmFile.h"
#include "tools/tasim/Adapter.h"

namespace fs = std::filesystem;
using namespace network_test;

namespace {

// The version built into the test image; it differs from the card's starting 3.10.05, so a
// finished download shows in card.Version().
constexpr char kNewVersion[] = "3.11.02";

// Each test gets its own temporary root holding its port map, a quilanctl runner bound to that
// root, at most one emulated card and any number of ser2net servers.
class NetworkPortTest : public ::testing::Test {
  protected:
    // m_root is already set here, because it is declared after m_tempRoot and initialised from it.
    void SetUp() override { m_program = std::make_unique<CProgram>(QUILANCTL_PROGRAM, m_root); }
    // The servers are destroyed first, which stops each ser2net while the card's pty still exists;
    // the card goes last.
    void TearDown() override {
        m_servers.clear();
        m_card.reset();
    }

    // The emulated card, its pty outside the port map: only the network reaches it.
    tasim::Adapter& Card(tasim::XmodemMode mode = tasim::XmodemMode::Crc) {
        // The card lives under m_root/card as COM1, a separate port map from the one quilanctl
        // reads, where COM3 is mapped.
        tasim::Config config;
        config.xmodem = mode;
        m_card = std::make_unique<tasim::Adapter>(config);
        EXPECT_TRUE(m_card->Start(m_root / "card", "COM1"));
        m_card->SetCardProfiles(SampleProfiles(true));
        return *m_card;
    }
    // The card's COM1 entry is a symlink to its pty device, which is what ser2net is given to
    // serve.
    fs::path CardDevice() const { return fs::read_symlink(m_root / "card" / "ports" / "COM1"); }

    CSer2net& Server(bool rfc2217) {
        // Each server takes a free loopback port when it is constructed; a failed Start is
        // reported but the test goes on.
        m_servers.push_back(std::make_unique<CSer2net>(m_root, CardDevice(), rfc2217));
        EXPECT_TRUE(m_servers.back()->Start());
        return *m_servers.back();
    }

    ProgramRun Run(const std::vector<std::string>& arguments) { return m_program->Run(arguments); }
    void Map(const std::string& url) {
        // An ASSERT inside a void helper returns only from the helper, so a failed mapping still
        // lets the calling test continue to its own checks.
        ProgramRun run = Run({"ports", "COM3=" + url});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::string Elm(std::size_t size) {
        // Builds a firmware image of `size` bytes carrying kNewVersion and writes it to NEW.ELM in
        // the root; the caller gets its path.
        mkelm::ElmLayout layout;
        layout.version = kNewVersion;
        layout.isdn = "ISDN(NI-1,5ESS,S/T)";
        layout.size = size;
        fs::path path = m_root / "NEW.ELM";
        std::ofstream(path, std::ios::binary) << mkelm::BuildElm(layout);
        return path.string();
    }

    // Profiles read from the card, the card given others, the read ones written back.
    void ExpectProfileRoundTrip() {
        const _CARDPROFILES before = m_card->CardProfiles();
        std::string file = (m_root / "profiles.json").string();
        ProgramRun got = Run({"profiles", "get", "COM3", "-o", file});
        ASSERT_EQ(got.status, 0) << got.err;
        // The card is given different profiles before the write, so a "set" that changed nothing
        // would still fail the final check.
        _CARDPROFILES other = SampleProfiles(true);
        // Stepping by one modulo 3 always changes a default in 0..2, for example 2 becomes 0.
        other.DefaultProfile = (before.DefaultProfile + 1) % 3;
        std::strcpy(other.Profiles[0].Primary.Number1, "5550100");
        m_card->SetCardProfiles(other);
        // This guards the test itself: if the change did not reach the card, the round trip would
        // prove nothing.
        ASSERT_FALSE(SameBytes(m_card->CardProfiles(), before));
        ProgramRun set = Run({"profiles", "set", "COM3", file});
        ASSERT_EQ(set.status, 0) << set.err;
        // The card must again hold exactly what "profiles get" read, byte for byte.
        EXPECT_TRUE(SameBytes(m_card->CardProfiles(), before));
    }

    testsupport::TempRoot m_tempRoot{"quilan-network"};
    const fs::path m_root = m_tempRoot.Path();
    std::unique_ptr<CProgram> m_program;
    std::unique_ptr<tasim::Adapter> m_card;
    std::vector<std::unique_ptr<CSer2net>> m_servers;
};

// The parameter chooses the server's protocol: true serves RFC 2217 and false serves raw TCP.
class BothProtocols : public NetworkPortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BothProtocols, ListDetectsTheCardBehindTheServer) {
    Card();
    Map(Server(GetParam()).Url());
    ProgramRun run = Run({"list"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The firmware and region are the emulated card's own defaults, since nothing has been
    // downloaded yet.
    EXPECT_EQ(run.out,
              "PORT   CARD             FIRMWARE   REGION\n"
              "COM3   Quilan ISDN T/A  3.10.05    North America\n");
}

TEST_P(BothProtocols, ProfilesMakeTheRoundTrip) {
    Card();
    Map(Server(GetParam()).Url());
    ExpectProfileRoundTrip();
}

INSTANTIATE_TEST_SUITE_P(Network, BothProtocols, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Rfc2217" : "RawTcp"; });

class Downloads : public NetworkPortTest,
                  public ::testing::WithParamInterface<tasim::XmodemMode> {};

// The parameter sets which XMODEM variant the card's loader uses, either CRC or checksum.
TEST_P(Downloads, FirmwareGoesOverRfc2217) {
    tasim::Adapter& card = Card(GetParam());
    Map(Server(true).Url());
    std::string elm = Elm(16384);
    ProgramRun run = Run({"firmware", "COM3", elm, "--yes"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(card.Version(), kNewVersion);
    // The region comes from the card itself; the image gives only the version.
    EXPECT_EQ(run.out, "COM3: firmware 3.11.02 (North America) downloaded\n");
}

INSTANTIATE_TEST_SUITE_P(Network, Downloads,
                         ::testing::Values(tasim::XmodemMode::Crc, tasim::XmodemMode::Checksum),
                         [](const auto& info) {
                             return info.param == tasim::XmodemMode::Crc ? "Crc" : "Checksum";
                         });

TEST_F(NetworkPortTest, PortsMapsListsAndRemovesANetworkLine) {
    // The lowercase com3 is accepted and is listed as COM3.
    ProgramRun map = Run({"ports", "com3=rfc2217://ts1.example:7001", "COM4=tcp://[::1]:7002"});
    ASSERT_EQ(map.status, 0) << map.err;
    EXPECT_NE(map.out.find("COM3   rfc2217://ts1.example:7001\nCOM4   tcp://[::1]:7002\n"),
              std::string::npos)
        << map.out;
    // A port-map entry is a symlink whose target is the URL text itself.
    EXPECT_EQ(fs::read_symlink(m_root / "ports" / "COM3"), "rfc2217://ts1.example:7001");
    ProgramRun remove = Run({"ports", "COM3="});
    ASSERT_EQ(remove.status, 0) << remove.err;
    // An empty value removes the entry, which is then listed as "-".
    EXPECT_NE(remove.out.find("COM3   -\nCOM4   tcp://[::1]:7002\n"), std::string::npos);
    // Each of these URLs matches a refused row in the parser table. Exit status 2 must leave no
    // COM5 entry behind; symlink_status is used so that a dangling link still counts as existing.
    for (const char* wrong : {"rfc2217://ts1", "tcp://ts1:0", "tcp://a,b:1", "tcp://[::1:7"}) {
        SCOPED_TRACE(wrong);
        ProgramRun run = Run({"ports", std::string("COM5=") + wrong});
        EXPECT_EQ(run.status, 2);
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / "ports" / "COM5")));
    }
}

// The fault, what quilanctl says and how it ends: as the local fault that matches.
TEST_F(NetworkPortTest, RefusedConnectionIsAMissingCard) {
    // The port was released at once, so nothing listens on it and the connection is refused; the
    // exit status is 3, as for a missing card.
    std::string url = "rfc2217://127.0.0.1:" + std::to_string(FreePort());
    Map(url);
    ProgramRun run = Run({"profiles", "get", "COM3"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "quilanctl: COM3: " + url + ": connection refused\n");
}

TEST_F(NetworkPortTest, UnresolvableHostIsAMissingCard) {
    // In a network namespace of its own, where no look-up leaves the machine.
    if (system("unshare --net true 2>/dev/null") != 0) {
        GTEST_SKIP() << "no private network namespace here";
    }
    Map("rfc2217://ts1.invalid:7001");
    // The runner starts unshare, and unshare starts quilanctl inside its own network namespace,
    // still using this root's port map.
    CProgram isolated("/usr/bin/unshare", m_root);
    ProgramRun run = isolated.Run({"--net", QUILANCTL_PROGRAM, "profiles", "get", "COM3"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "quilanctl: COM3: rfc2217://ts1.invalid:7001: host cannot be resolved\n");
}

TEST_F(NetworkPortTest, SilentServerIsASilentCard) {
    // The listener is never accepted from, yet connections to it still complete. The same port
    // serves both protocols, and the message differs: RFC 2217 reports "no answer", while raw TCP
    // reports that no card answers.
    int silent = Listener();  // the kernel accepts; nobody ever answers
    std::string port = std::to_string(PortOf(silent));
    Map("rfc2217://127.0.0.1:" + port);
    ProgramRun telnet = Run({"profiles", "get", "COM3"});
    EXPECT_EQ(telnet.status, 3);
    EXPECT_EQ(telnet.err, "quilanctl: COM3: rfc2217://127.0.0.1:" + port + ": no answer\n");
    Map("tcp://127.0.0.1:" + port);
    ProgramRun raw = Run({"profiles", "get", "COM3"});
    EXPECT_EQ(raw.status, 3);
    EXPECT_EQ(raw.err, "quilanctl: COM3: tcp://127.0.0.1:" + port +
                           ": no Quilan ISDN T/A answers on the port\n");
    close(silent);
}

TEST_F(NetworkPortTest, ConnectionCutMidCommandIsADeadLine) {
    Card();
    // The relay cuts both sides as soon as the client's bytes contain "AT&V", and that text is not
    // forwarded, so the card never receives the command.
    CRelay relay(Server(true).Port(), {.delay = {}, .cutAfter = 0, .cutAt = "AT&V"});
    std::string url = "rfc2217://127.0.0.1:" + std::to_string(relay.Port());
    Map(url);
    ProgramRun run = Run({"profiles", "get", "COM3"});
    // Cut() shows that the failure came from the relay's cut and not from some other fault.
    EXPECT_TRUE(relay.Cut());
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "quilanctl: COM3: " + url +
                           ": connection lost: reading the profiles from the card failed\n");
}

TEST_F(NetworkPortTest, ConnectionCutMidDownloadIsAFailedDownload) {
    tasim::Adapter& card = Card();
    // Well into the blocks: past the commands, the loader's prompt and a few kilobytes.
    CRelay relay(Server(true).Port(), {.delay = {}, .cutAfter = 6000, .cutAt = {}});
    std::string url = "rfc2217://127.0.0.1:" + std::to_string(relay.Port());
    Map(url);
    ProgramRun run = Run({"firmware", "COM3", Elm(16384), "--yes"});
    EXPECT_TRUE(relay.Cut());
    // The exit status is 6, a failed download; the message is searched for rather than matched
    // whole.
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_NE(run.err.find("quilanctl: COM3: " + url + ": connection lost: the download failed"),
              std::string::npos)
        << run.err;
    // The cut download must leave the card's version unchanged.
    EXPECT_NE(card.Version(), kNewVersion);
}

TEST_F(NetworkPortTest, ServerRestartBetweenOperations) {
    tasim::Adapter& card = Card();
    CSer2net& server = Server(true);
    Map(server.Url());
    ProgramRun first = Run({"profiles", "get", "COM3"});
    ASSERT_EQ(first.status, 0) << first.err;
    // Stopping the server makes the line refuse connections, as a missing card would.
    server.Stop();
    ProgramRun down = Run({"profiles", "get", "COM3"});
    EXPECT_EQ(down.status, 3);
    EXPECT_EQ(down.err, "quilanctl: COM3: " + server.Url() + ": connection refused\n");
    // Restarting the same object reuses its port, so the mapped URL stays valid.
    ASSERT_TRUE(server.Start());
    ProgramRun again = Run({"profiles", "get", "COM3"});
    ASSERT_EQ(again.status, 0) << again.err;
    // After the restart the output must be the same as before, and the card stays at 3.10.05
    // because only reads were made.
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(card.Version(), "3.10.05");
}

TEST_F(NetworkPortTest, LatencyOf200MsEachWayKeepsEveryOperationWorking) {
    // The design's pause after opening (1500 ms) must still outlast the round trip of 400 ms
    // on a loaded machine: the scale stays at one half here.
    m_program = std::make_unique<CProgram>(QUILANCTL_PROGRAM, m_root, "0.5");
    Card();
    // Each chunk is held 200 ms in each direction, so a round trip takes about 400 ms.
    CRelay relay(Server(true).Port(),
                 {.delay = std::chrono::milliseconds(200), .cutAfter = 0, .cutAt = {}});
    Map("rfc2217://127.0.0.1:" + std::to_string(relay.Port()));
    ProgramRun list = Run({"list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("COM3   Quilan ISDN T/A  3.10.05"), std::string::npos) << list.out;
    ExpectProfileRoundTrip();
}

TEST_F(NetworkPortTest, ANetworkLineInUseIsBusy) {
    Card();
    CSer2net& server = Server(true);
    Map(server.Url());
    // A second entry naming the same server is the same line.
    ASSERT_EQ(Run({"ports", "COM4=" + server.Url()}).status, 0);
    // serial::Port in this process reads its port map from this root, just as quilanctl does.
    setenv("QUILAN_ROOT", m_root.c_str(), 1);
    serial::Port held;
    // Holding COM4 holds the same network line that COM3 names.
    ASSERT_TRUE(held.Open("COM4"));
    ProgramRun run = Run({"profiles", "get", "COM3"});
    EXPECT_EQ(run.status, 3);
    // While COM4 is held, COM3 reports "in use" with exit status 3; once COM4 is closed, COM3
    // opens again.
    EXPECT_EQ(run.err, "quilanctl: COM3: " + server.Url() + ": in use\n");
    held.Close();
    EXPECT_EQ(Run({"profiles", "get", "COM3"}).status, 0);
}

// ser2net takes a moment to close a connection; the next opening at once still gets the line.
TEST_F(NetworkPortTest, ReopeningAtOnceFindsTheLineFree) {
    Card();
    Map(Server(true).Url());
    setenv("QUILAN_ROOT", m_root.c_str(), 1);
    // Twenty quick open, command and close cycles; a line still held by ser2net from the previous
    // round would fail its Open.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        serial::Port port;
        ASSERT_TRUE(port.Open("COM3"));
        ASSERT_TRUE(port.Configure(serial::LineSettings{}));
        // Events are enabled before the write, so that the reply arrives as Received events.
        port.SetEventMask(true);
        ASSERT_EQ(port.Write("AT\r", 3, 1000), serial::WriteResult::Done);
        std::string got;
        while (got.find("OK\r\n") == std::string::npos) {
            // Any event other than Received ends the round, showing what had been read so far.
            ASSERT_EQ(port.WaitForEvent(), serial::Event::Received) << got;
            char bytes[80];
            int count = port.Read(bytes, sizeof bytes);
            ASSERT_GE(count, 0);
            got.append(bytes, static_cast<std::size_t>(count));
        }
        // Events are turned off before Close, reversing the order in which they were set up.
        port.SetEventMask(false);
        port.Close();
    }
}

}  // namespace
