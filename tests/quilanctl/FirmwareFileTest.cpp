// quilanctl's firmware command with ELM files it cannot read: names of no readable regular file
// exit 1 before the card is touched, and a file that gives out during the download is no
// success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/quilanctl/Program.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempRoot.h"
#include "tools/mkelm/ElmFile.h"
#include "tools/tasim/Adapter.h"

namespace fs = std::filesystem;

namespace {

// Runs quilanctl's firmware command against one emulated card on COM3, with ELM names that are
// missing, are not regular files or cannot be read, and with a file cut short during the download.
// FirmwareFileTest holds one card at a time in m_card. Elm writes a 3.11.02 NEW.ELM of a chosen
// size into the root. Downloading looks for AT$Z among the recorded commands, which tells whether
// a download was begun.
constexpr char kOldVersion[] = "3.10.05";
// This is the first error line both when a name is refused and when the file gives out during the
// download.
constexpr char kOpenFailed[] =
    "quilanctl: ERR0013 : Error occured opening the specified ELM file.\n";

bool Downloading(const tasim::Adapter& card) {
    std::vector<std::string> commands = card.Commands();
    // The match is exact, carriage return included, so a longer command that only starts with AT$Z
    // does not count.
    return std::find(commands.begin(), commands.end(), "AT$Z\r") != commands.end();
}

class FirmwareFileTest : public ::testing::Test {
  protected:
    void SetUp() override { m_program = std::make_unique<CProgram>(QUILANCTL_PROGRAM, m_root); }
    void TearDown() override { m_card.reset(); }
    // Replaces any earlier card. The default config keeps the card on 3.10.05, the version the
    // tests check stays in place.
    tasim::Adapter& Card(tasim::Config config = {}) {
        m_card = std::make_unique<tasim::Adapter>(std::move(config));
        EXPECT_TRUE(m_card->Start(m_root, "COM3"));
        return *m_card;
    }
    std::string Elm(std::size_t size) {
        mkelm::ElmLayout layout;
        layout.version = "3.11.02";
        layout.isdn = "ISDN(NI-1,5ESS,S/T)";
        layout.size = size;
        fs::path path = m_root / "NEW.ELM";
        std::ofstream(path, std::ios::binary) << mkelm::BuildElm(layout);
        return path.string();
    }

    const testsupport::TempRoot m_tempRoot{"quilanctl-elm",
                                           {.bSetEnvironment = false, .bPortsFolder = true}};
    fs::path m_root = m_tempRoot.Path();
    std::unique_ptr<CProgram> m_program;
    std::unique_ptr<tasim::Adapter> m_card;
};

struct NameCase {
    const char* name;
    // A plain function pointer, which captureless lambdas convert to; it is given the test's root.
    std::string (*make)(const fs::path& root);
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class UnreadableName : public FirmwareFileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(UnreadableName, ExitsOneBeforeTheDownloadStarts) {
    tasim::Adapter& card = Card();
    std::string name = GetParam().make(m_root);
    ProgramRun run = m_program->Run({"firmware", "COM3", name, "--yes"});
    EXPECT_EQ(run.status, 1) << run.err;
    // Two lines: the ERR0013 text, then the line that names the file.
    EXPECT_EQ(run.err, kOpenFailed + ("quilanctl: " + name + ": the ELM file cannot be read\n"));
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(Downloading(card));
    EXPECT_EQ(card.Version(), kOldVersion);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnreadableName,
    ::testing::Values(
        NameCase{"missing", [](const fs::path& root) { return (root / "MISSING.ELM").string(); }},
        NameCase{"directory",
                 [](const fs::path& root) {
                     fs::create_directories(root / "FOLDER.ELM");
                     return (root / "FOLDER.ELM").string();
                 }},
        NameCase{"fifo",
                 [](const fs::path& root) {
                     std::string fifo = (root / "FIFO.ELM").string();
                     // Nothing writes to the FIFO, so opening it to read would block; the run must
                     // end with status 1 all the same.
                     EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                     return fifo;
                 }},
        NameCase{"device", [](const fs::path&) { return std::string("/dev/zero"); }},
        // A regular file whose first read fails.
        NameCase{"read_error", [](const fs::path&) { return std::string("/proc/self/mem"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is cut short while it is sent: the card is told with the abort block, keeps its
// firmware, and the command fails.
TEST_F(FirmwareFileTest, FileCutShortDuringTheDownloadIsNoSuccess) {
    tasim::Config config;
    config.faults.pace = true;
    tasim::Adapter& card = Card(config);
    std::string elm = Elm(40000);
    // Pace slows the card, so 40000 bytes take long enough for the file to be cut short while it
    // is still being sent.
    ProgramRun run = m_program->Run({"firmware", "COM3", elm, "--yes"}, "", [&](pid_t) {
        testsupport::Eventually([&card] { return card.Received().size() >= 2000; },
                                std::chrono::seconds(60));
        // The file is emptied once 2000 bytes have reached the card, so the next read from it
        // finds nothing.
        fs::resize_file(elm, 0);
    });
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_NE(run.err.find(kOpenFailed), std::string::npos) << run.err;
    EXPECT_NE(
        run.err.find("quilanctl: COM3: the download failed: the ELM file could not be read\n"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(card.Version(), kOldVersion);
    // The abort block leaves the card out of its loader and still on the old firmware.
    EXPECT_FALSE(card.InLoader());
}

}  // namespace

namespace {

// A download long enough for the estimate shows the transfer's title and the time left while
// the blocks flow, before "Transfer Complete".
TEST_F(FirmwareFileTest, ProgressShowsTheTitleAndTheTimeLeftWhileSending) {
    tasim::Config config;
    // Paced, so that the 40000-byte transfer lasts long enough for the title and an estimate to be
    // printed.
    config.faults.pace = true;
    tasim::Adapter& card = Card(config);
    ProgramRun run = m_program->Run({"firmware", "COM3", Elm(40000), "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(card.Version(), "3.11.02");
    std::size_t title = run.err.find(
        "\nPlease Wait .....\nTransferring NEW.ELM to the Quilan "
        "ISDN T/A\n");
    // The search starts at the title, so only an estimate printed after it counts.
    std::size_t estimate = run.err.find("%  Est. time remaining: ", title);
    std::size_t complete = run.err.find("\nTransfer Complete. Please Wait .....\n");
    ASSERT_NE(title, std::string::npos) << run.err;
    // An estimate that is not found is npos, larger than any position, so a missing estimate also
    // fails here.
    EXPECT_LT(estimate, complete) << run.err;
    EXPECT_NE(complete, std::string::npos) << run.err;
}

}  // namespace
