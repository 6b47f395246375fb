// quilanctl's firmware download on several cards at once, as a script runs it: its own process
// against emulated cards on real pseudo-terminals in a system root of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "ornaload/XmodemBlock.h"
#include "quilanctl/ProfileJson.h"
#include "tests/quilanctl/Program.h"
#include "tests/quilanctl/SampleProfiles.h"
#include "tools/mkelm/ElmFile.h"
#include "tools/tasim/Adapter.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Runs quilanctl's firmware command as its own process against emulated cards, each started on a
// port in a fresh temporary root. It checks exit codes, text and JSON output, card versions, and
// the profiles on the cards and in files the program keeps. SetUp creates the root and the
// program. Card() starts an adapter, gives it profiles of its own and clears its recording, so
// later command checks see only what the program sent. Elm() writes a generated firmware file, and
// Kept() lists the profile files left in the program's temporary folder. kInterrupted is 128 plus
// SIGINT's number, the status expected after an interrupt.
constexpr int kInterrupted = 130;
constexpr char kOldVersion[] = "3.10.05";
constexpr char kNewVersion[] = "3.11.02";

// The card every test gets unless it passes another: North America at kOldVersion, so a download
// of kNewVersion shows as a change of Version().
tasim::Config CardConfig() {
    tasim::Config config;
    config.region = tasim::Region::NorthAmerica;
    config.version = kOldVersion;
    return config;
}

// The default card with the pace fault set; the interrupt test uses it together with a 100000-byte
// file so that the downloads are still running when it signals.
tasim::Config Paced() {
    tasim::Config config = CardConfig();
    config.faults.pace = true;
    return config;
}

// The data of the block that tells the loader the user cancelled.
std::string AbortData() {
    // The block is value-initialized and then filled, and only the kDataSize bytes from
    // kDataOffset are returned. A card's received bytes can then be searched for the payload
    // whatever precedes it in the block.
    ornaload::xmodem::Block block{};
    ornaload::xmodem::FillAbortData(block);
    return std::string(reinterpret_cast<const char*>(block.data()) + ornaload::xmodem::kDataOffset,
                       ornaload::xmodem::kDataSize);
}

// A parse error is recorded as a non-fatal failure naming the file, and the zero-initialized
// profiles are still returned.
_CARDPROFILES Parsed(const fs::path& file) {
    _CARDPROFILES profiles{};
    EXPECT_EQ(quilanctl::ProfilesFromJson(CProgram::Read(file), profiles), std::nullopt) << file;
    return profiles;
}

class FirmwareFleetTest : public ::testing::Test {
  protected:
    // mkdtemp replaces the trailing XXXXXX in place and returns null on failure, which ends SetUp
    // before anything else is made. The ports folder exists before CProgram is built over the same
    // root.
    void SetUp() override {
        char pattern[] = "/tmp/quilanctl-download-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "ports");
        m_program = std::make_unique<CProgram>(QUILANCTL_PROGRAM, m_root);
    }
    void TearDown() override {
        // The adapters are destroyed first, while the root they were started in still exists, and
        // only then is the root removed.
        m_cards.clear();
        fs::remove_all(m_root);
    }

    tasim::Adapter& Card(const std::string& com, tasim::Config config = CardConfig()) {
        auto card = std::make_unique<tasim::Adapter>(std::move(config));
        EXPECT_TRUE(card->Start(m_root, com));
        _CARDPROFILES own = SampleProfiles(true);
        // Gives each card distinct profiles: m_cards.size() is read before this card is inserted,
        // so COM1 gets '1', the next card '2' and the third '3' as the first character of profile
        // 0's Number1. SameBytes comparisons can then tell the cards apart.
        own.Profiles[0].Primary.Number1[0] = static_cast<char>('1' + m_cards.size());
        card->SetCardProfiles(own);
        // Cleared after the set-up writes, so Commands() and Received() later hold only what the
        // program sent.
        card->ClearRecording();
        // Assigning into the map replaces any adapter already started on that port. The returned
        // reference stays valid as long as the map entry does.
        return *(m_cards[com] = std::move(card));
    }
    ProgramRun Run(const std::vector<std::string>& arguments,
                   const std::function<void(pid_t)>& during = {}) {
        return m_program->Run(arguments, "", during);
    }
    std::string Elm(const std::string& version, std::size_t size = 4096,
                    mkelm::Break spoil = mkelm::Break::None) {
        mkelm::ElmLayout layout;
        layout.version = version;
        layout.isdn = "ISDN(NI-1,5ESS,S/T)";
        layout.size = size;
        layout.breakWith = spoil;
        // Named after the version, for example "V3.11.02.ELM", so the first test's second file,
        // "V3.12.01.ELM", sits beside the first rather than overwriting it.
        fs::path path = m_root / ("V" + version + ".ELM");
        std::ofstream(path, std::ios::binary) << mkelm::BuildElm(layout);
        return path.string();
    }
    // The profile files left in the program's temporary folder.
    std::vector<fs::path> Kept() const {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_program->Temporary())) {
            if (entry.path().filename().string().starts_with("quilanctl-")) {
                files.push_back(entry.path());
            }
        }
        // Sorted, so comparisons with expected vectors do not depend on directory iteration order.
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path m_root;
    std::unique_ptr<CProgram> m_program;
    std::map<std::string, std::unique_ptr<tasim::Adapter>> m_cards;
};

TEST_F(FirmwareFleetTest, SeveralPortsAndAllDownloadToEachCardNamed) {
    tasim::Adapter& first = Card("COM1");
    tasim::Adapter& second = Card("COM2");
    tasim::Adapter& third = Card("COM3");
    // COM2 is left out of the list, so its version must stay at kOldVersion.
    ProgramRun run = Run({"firmware", "COM1,COM3", Elm(kNewVersion), "--yes"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "COM1: firmware 3.11.02 (North America) downloaded\n"
              "COM3: firmware 3.11.02 (North America) downloaded\n");
    EXPECT_EQ(first.Version(), kNewVersion);
    EXPECT_EQ(second.Version(), kOldVersion);
    EXPECT_EQ(third.Version(), kNewVersion);
    // Standard error is no terminal: plain lines of each card's progress, and its end.
    EXPECT_NE(run.err.find("COM1:  done: firmware 3.11.02 (North America) downloaded\n"),
              std::string::npos)
        << run.err;

    // Captured after the first run, from every card including COM2, to compare with what
    // --keep-profiles writes back.
    std::map<std::string, _CARDPROFILES> before;
    for (const auto& [port, card] : m_cards) {
        before[port] = card->CardProfiles();
    }
    // "all" reaches all three cards, COM2 included, and moves every one of them to 3.12.01.
    run = Run({"firmware", "all", Elm("3.12.01"), "--yes", "--keep-profiles"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& [port, card] : m_cards) {
        SCOPED_TRACE(port);
        EXPECT_EQ(card->Version(), "3.12.01");
        EXPECT_FALSE(card->InLoader());
        EXPECT_TRUE(SameBytes(card->CardProfiles(), before[port]));
        EXPECT_NE(
            run.out.find(port + ": firmware 3.12.01 (North America) downloaded; its profiles were "
                                "written back\n"),
            std::string::npos)
            << run.out;
    }
    // After every card succeeded, no profile file remains in the temporary folder.
    EXPECT_EQ(Kept(), std::vector<fs::path>{});
}

TEST_F(FirmwareFleetTest, OneCardFailingNeverStopsTheOthersAndEachEndIsInTheJson) {
    Card("COM1");
    tasim::Config cancelling = CardConfig();
    cancelling.faults.cancelAtBlock = 3;
    // Only COM2 cancels, at block 3. Its profiles are read before the run so they can be compared
    // with the file kept for it.
    tasim::Adapter& failing = Card("COM2", cancelling);
    const _CARDPROFILES failingProfiles = failing.CardProfiles();
    Card("COM3");
    // COM4 has no adapter, so it is expected as "no such port" with exit 3 while the other three
    // still run.
    ProgramRun run = Run({"firmware", "COM1,COM2,COM3,COM4", Elm(kNewVersion), "--yes",
                          "--keep-profiles", "--json"});
    // The highest of the cards' exit codes: the failed download's.
    EXPECT_EQ(run.status, 6) << run.err;
    // The objects come in the order the ports were named, which the row table below follows.
    Json results = Json::parse(run.out);
    ASSERT_EQ(results.size(), 4u) << run.out;
    struct Row {
        const char* port;
        bool ok;
        int exit;
        const char* message;
    };
    const Row rows[] = {
        {"COM1", true, 0,
         "firmware 3.11.02 (North America) downloaded; its profiles were written back"},
        {"COM2", false, 6, "the download failed: the card cancelled it"},
        {"COM3", true, 0,
         "firmware 3.11.02 (North America) downloaded; its profiles were written back"},
        {"COM4", false, 3, "no such port"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].port);
        EXPECT_EQ(results[i]["Port"], rows[i].port);
        EXPECT_EQ(results[i]["Ok"], rows[i].ok);
        EXPECT_EQ(results[i]["Exit"], rows[i].exit);
        EXPECT_EQ(results[i]["Message"], rows[i].message);
        // KeptProfiles appears only on the failed card's object.
        EXPECT_EQ(results[i].contains("KeptProfiles"), i == 1);
    }
    EXPECT_EQ(m_cards["COM1"]->Version(), kNewVersion);
    EXPECT_EQ(failing.Version(), kOldVersion);
    EXPECT_EQ(m_cards["COM3"]->Version(), kNewVersion);
    // The failed card's profiles stay in the file its object names, and only there.
    fs::path kept = results[1]["KeptProfiles"].get<std::string>();
    // A one-element list: nothing is kept for the two cards that succeeded.
    EXPECT_EQ(Kept(), std::vector<fs::path>{kept});
    EXPECT_TRUE(SameBytes(Parsed(kept), failingProfiles));
}

TEST_F(FirmwareFleetTest, InterruptAbortsEveryDownloadAndNamesTheSavedProfiles) {
    std::vector<tasim::Adapter*> cards = {&Card("COM1", Paced()), &Card("COM2", Paced()),
                                          &Card("COM3", Paced())};
    std::vector<_CARDPROFILES> before;
    for (tasim::Adapter* card : cards) {
        before.push_back(card->CardProfiles());
    }
    // Long enough at the line rate that no card is done before the last has begun.
    std::string elm = Elm(kNewVersion, 100000);
    ProgramRun run =
        Run({"firmware", "COM1,COM2,COM3", elm, "--yes", "--keep-profiles"}, [&](pid_t pid) {
            // Once every card is taking blocks, as a user presses Ctrl-C.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            // True once every card has received at least 4096 bytes, so none is still waiting to
            // start when the signal goes out.
            auto sending = [&] {
                for (tasim::Adapter* card : cards) {
                    if (card->Received().size() < 4096) {
                        return false;
                    }
                }
                return true;
            };
            // Polls every 5 ms. If the 120-second deadline passes, the signal is sent anyway and
            // the expectations below report what happened.
            while (!sending() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            kill(pid, SIGINT);
        });
    EXPECT_EQ(run.status, kInterrupted) << run.err;
    std::vector<fs::path> named;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        std::string port = "COM" + std::to_string(i + 1);
        SCOPED_TRACE(port);
        // Each card must have received the abort block's data, found with AbortData().
        EXPECT_NE(cards[i]->Received().find(AbortData()), std::string::npos);
        EXPECT_EQ(cards[i]->Version(), kOldVersion);
        EXPECT_FALSE(cards[i]->InLoader());
        EXPECT_TRUE(SameBytes(cards[i]->CardProfiles(), before[i]));
        EXPECT_NE(run.err.find("quilanctl: " + port + ": the download failed: it was cancelled"),
                  std::string::npos)
            << run.err;
        std::smatch match;
        // The captured path is the run of non-space characters up to the line's end. Each one is
        // parsed and compared with that card's profiles from before the run.
        std::regex kept(port + ": the profiles read before the download are kept in (\\S+)\n");
        ASSERT_TRUE(std::regex_search(run.err, match, kept)) << run.err;
        named.emplace_back(match[1].str());
        EXPECT_TRUE(SameBytes(Parsed(named.back()), before[i]));
    }
    // Sorted like Kept(), so the two lists are equal only when exactly the named files remain.
    std::sort(named.begin(), named.end());
    EXPECT_EQ(Kept(), named);
    // Every port was released: the next command opens each.
    run = Run({"firmware", "--check", "COM1,COM2,COM3", elm});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(FirmwareFleetTest, SeveralCardsNeedYesAndAGoodFileBeforeAnyCardIsReached) {
    tasim::Adapter& first = Card("COM1");
    tasim::Adapter& second = Card("COM2");
    // Two ports without --yes are a usage error, exit 2.
    ProgramRun run = Run({"firmware", "COM1,COM2", Elm(kNewVersion)});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("several cards are downloaded only with --yes"), std::string::npos)
        << run.err;
    // The same layout with a broken checksum. It is run with --yes so that the refusal comes from
    // the file: exit 5 and exactly one line on standard error.
    std::string broken = Elm(kNewVersion, 4096, mkelm::Break::Checksum);
    run = Run({"firmware", "COM1,COM2", broken, "--yes"});
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_EQ(run.err, "quilanctl: " + broken + ": not a valid ELM file\n");
    // Both recordings were cleared when the cards were made, so empty Commands() means neither run
    // sent anything to either card.
    EXPECT_TRUE(first.Commands().empty());
    EXPECT_TRUE(second.Commands().empty());
}

// Ctrl-C while the one card's question waits for its answer on standard input (a pipe that
// stays open): the answer is No and the card is never put into its loader.
TEST_F(FirmwareFleetTest, InterruptWhileAskedAnswersNo) {
    // Forks and execs by hand instead of Run, so that standard input is a pipe the test holds open
    // and standard error goes to a file it can poll.
    tasim::Adapter& card = Card("COM3");
    std::vector<std::string> strings = {QUILANCTL_PROGRAM, "firmware", "COM3", Elm(kNewVersion)};
    std::vector<std::string> environment = m_program->Environment();
    std::vector<char*> argv = CProgram::Pointers(strings);
    std::vector<char*> envp = CProgram::Pointers(environment);
    fs::path err = m_root / "stderr";
    int input[2];
    // O_CLOEXEC keeps the original descriptors out of the program. dup2 makes copies on 0 and 2
    // without that flag, so only those survive execve.
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        dup2(errFd, 2);
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve fails; _exit skips the forked copy's exit handlers.
        _exit(127);
    }
    // The parent keeps only the pipe's write end, so the program never reads end of input while it
    // waits.
    close(input[0]);
    close(errFd);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls the error file every 5 ms for the "[y/N]" prompt, for up to 60 seconds.
    while (CProgram::Read(err).find("[y/N]") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    // Closed only after the child has exited, so the No comes from the interrupt and not from end
    // of input.
    close(input[1]);
    ASSERT_TRUE(WIFEXITED(status)) << CProgram::Read(err);
    EXPECT_EQ(WEXITSTATUS(status), 5) << CProgram::Read(err);
    EXPECT_NE(CProgram::Read(err).find(": the download was not confirmed\n"), std::string::npos)
        << CProgram::Read(err);
    std::vector<std::string> commands = card.Commands();
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "AT$Z\r"), commands.end());
    EXPECT_EQ(card.Version(), kOldVersion);
}

}  // namespace
