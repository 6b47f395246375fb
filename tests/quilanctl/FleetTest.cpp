// quilanctl on several cards at once, as a script runs it: its own process against emulated
// cards on real pseudo-terminals in a system root of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "quilanctl/ProfileJson.h"
#include "tests/quilanctl/Program.h"
#include "tests/quilanctl/SampleProfiles.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempRoot.h"
#include "tools/mkelm/ElmFile.h"
#include "tools/tasim/Adapter.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Runs quilanctl's profiles set and firmware --check as its own process against several emulated
// cards in a temporary root. It checks per-port text and JSON results, exit codes, and which cards
// received commands that write. SetUp writes the sample profiles to office.json. Card() starts an
// adapter that by default holds OtherProfiles, which differ from that file in two fields, and
// clears its recording so Written() and Received() see only the program's commands. A named port
// with no adapter is reported as "no such port" with exit 3, and the overall status is the highest
// exit code of any card.
constexpr int kInterrupted = 130;

tasim::Config CardConfig(tasim::Region region = tasim::Region::NorthAmerica,
                         std::string version = "3.10.05") {
    tasim::Config config;
    config.region = region;
    config.version = std::move(version);
    return config;
}

// A command that changes the stored profiles or resets the card.
bool Written(const tasim::Adapter& card) {
    // Matches by prefix, so any command beginning with one of these counts. A card that was only
    // read gives false.
    for (const std::string& command : card.Commands()) {
        if (command.starts_with("AT!") || command.starts_with("AT&W") ||
            command.starts_with("AT%P") || command.starts_with("AT&Y") ||
            command.starts_with("ATZ")) {
            return true;
        }
    }
    return false;
}

// Exact match on the whole command, including its trailing "\r".
bool Received(const tasim::Adapter& card, const std::string& command) {
    std::vector<std::string> commands = card.Commands();
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// The sample with two fields of its own, so that writing the sample shows.
_CARDPROFILES OtherProfiles() {
    // Against the file's sample, DefaultProfile is 0 instead of 2, and profile 1's Number1 begins
    // with '9': "9550101" against "5550101", as the check test expects.
    _CARDPROFILES other = SampleProfiles(true);
    other.DefaultProfile = 0;
    other.Profiles[1].Primary.Number1[0] = '9';
    return other;
}

class FleetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_program = std::make_unique<CProgram>(QUILANCTL_PROGRAM, m_root);
        m_file = (m_root / "office.json").string();
        // The file holds the sample profiles as JSON indented by four spaces; every set and check
        // run compares cards against it.
        std::ofstream(m_file) << quilanctl::ProfilesToJson(SampleProfiles(true)).dump(4);
    }
    void TearDown() override { m_cards.clear(); }

    tasim::Adapter& Card(const std::string& com, tasim::Config config = CardConfig(),
                         const _CARDPROFILES& profiles = OtherProfiles()) {
        auto card = std::make_unique<tasim::Adapter>(std::move(config));
        EXPECT_TRUE(card->Start(m_root, com));
        // The profiles are set before ClearRecording, so these set-up writes never count in
        // Written().
        card->SetCardProfiles(profiles);
        card->ClearRecording();
        return *(m_cards[com] = std::move(card));
    }
    ProgramRun Run(const std::vector<std::string>& arguments,
                   const std::function<void(pid_t)>& during = {}) {
        return m_program->Run(arguments, "", during);
    }
    std::string Elm(const std::string& version, const std::string& isdn,
                    mkelm::Break spoil = mkelm::Break::None) {
        mkelm::ElmLayout layout;
        layout.version = version;
        layout.isdn = isdn;
        layout.breakWith = spoil;
        // Always NEW.ELM, so each call overwrites the file the previous call wrote.
        fs::path path = m_root / "NEW.ELM";
        std::ofstream(path, std::ios::binary) << mkelm::BuildElm(layout);
        return path.string();
    }

    // m_root's initializer reads m_tempRoot. That works because members are initialized in
    // declaration order and m_tempRoot is declared first.
    const testsupport::TempRoot m_tempRoot{"quilanctl-fleet",
                                           {.bSetEnvironment = false, .bPortsFolder = true}};
    fs::path m_root = m_tempRoot.Path();
    std::unique_ptr<CProgram> m_program;
    std::string m_file;
    std::map<std::string, std::unique_ptr<tasim::Adapter>> m_cards;
};

TEST_F(FleetTest, SetOnSeveralPortsAndAllWritesOnlyTheCardsThatDiffer) {
    // COM2 already holds the file's profiles; COM5 and COM7 hold OtherProfiles.
    tasim::Adapter& same = Card("COM2", CardConfig(), SampleProfiles(true));
    tasim::Adapter& other = Card("COM5");
    tasim::Adapter& later = Card("COM7");

    // Lowercase "com2" is accepted and reported as COM2. COM7 is not named, so it must see no
    // command at all.
    ProgramRun run = Run({"profiles", "set", "com2,COM5", m_file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "COM2: the card already holds the profiles of " + m_file +
                           "; nothing was written\n"
                           "COM5: the profiles of " +
                           m_file + " were written\n");
    EXPECT_FALSE(Written(same)) << "a card that holds the file's profiles is neither written "
                                   "nor reset";
    EXPECT_TRUE(SameBytes(other.CardProfiles(), SampleProfiles(true)));
    EXPECT_TRUE(later.Commands().empty()) << "a port not named is not touched";
    // Without a terminal, each change of a card's state is a plain line.
    EXPECT_NE(run.err.find("COM5:  writing the profiles\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("COM2:  done: the card already holds"), std::string::npos) << run.err;

    // Cleared so that the Written checks after the second run see only that run's commands.
    same.ClearRecording();
    other.ClearRecording();
    run = Run({"profiles", "set", "--json", "all", m_file});
    ASSERT_EQ(run.status, 0) << run.err;
    Json results = Json::parse(run.out);
    ASSERT_EQ(results.size(), 3u) << run.out;
    const char* ports[] = {"COM2", "COM5", "COM7"};
    // After the first run COM2 and COM5 already hold the file's profiles, so only COM7 is changed
    // by "all".
    const bool changed[] = {false, false, true};
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(ports[n]);
        EXPECT_EQ(results[n]["Port"], ports[n]);
        EXPECT_EQ(results[n]["Ok"], true);
        EXPECT_EQ(results[n]["Exit"], 0);
        EXPECT_EQ(results[n]["Changed"], changed[n]);
    }
    EXPECT_FALSE(Written(same));
    EXPECT_FALSE(Written(other));
    EXPECT_TRUE(SameBytes(later.CardProfiles(), SampleProfiles(true)));
}

TEST_F(FleetTest, CheckListsEachDifferenceAndWritesNothing) {
    tasim::Adapter& differs = Card("COM3");
    tasim::Adapter& same = Card("COM4", CardConfig(), SampleProfiles(true));

    // --check lists the differences but still exits 0, and it writes to neither card.
    ProgramRun run = Run({"profiles", "set", "--check", "COM3,COM4", m_file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "COM3: 2 fields differ from " + m_file +
                           "\n"
                           "COM3: default profile, DefaultProfile: card 0, file 2\n"
                           "COM3: profile 1, Profiles[1].Primary.Number1: card \"9550101\", "
                           "file \"5550101\"\n"
                           "COM4: the card holds the profiles of " +
                           m_file + "\n");

    run = Run({"profiles", "set", "--check", "--json", "COM3,COM4", m_file});
    ASSERT_EQ(run.status, 0) << run.err;
    Json results = Json::parse(run.out);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["Changed"], true);
    EXPECT_EQ(results[0]["Differences"],
              Json::parse(R"([{"Profile": null, "Field": "DefaultProfile", "Card": 0, "File": 2},
                              {"Profile": 1, "Field": "Profiles[1].Primary.Number1",
                               "Card": "9550101", "File": "5550101"}])"));
    EXPECT_EQ(results[1]["Changed"], false);
    EXPECT_EQ(results[1]["Differences"], Json::array());
    EXPECT_FALSE(Written(differs));
    EXPECT_FALSE(Written(same));
    EXPECT_TRUE(SameBytes(differs.CardProfiles(), OtherProfiles()));
}

TEST_F(FleetTest, AFailingCardNeverStopsTheOthers) {
    // A default Config with an error fault on "AT&V". Reading this card's profiles fails with exit
    // 4.
    tasim::Config unreadable;
    unreadable.faults.error.text = "AT&V";
    tasim::Adapter& healthy = Card("COM1");
    Card("COM2", unreadable);
    // An International card holding SampleProfiles(false). It is refused with exit 5 and never
    // written.
    tasim::Adapter& international =
        Card("COM4", CardConfig(tasim::Region::International), SampleProfiles(false));
    tasim::Adapter& lastHealthy = Card("COM6");

    ProgramRun run = Run({"profiles", "set", "--json", "COM1,COM2,COM3,COM4,COM6", m_file});
    // The highest of the cards' exit codes: 5 for the refused region.
    EXPECT_EQ(run.status, 5) << run.err;
    Json results = Json::parse(run.out);
    ASSERT_EQ(results.size(), 5u) << run.out;
    // In port order: COM1 succeeds, COM2 fails its read (4), COM3 has no adapter (3), COM4's
    // region is refused (5), COM6 succeeds.
    const int exits[] = {0, 4, 3, 5, 0};
    for (std::size_t n = 0; n < 5; ++n) {
        SCOPED_TRACE(results[n].dump());
        EXPECT_EQ(results[n]["Exit"], exits[n]);
        EXPECT_EQ(results[n]["Ok"], exits[n] == 0);
        EXPECT_FALSE(results[n]["Message"].get<std::string>().empty());
    }
    EXPECT_EQ(results[2]["Message"], "no such port");
    EXPECT_TRUE(SameBytes(healthy.CardProfiles(), SampleProfiles(true)));
    EXPECT_TRUE(SameBytes(lastHealthy.CardProfiles(), SampleProfiles(true)));
    EXPECT_FALSE(Written(international));

    // As text: the failures on standard error, one line each.
    run = Run({"profiles", "set", "COM2,COM3,COM1", m_file});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("quilanctl: COM2: reading the profiles from the card failed\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("quilanctl: COM3: no such port\n"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("COM1: the card already holds"), std::string::npos) << run.out;
}

TEST_F(FleetTest, PortListsThatAreNotAreUsageErrors) {
    // Each list is a usage error, exit 2: a repeated port, an empty element at the end or the
    // start, COM11, and a semicolon as separator.
    for (const char* ports : {"COM1,COM1", "COM1,", "COM11", ",COM2", "COM1;COM2"}) {
        SCOPED_TRACE(ports);
        ProgramRun run = Run({"profiles", "set", ports, m_file});
        EXPECT_EQ(run.status, 2);
    }
    // "all" is accepted but finds no card in this test, so the status is 3 rather than 2.
    ProgramRun run = Run({"profiles", "set", "all", m_file});
    EXPECT_EQ(run.status, 3) << "no card at all";
}

TEST_F(FleetTest, FirmwareCheckComparesEachCardWithTheFileAndSendsNoLoaderCommand) {
    tasim::Adapter& older = Card("COM1");
    // The same version as the file, so "Differs" is false for COM2.
    tasim::Adapter& same = Card("COM2", CardConfig(tasim::Region::NorthAmerica, "3.11.02"));
    tasim::Adapter& other =
        Card("COM3", CardConfig(tasim::Region::International, "3.11.02"), SampleProfiles(false));
    std::string elm = Elm("3.11.02", "ISDN(NI-1,5ESS,S/T)");

    ProgramRun run = Run({"firmware", "--check", "--json", "all", elm});
    ASSERT_EQ(run.status, 0) << run.err;
    Json results = Json::parse(run.out);
    ASSERT_EQ(results.size(), 3u) << run.out;
    EXPECT_EQ(results[0], Json::parse(R"({"Port": "COM1", "Ok": true, "Exit": 0,
        "Message": "card 3.10.05 (North America), file 3.11.02 (North America): they differ",
        "CardVersion": "3.10.05", "CardRegion": "North America", "FileVersion": "3.11.02",
        "FileRegion": "North America", "Differs": true})"));
    EXPECT_EQ(results[1]["Differs"], false);
    EXPECT_EQ(results[2]["Differs"], true);
    EXPECT_EQ(results[2]["CardRegion"], "International");

    run = Run({"firmware", "--check", "COM2", elm});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "COM2: card 3.11.02 (North America), file 3.11.02 (North America): the "
              "same firmware\n");
    for (tasim::Adapter* card : {&older, &same, &other}) {
        EXPECT_FALSE(Received(*card, "AT$Z\r"));
        EXPECT_FALSE(Written(*card));
        EXPECT_FALSE(card->InLoader());
    }

    older.ClearRecording();
    // The checksum-broken file is refused with exit 5. The recording was cleared first, so any
    // command sent to the card would show.
    run =
        Run({"firmware", "--check", "COM1", Elm("3.11.02", "ISDN(NI-1)", mkelm::Break::Checksum)});
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.err.find("not a valid ELM file"), std::string::npos) << run.err;
    EXPECT_TRUE(older.Commands().empty()) << "a bad file is refused before any card is reached";
}

TEST_F(FleetTest, InterruptDuringAMultiCardSetCancelsEveryCardAndReleasesThePorts) {
    tasim::Config paced;
    paced.faults.pace = true;
    std::vector<tasim::Adapter*> cards = {&Card("COM1", paced), &Card("COM2", paced),
                                          &Card("COM3", paced)};
    ProgramRun run = Run({"profiles", "set", "COM1,COM2,COM3", m_file}, [&](pid_t pid) {
        // Once every card is being spoken to, as a user presses Ctrl-C.
        testsupport::Eventually(
            [&] {
                // Waits, for up to 20 seconds, until every card has received "ATI8\r", before
                // sending SIGINT.
                return std::all_of(cards.begin(), cards.end(),
                                   [](tasim::Adapter* card) { return Received(*card, "ATI8\r"); });
            },
            std::chrono::seconds(20));
        kill(pid, SIGINT);
    });
    EXPECT_EQ(run.status, kInterrupted) << run.err;
    for (const char* port : {"COM1", "COM2", "COM3"}) {
        EXPECT_NE(run.err.find(std::string("quilanctl: ") + port + ": cancelled"),
                  std::string::npos)
            << run.err;
    }
    // Each card holds its profiles whole: the old ones, or the file's.
    for (tasim::Adapter* card : cards) {
        _CARDPROFILES now = card->CardProfiles();
        // A mix of old and new fields on any card fails this expectation.
        EXPECT_TRUE(SameBytes(now, OtherProfiles()) || SameBytes(now, SampleProfiles(true)));
    }
    // Every port was released: the next command opens each.
    run = Run({"profiles", "set", "--check", "COM1,COM2,COM3", m_file});
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
