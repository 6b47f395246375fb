// quilanctl as a script runs it: its own process, against emulated cards on real
// pseudo-terminals in a system root of its own.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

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

// Drives the quilanctl executable through CProgram in a temporary root of its own, with
// tasim::Adapter cards started on named COM ports under that same root, and checks each run's exit
// status, standard output and standard error. QuilanctlTest owns the root, the program runner and
// every card it starts. A card must be started with Card before Run, so that the program finds it
// on its port. Parameterised suites reuse the fixture through tables of bad files, exit cases and
// answers. Across the cases, 2 marks a usage error, 3 a missing port or card, 4 a failed exchange
// with the card, 5 a refusal, 1 a file error and 6 a failed download.
constexpr char kOldVersion[] = "3.10.05";
constexpr char kNewVersion[] = "3.11.02";

// With no arguments this gives a North America card on kOldVersion, the card that Confirmation's
// warning text expects.
tasim::Config CardConfig(tasim::Region region = tasim::Region::NorthAmerica,
                         std::string version = kOldVersion) {
    tasim::Config config;
    config.region = region;
    config.version = std::move(version);
    return config;
}

// Whether the card received a command that changes its profiles.
bool Written(const tasim::Adapter& card) {
    // Only commands recorded since the last ClearRecording are seen, so callers clear the
    // recording after setting the card up and before the run.
    for (const std::string& command : card.Commands()) {
        if (command.starts_with("AT!") || command.starts_with("AT&W") ||
            command.starts_with("AT%P")) {
            return true;
        }
    }
    return false;
}

// Each error is one line on standard error.
void ExpectOneLine(const ProgramRun& run) {
    // This counts newline characters, so a message without a trailing newline counts zero and
    // fails as well; the stream is printed when the check fails.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// Public, so that the rows of a table can set their cards up.
class QuilanctlTest : public ::testing::Test {
  public:
    // The program is given m_root, the same root the cards are started in, which is how it finds
    // their ports.
    void SetUp() override { m_program = std::make_unique<CProgram>(QUILANCTL_PROGRAM, m_root); }
    // The cards are destroyed here, before the fixture's members, the temporary root among them,
    // are destroyed.
    void TearDown() override { m_cards.clear(); }

    tasim::Adapter& Card(const std::string& com, tasim::Config config = CardConfig()) {
        // The vector holds pointers, so the returned reference stays valid when later calls grow
        // the vector. A failed Start is only a non-fatal expectation, and the card is still
        // returned.
        m_cards.push_back(std::make_unique<tasim::Adapter>(std::move(config)));
        EXPECT_TRUE(m_cards.back()->Start(m_root, com));
        return *m_cards.back();
    }
    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& input = "",
                   const std::function<void(pid_t)>& during = {}) {
        // During is called with the child's pid while it runs; InterruptCancelsTheDownloadCleanly
        // uses it to send SIGINT part way through.
        return m_program->Run(arguments, input, during);
    }
    std::string File(const std::string& name, const std::string& bytes) {
        fs::path path = m_root / name;
        // The file is written in binary mode and replaces any file of the same name in the root.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string Elm(const std::string& version, const std::string& isdn,
                    mkelm::Break spoil = mkelm::Break::None, std::size_t size = 4096) {
        // Every call writes NEW.ELM, the name the progress title shows. The default size of 4096
        // bytes is what the "4.0 KB copied" line of the progress pattern relies on.
        mkelm::ElmLayout layout;
        layout.version = version;
        layout.isdn = isdn;
        layout.size = size;
        layout.breakWith = spoil;
        return File("NEW.ELM", mkelm::BuildElm(layout));
    }
    // The files left in the program's temporary folder, apart from its own redirections.
    std::vector<fs::path> Kept() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_program->Temporary())) {
            // Entries whose names start with a dot are skipped, so that only files the program
            // chose to keep are returned.
            if (!entry.path().filename().string().starts_with(".")) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    const testsupport::TempRoot m_tempRoot{"quilanctl-test",
                                           {.bSetEnvironment = false, .bPortsFolder = true}};
    // This is declared after m_tempRoot, and members are initialised in declaration order, so the
    // root exists when its path is copied here.
    fs::path m_root = m_tempRoot.Path();
    std::unique_ptr<CProgram> m_program;
    std::vector<std::unique_ptr<tasim::Adapter>> m_cards;
};

TEST_F(QuilanctlTest, ListShowsEachCardWithItsFirmwareAndRegion) {
    Card("COM2");
    Card("COM5", CardConfig(tasim::Region::International, kNewVersion));
    ProgramRun run = Run({"list"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The rows come out in port order, and the columns are padded to fixed widths.
    EXPECT_EQ(run.out,
              "PORT   CARD             FIRMWARE   REGION\n"
              "COM2   Quilan ISDN T/A  3.10.05    North America\n"
              "COM5   Quilan ISDN T/A  3.11.02    International\n");
    run = Run({"list", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    // In the JSON form, Major and Minor are numbers and Build stays a string, so "02" keeps its
    // leading zero.
    Json list = Json::parse(run.out);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], Json({{"Port", "COM5"},
                             {"Card", "Quilan ISDN T/A"},
                             {"Firmware", "3.11.02"},
                             {"Major", 3},
                             {"Minor", 11},
                             {"Build", "02"},
                             {"Region", "International"}}));
}

TEST_F(QuilanctlTest, ListWithoutCardsIsEmptyAndSucceeds) {
    // The port is set up and then loses its card, so list has to skip it and still succeed with an
    // empty array.
    Card("COM4", CardConfig()).Stop();  // a port whose card went away
    ProgramRun run = Run({"list", "--json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Json::parse(run.out), Json::array());
}

class ProfilesRoundTrip : public QuilanctlTest, public ::testing::WithParamInterface<bool> {};

// get, set, get again: the same file, and the card holds the same bytes as before.
TEST_P(ProfilesRoundTrip, GivesTheSameFileAndTheSameStoredProfiles) {
    // True runs the test with a North America card, false with an International one.
    bool bNorthAmerica = GetParam();
    tasim::Adapter& card = Card("COM3", CardConfig(bNorthAmerica ? tasim::Region::NorthAmerica
                                                                 : tasim::Region::International));
    card.SetCardProfiles(SampleProfiles(bNorthAmerica));
    const _CARDPROFILES before = card.CardProfiles();
    std::string file = (m_root / "profiles.json").string();
    ProgramRun got = Run({"profiles", "get", "COM3", "-o", file});
    ASSERT_EQ(got.status, 0) << got.err;
    std::string first = CProgram::Read(file);
    EXPECT_EQ(Json::parse(first)["Region"], bNorthAmerica ? "North America" : "International");

    // Other profiles in between, so that the write shows.
    _CARDPROFILES other = SampleProfiles(bNorthAmerica);
    // The default profile and one digit of a number change, so that if set wrote nothing the card
    // would not match before.
    other.DefaultProfile = 0;
    other.Profiles[1].Primary.Number1[0] = '9';
    card.SetCardProfiles(other);
    ProgramRun set = Run({"profiles", "set", "COM3", file});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.err, "");
    EXPECT_TRUE(SameBytes(card.CardProfiles(), before));

    // The port name is given in lower case, and without -o the profiles go to standard output,
    // which must match the saved file byte for byte.
    ProgramRun again = Run({"profiles", "get", "com3"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first);
}

INSTANTIATE_TEST_SUITE_P(Regions, ProfilesRoundTrip, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "NorthAmerica" : "International");
});

struct BadFile {
    const char* name;
    // The function receives its own copy of the good JSON, so each case edits a fresh document.
    std::function<std::string(Json)> make;  // from the card's own good file
    const char* fault;                      // what the line says after the file's name
};

void PrintTo(const BadFile& bad, std::ostream* out) {
    *out << bad.name;
}

class BadProfileFile : public QuilanctlTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadProfileFile, IsRefusedInOneLineAndTheCardIsNotTouched) {
    tasim::Adapter& card = Card("COM3");
    card.SetCardProfiles(SampleProfiles(true));
    const _CARDPROFILES before = card.CardProfiles();
    // The good file is made from the same sample profiles the card holds, so only the case's own
    // edit makes it bad.
    Json good = quilanctl::ProfilesToJson(SampleProfiles(true));
    std::string file = File("bad.json", GetParam().make(good));
    // Cleared after the setup, so that Written sees only what the program sent.
    card.ClearRecording();
    ProgramRun run = Run({"profiles", "set", "COM3", file});
    EXPECT_EQ(run.status, 5);
    // Rfind with a start position of 0 only matches at the beginning, so this checks that the line
    // starts with the program's prefix.
    EXPECT_EQ(run.err.rfind("quilanctl: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().fault), std::string::npos) << run.err;
    ExpectOneLine(run);
    EXPECT_FALSE(Written(card));
    EXPECT_TRUE(SameBytes(card.CardProfiles(), before));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadProfileFile,
    ::testing::Values(
        BadFile{"not_json", [](Json) { return std::string("Region: North America"); },
                "bad.json: not JSON: parse error at line 1, column 1"},
        BadFile{"missing_field",
                [](Json j) {
                    j["Profiles"][2]["Alternate"].erase("Spid2");
                    return j.dump();
                },
                "bad.json: Profiles[2].Alternate: the field \"Spid2\" is missing"},
        BadFile{"wrong_type",
                [](Json j) {
                    j["Profiles"][0]["DataOverVoice"] = "on";
                    return j.dump();
                },
                "bad.json: Profiles[0].DataOverVoice: must be true or false, not a string"},
        BadFile{"unknown_switch_type",
                [](Json j) {
                    // A name the switch type table does not hold.
                    j["Profiles"][1]["Primary"]["SwitchType"] = {{"Name", "5ESS"}};
                    return j.dump();
                },
                "bad.json: Profiles[1].Primary.SwitchType.Name: unknown switch type \"5ESS\""},
        BadFile{"unknown_protocol",
                [](Json j) {
                    // A protocol code with no known meaning.
                    j["Profiles"][1]["Protocol"]["Code"] = 95;
                    return j.dump();
                },
                "bad.json: Profiles[1].Protocol.Code: unknown protocol 95"},
        BadFile{"out_of_range",
                [](Json j) {
                    // One past the range that the error text gives, 0 to 65535, would already be
                    // refused; 70000 is well beyond it.
                    j["Profiles"][2]["InitialBillingInterval"] = 70000;
                    return j.dump();
                },
                "bad.json: Profiles[2].InitialBillingInterval: must be from 0 to 65535"},
        BadFile{"number_breaks_the_pages_rule",
                [](Json j) {
                    // The dash is outside the allowed characters, and the error carries the same
                    // ERR0007 text the configuration pages show.
                    j["Profiles"][1]["Primary"]["Number1"] = "555-0101";
                    return j.dump();
                },
                "bad.json: Profiles[1].Primary.Number1: ERR0007 : Invalid ISDN Number "
                "configured. Please enter digits in the range 0 - 9, '#' or '*'."},
        BadFile{"switch_type_the_pages_do_not_offer",
                [](Json j) {
                    // The switch type is chosen by Code instead of Name, with a code the pages
                    // reject.
                    j["Profiles"][0]["Primary"]["SwitchType"] = {{"Code", 3}};
                    return j.dump();
                },
                "bad.json: Profiles[0].Primary.SwitchType: is not one the pages offer"},
        BadFile{"other_region",
                [](Json) { return quilanctl::ProfilesToJson(SampleProfiles(false)).dump(); },
                "bad.json holds profiles for International firmware; the card on COM3 runs North "
                "America firmware"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;
    // Runs before the program with the fixture itself, so a case can start the card it needs;
    // NoCard starts none.
    std::function<void(QuilanctlTest&)> arrange;
    int status;
    // Only a substring of standard error is matched, and that error must still be a single line.
    const char* says;
};

void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}

class ExitCodes : public QuilanctlTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCodes, TellWhatWentWrongInOneLine) {
    GetParam().arrange(*this);
    ProgramRun run = Run(GetParam().arguments);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    ExpectOneLine(run);
}

tasim::Config WithIdent(const char* ident) {
    tasim::Config config = CardConfig();
    // A card that answers with a different ident, so the program must not take it for a Quilan
    // card.
    config.ident = ident;
    return config;
}

tasim::Config WithFault(const std::function<void(tasim::Faults&)>& set) {
    // Starts from the default card, and the caller changes only the faults.
    tasim::Config config = CardConfig();
    set(config.faults);
    return config;
}

void NoCard(QuilanctlTest&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitCodes,
    ::testing::Values(
        ExitCase{"no_command", {}, NoCard, 2, "no command given"},
        ExitCase{"unknown_command", {"status"}, NoCard, 2, "unknown command \"status\""},
        ExitCase{"profiles_without_port", {"profiles", "get"}, NoCard, 2, "expected COMn"},
        ExitCase{"port_eleven", {"profiles", "get", "COM11"}, NoCard, 2, "COM11: not a port name"},
        ExitCase{"firmware_without_file", {"firmware", "COM3"}, NoCard, 2, "expected COMn FILE"},
        ExitCase{"unknown_option",
                 {"firmware", "COM3", "x.elm", "--force"},
                 NoCard,
                 2,
                 "expected COMn FILE"},
        ExitCase{"absent_port", {"profiles", "get", "COM4"}, NoCard, 3, "COM4: no such port"},
        ExitCase{"another_make",
                 {"profiles", "get", "COM3"},
                 [](QuilanctlTest& t) { t.Card("COM3", WithIdent("Hayes Optima 288 V.34")); },
                 3,
                 "COM3: no Quilan ISDN T/A answers on the port"},
        ExitCase{"card_refuses_the_listing",
                 {"profiles", "get", "COM3"},
                 [](QuilanctlTest& t) {
                     // The card answers the AT&V command with an error, which the program reports
                     // as a failed read with status 4.
                     t.Card("COM3", WithFault([](tasim::Faults& f) { f.error.text = "AT&V"; }));
                 },
                 4,
                 "COM3: reading the profiles from the card failed"},
        ExitCase{"firmware_without_profiles",
                 {"profiles", "get", "COM3"},
                 [](QuilanctlTest& t) {
                     // A firmware old enough that the program reports no profile settings for it.
                     t.Card("COM3", CardConfig(tasim::Region::NorthAmerica, "3.03.07"));
                 },
                 5,
                 "COM3: firmware 3.03.07 has no profile settings"},
        ExitCase{"firmware_not_replaceable",
                 {"firmware", "COM3", "x.elm", "--yes"},
                 [](QuilanctlTest& t) {
                     // A firmware the program reports it cannot replace; the ELM name is never
                     // opened, since a missing file would otherwise give status 1.
                     t.Card("COM3", CardConfig(tasim::Region::NorthAmerica, "2.01.00"));
                 },
                 5,
                 "COM3: firmware 2.01.00 cannot be replaced"},
        ExitCase{"unreadable_profile_file",
                 {"profiles", "set", "COM3", "/nonexistent.json"},
                 NoCard,
                 1,
                 "/nonexistent.json: No such file or directory"},
        ExitCase{"unwritable_output",
                 {"profiles", "get", "COM3", "-o", "/nonexistent/p.json"},
                 [](QuilanctlTest& t) { t.Card("COM3"); },
                 1,
                 "/nonexistent/p.json: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuilanctlTest, BusyPortIsNoCard) {
    tasim::Adapter& card = Card("COM3");
    // O_NOCTTY keeps the test process from taking the device as its controlling terminal.
    int holder = open(card.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // An exclusive lock held by this test process, which the program must notice and report as the
    // holder.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    ProgramRun run = Run({"profiles", "get", "COM3"});
    // The lock is released right after the run, so that it never outlasts the run, whatever the
    // later checks find.
    close(holder);
    EXPECT_EQ(run.status, 3);
    // The line names the device and the process that holds it: this one.
    EXPECT_EQ(run.err, "quilanctl: COM3: " + card.SlavePath().string() +
                           " is in use by test_quilanctl (pid " + std::to_string(getpid()) + ")\n");
}

// The card goes away in the middle of the write: the tool says so and ends, having released
// the port.
TEST_F(QuilanctlTest, CardThatStopsAnsweringMidWriteIsACardError) {
    tasim::Adapter& card = Card("COM3");
    std::string file = File("p.json", quilanctl::ProfilesToJson(SampleProfiles(true)).dump());
    // The fault is set after Start, taking only the faults part of a built config. The card hangs
    // up when it receives AT&W1, part way through the write.
    card.SetFaults(WithFault([](tasim::Faults& f) { f.hangUpAt.text = "AT&W1"; }).faults);
    ProgramRun run = Run({"profiles", "set", "COM3", file});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("COM3: writing the profiles to the card failed"), std::string::npos)
        << run.err;
    ExpectOneLine(run);
}

// The profile file is exactly what `profiles get` writes: kept profiles can be put back by hand.
_CARDPROFILES ParsedFile(const fs::path& file) {
    _CARDPROFILES profiles;
    // ProfilesFromJson gives nullopt on success and an error otherwise, so this also checks that
    // the kept file parses.
    EXPECT_EQ(quilanctl::ProfilesFromJson(CProgram::Read(file), profiles), std::nullopt);
    return profiles;
}

// The name of the kept file as the last line says it.
fs::path KeptFileNamed(const ProgramRun& run) {
    std::smatch match;
    // The pattern is anchored to the end of standard error, so the path must be on the last line.
    EXPECT_TRUE(std::regex_search(run.err, match, std::regex("are kept in (\\S+)\n$"))) << run.err;
    // Without a match this gives an empty path, which then fails the comparison with Kept.
    return match.size() > 1 ? fs::path(match[1].str()) : fs::path();
}

TEST_F(QuilanctlTest, FirmwareWithKeepProfilesLeavesTheProfilesAsTheyWere) {
    tasim::Adapter& card = Card("COM3");
    card.SetCardProfiles(SampleProfiles(true));
    const _CARDPROFILES before = card.CardProfiles();
    std::string elm = Elm(kNewVersion, "ISDN(NI-1,5ESS,S/T)");
    ProgramRun run = Run({"firmware", "COM3", elm, "--keep-profiles", "--yes"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "COM3: firmware 3.11.02 (North America) downloaded\n");
    EXPECT_EQ(card.Version(), kNewVersion);
    // The saved profiles were put back after the download, and nothing was left behind in the
    // temporary folder.
    EXPECT_TRUE(SameBytes(card.CardProfiles(), before));
    EXPECT_EQ(Kept(), std::vector<fs::path>{});
    // The progress as plain lines, standard error not being a terminal. So short a download
    // usually ends before the first refresh; on a busy machine the transfer's title and
    // estimates may come between.
    EXPECT_TRUE(std::regex_search(
        run.err, std::regex("\nPlease Wait \\.{5}\n"
                            "((Transferring NEW\\.ELM to the Quilan ISDN T/A|"
                            " {0,2}[0-9]{1,3}%  Est\\. time remaining: ([0-9]+ min )?[0-9]+ secs "
                            "\\([0-9.]+ KB copied\\))\n)*"
                            "Transfer Complete\\. Please Wait \\.{5}\n"
                            "100%  Est\\. time remaining: 0 secs \\(4\\.0 KB copied\\)\n")))
        << run.err;
}

TEST_F(QuilanctlTest, FirmwareWithoutKeepProfilesLeavesTheNewFirmwaresOwn) {
    tasim::Adapter& card = Card("COM3");
    card.SetCardProfiles(SampleProfiles(true));
    const _CARDPROFILES before = card.CardProfiles();
    ProgramRun run = Run({"firmware", "COM3", Elm(kNewVersion, "ISDN(NI-1,5ESS,S/T)"), "--yes"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(card.Version(), kNewVersion);
    // Without --keep-profiles, the profiles the new firmware brings replace the ones the card
    // held.
    EXPECT_FALSE(SameBytes(card.CardProfiles(), before));
}

TEST_F(QuilanctlTest, KeepProfilesNeverWritesThemToFirmwareOfTheOtherRegion) {
    tasim::Adapter& card = Card("COM3");
    card.SetCardProfiles(SampleProfiles(true));
    const _CARDPROFILES before = card.CardProfiles();
    // Cleared so that Written sees only the program's own commands. The download still happens,
    // and only the restore is refused.
    card.ClearRecording();
    ProgramRun run =
        Run({"firmware", "COM3", Elm(kNewVersion, "ISDN(EURO,ETSI)"), "--keep-profiles", "--yes"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(card.GetRegion(), tasim::Region::International);
    EXPECT_NE(run.err.find("the saved file holds profiles for North America firmware; the card "
                           "on COM3 runs International firmware"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(Written(card));
    fs::path kept = KeptFileNamed(run);
    EXPECT_EQ(Kept(), std::vector<fs::path>{kept});
    // The refused profiles stay in the kept file, byte for byte the same as before the download.
    EXPECT_TRUE(SameBytes(ParsedFile(kept), before));
}

TEST_F(QuilanctlTest, FailedDownloadLeavesTheSavedProfiles) {
    // The card cancels at its third block, so the download fails with status 6 after the profiles
    // have already been saved.
    tasim::Adapter& card = Card("COM3", WithFault([](tasim::Faults& f) { f.cancelAtBlock = 3; }));
    card.SetCardProfiles(SampleProfiles(true));
    const _CARDPROFILES before = card.CardProfiles();
    ProgramRun run = Run(
        {"firmware", "COM3", Elm(kNewVersion, "ISDN(NI-1,5ESS,S/T)"), "--keep-profiles", "--yes"});
    EXPECT_EQ(run.status, 6);
    EXPECT_NE(run.err.find("quilanctl: ERR0016 : Error occured on the Quilan ISDN T/A during "
                           "download. Download aborted.\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("quilanctl: COM3: the download failed: the card cancelled it\n"),
              std::string::npos)
        << run.err;
    // The card still runs the old firmware, and the saved file remains for putting back by hand.
    EXPECT_EQ(card.Version(), kOldVersion);
    fs::path kept = KeptFileNamed(run);
    EXPECT_EQ(Kept(), std::vector<fs::path>{kept});
    EXPECT_TRUE(SameBytes(ParsedFile(kept), before));
}

struct Answer {
    const char* name;
    std::string input;
    int status;
};

void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.name;
}

class Confirmation : public QuilanctlTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(Confirmation, DownloadsOnlyWhenAnsweredYes) {
    tasim::Adapter& card = Card("COM3");
    // Without --yes the program asks on standard error and reads the answer from the given input.
    ProgramRun run =
        Run({"firmware", "COM3", Elm(kNewVersion, "ISDN(NI-1,5ESS,S/T)")}, GetParam().input);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    // The warning must open standard error and show both the card's version and the ELM's version.
    EXPECT_EQ(run.err.rfind("WARN0005 : The firmware to be downloaded is different from the "
                            "firmware on the card. \n  Card : North America ( Version 3.10.05) "
                            "\n  ELM : North America ( Version 3.11.02) \n  Proceed? [y/N] ",
                            0),
              0u)
        << run.err;
    // Only an answer of yes downloads; an upper-case Y counts as yes, and empty input counts as
    // no.
    EXPECT_EQ(card.Version(), GetParam().status == 0 ? kNewVersion : kOldVersion);
}

INSTANTIATE_TEST_SUITE_P(Answers, Confirmation,
                         ::testing::Values(Answer{"yes", "yes\n", 0}, Answer{"y", "Y\n", 0},
                                           Answer{"no", "n\n", 5}, Answer{"no_input", "", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuilanctlTest, BrokenElmFileIsRefusedBeforeTheCardIsTouched) {
    tasim::Adapter& card = Card("COM3");
    // A broken checksum must be caught while the file is read, before any command reaches the
    // card.
    std::string elm = Elm(kNewVersion, "ISDN(NI-1,5ESS,S/T)", mkelm::Break::Checksum);
    card.ClearRecording();
    ProgramRun run = Run({"firmware", "COM3", elm, "--keep-profiles", "--yes"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.err,
              "quilanctl: ERR0014 : Error - invalid ELM file format.\n"
              "quilanctl: " +
                  elm + ": the ELM file was refused\n");
    EXPECT_FALSE(Written(card));
    EXPECT_EQ(card.Version(), kOldVersion);
    // No profiles are kept, since the run ends before anything is saved.
    EXPECT_EQ(Kept(), std::vector<fs::path>{});
}

// Ctrl-C in the middle presses the progress dialog's Cancel: the card is told and keeps its
// firmware, instead of being left in its loader.
TEST_F(QuilanctlTest, InterruptCancelsTheDownloadCleanly) {
    tasim::Config config = CardConfig();
    // Pace slows the card down, so that a 40000-byte download is still running when the signal
    // arrives.
    config.faults.pace = true;
    tasim::Adapter& card = Card("COM3", config);
    std::string elm = Elm(kNewVersion, "ISDN(NI-1,5ESS,S/T)", mkelm::Break::None, 40000);
    ProgramRun run = Run({"firmware", "COM3", elm, "--yes"}, "", [&card](pid_t pid) {
        // The program is interrupted only after the card has received at least 4096 bytes, so it
        // is in the middle of the transfer.
        testsupport::Eventually([&card] { return card.Received().size() >= 4096; },
                                std::chrono::seconds(60));
        kill(pid, SIGINT);
    });
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_NE(run.err.find("COM3: the download failed: it was cancelled"), std::string::npos)
        << run.err;
    EXPECT_EQ(card.Version(), kOldVersion);
    // The card is out of its loader and back on the old firmware.
    EXPECT_FALSE(card.InLoader());
}

// The port command maps an emulated card's pseudo-terminal to COM3, where the tool finds it.
TEST_F(QuilanctlTest, PortsMapsACardThatListThenFinds) {
    tasim::Adapter& card = Card("COM1");
    std::string pty = card.SlavePath().string();
    // COM3 is mapped to the card's device, and the empty value after COM1= removes COM1's mapping.
    ProgramRun run = Run({"ports", "COM3=" + pty, "COM1="});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("COM1   -\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("COM3   " + pty + "\n"), std::string::npos) << run.out;
    run = Run({"list"});
    EXPECT_NE(run.out.find("\nCOM3   Quilan ISDN T/A  3.10.05    North America\n"),
              std::string::npos)
        << run.out;
    // A device that is not a terminal is refused with status 1, and an argument without "=" is a
    // usage error with status 2.
    run = Run({"ports", "COM3=/dev/null"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quilanctl: /dev/null: not a terminal\n");
    EXPECT_EQ(Run({"ports", "COM3"}).status, 2);
}

}  // namespace
