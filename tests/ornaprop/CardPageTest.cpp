// The "Card Properties" page against emulated adapters: what it shows, Download, the region
// change with the standard firmware files, and what it does when the card or the registry fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppletRoot.h"
#include "ConfigureIF.h"
#include "ornaprop/CardControls.h"
#include "ornaprop/CardsControls.h"
#include "platform/ui/HeadlessUser.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Window.h"
#include "tools/mkelm/ElmFile.h"

namespace {

using ornaprop::card::kDownload;
using ornaprop::card::kPort;
using ornaprop::card::kRegionList;
using ornaprop::card::kVersion;
using ornaprop::cards::kCardList;
using ornaprop::cards::kProperties;
// Ids of controls in the download's dialogs, looked up by number through HeadlessUser like the
// page's own ids.
constexpr int kFileName = 1002;  // in the download's file dialog
constexpr int kProgressBar = 1000;  // in the download's progress dialog
// Row indices in the region list, in the order the page lists them: "International (Excl. North
// America)" first, then "North America".
constexpr int kInternational = 0;
constexpr int kNorthAmerica = 1;
// The version the tests expect a card to report once the standard firmware file has been
// downloaded; cards not yet downloaded to report "3.10.05" instead.
constexpr char kStandardVersion[] = "3.11.02";

// Boxes compares whole message texts, so each constant must match the applet's text character for
// character, spelling and line breaks included.
constexpr char kUnreadable[] =
    "ERR0003 : Error occured retrieving configuration information from the Quilan ISDN T/A.";
constexpr char kNotStarted[] = "ERR0012 : Error occured initializing the firmware download.";
constexpr char kNoDirectory[] =
    "ERR0017 : Error occured retrieving the ELM file location from the registry.";
constexpr char kChange[] =
    "WARN0003 : You are about to change the firmware on the card.\n All currently stored "
    "profiles will be lost. Proceed ?";
constexpr char kDone[] =
    "WARN006 : The download of the firmware has completed successfully. Please check your "
    "profile configurations as they may not have been preserved across different versions of "
    "firmware.";
constexpr char kTimeout[] =
    "ERR0015 : Timeout occured waiting for response from the Quilan ISDN T/A.";
constexpr char kAdapterError[] =
    "ERR0016 : Error occured on the Quilan ISDN T/A during download.\nDownload aborted.";
constexpr char kOpenFailed[] = "ERR0013 : Error occured opening the specified ELM file.";

// Builds one value line of the registry file's Directory key; for example "/x/" gives
// "ElmDirectory"="/x/" with both name and value quoted.
std::string ElmDirectoryLine(const std::string& directory) {
    return "\"ElmDirectory\"=\"" + directory + "\"";
}

// Taken from the build as it stands; the tests rely on it ending in a separator, since the offered
// file name is this plus "ROM0NA.ELM" and the RegionChangeTest cases drop its last character.
const std::string kStandardDirectory = QUILAN_ELM_DIR;

// The applet with a script that opens "Card Properties" for the first listed card.
void RunCardPage(ui::HeadlessUser& user, const std::function<void()>& onPage,
                 std::size_t cards = 1) {
    // The whole script is queued before the applet runs; waiting for `cards` listed entries first
    // makes the Properties click land on the first card, which the list selects after a detection.
    user.WaitUntil([&user, cards] { return user.Items(kCardList).size() == cards; })
        .Click(kProperties);
    // The caller's steps follow the Properties click and must close both the card sheet and the
    // main sheet, or StartCfg never returns.
    onPage();
    CConfigureIF configure;
    // ASSERT in this void helper leaves only the helper; the calling test still runs its own
    // checks afterwards.
    ASSERT_EQ(configure.InitializeCfg(nullptr), 0);
    configure.StartCfg();
    configure.TerminateCfg();
    // False when the applet closed before the queued steps were all used, or when they did not
    // happen as written.
    EXPECT_TRUE(user.ScriptDone());
    EXPECT_EQ(user.Problems(), std::vector<std::string>{});
}

// Only the texts are kept, in the order the boxes appeared, so a whole expected sequence can be
// compared at once.
std::vector<std::string> Boxes(const ui::HeadlessUser& user) {
    std::vector<std::string> texts;
    for (const auto& box : user.MessageBoxes()) {
        texts.push_back(box.request.text);
    }
    return texts;
}

// Counts exact matches, trailing "\r" included; tests that expect nothing downloaded check that
// "AT$Z\r" was counted 0 times.
int Count(const tasim::Adapter& card, const std::string& command) {
    auto commands = card.Commands();
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

TEST(CardPageTest, ShowsPortVersionAndRegionAndLocksOldFirmware) {
    // A 3.01.05 card: the page shows port, version and region, but both Download and the region
    // list stay disabled and no box appears.
    CAppletRoot root({ElmDirectoryLine(kStandardDirectory)});
    auto card = root.Card("COM2", CardConfig("3.01.05", tasim::Region::International));
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        user.Then([&] {
                EXPECT_EQ(user.Title(), "Card Properties");
                EXPECT_EQ(user.Text(kPort), "COM2");
                EXPECT_EQ(user.Text(kVersion), "3.01.05");
                EXPECT_EQ(user.Items(kRegionList),
                          (std::vector<std::string>{"International (Excl. North America)",
                                                    "North America"}));
                EXPECT_EQ(user.Selection(kRegionList), kInternational);
                EXPECT_FALSE(user.IsEnabled(kDownload));
                EXPECT_FALSE(user.IsEnabled(kRegionList));
            })
            .Click(ui::kIdOk)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user), std::vector<std::string>{});
    EXPECT_EQ(Count(*card, "AT$Z\r"), 0);
}

TEST(CardPageTest, ChoosingTheCardsOwnRegionReadsTheCardAndAsksNothing) {
    CAppletRoot root({ElmDirectoryLine(kStandardDirectory)});
    // The default card reports North America, so choosing that row changes nothing.
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    int reads = 0;
    RunCardPage(user, [&] {
        user.Then([&] {
                EXPECT_TRUE(user.IsEnabled(kDownload));
                EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica);
                // Taken just before the choice, so the check after it can show that choosing the
                // card's own region causes exactly one more "ATI3\r" read.
                reads = Count(*card, "ATI3\r");
            })
            .Choose(kRegionList, kNorthAmerica)
            .Then([&] {
                EXPECT_EQ(Count(*card, "ATI3\r"), reads + 1);
                EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica);
            })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user), std::vector<std::string>{});
    EXPECT_EQ(Count(*card, "AT$Z\r"), 0);
}

TEST(CardPageTest, NoToTheWarningPutsTheRegionBack) {
    CAppletRoot root({ElmDirectoryLine(kStandardDirectory)});
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        // Answering No to kChange must put the selection back to the card's region, with nothing
        // sent.
        user.Choose(kRegionList, kInternational)
            .Answer(ui::kIdNo)
            .Then([&] { EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica); })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user), std::vector<std::string>{kChange});
    EXPECT_EQ(Count(*card, "AT$Z\r"), 0);
}

// The folder's separator is put in where the value lacks it.
class RegionChangeTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RegionChangeTest, DownloadsTheStandardFileWithoutAsking) {
    // The parameter is the ElmDirectory value, with or without its trailing separator.
    CAppletRoot root({ElmDirectoryLine(GetParam())});
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        user.Choose(kRegionList, kInternational)
            .Answer(ui::kIdYes)
            .Answer(ui::kIdOk)
            .Then([&] {
                EXPECT_EQ(user.Text(kVersion), kStandardVersion);
                EXPECT_EQ(user.Selection(kRegionList), kInternational);
            })
            .Click(ui::kIdOk)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user), (std::vector<std::string>{kChange, kDone}));
    // The standard file is taken from the registry folder, so no file dialog opens during a region
    // change.
    EXPECT_TRUE(user.FileDialogs().empty());
    EXPECT_EQ(card->GetRegion(), tasim::Region::International);
    EXPECT_EQ(card->Version(), kStandardVersion);
}

// For a directory such as "/a/b/" the two cases are "/a/b/" and "/a/b".
INSTANTIATE_TEST_SUITE_P(ElmDirectory, RegionChangeTest,
                         ::testing::Values(kStandardDirectory,
                                           kStandardDirectory.substr(0, kStandardDirectory.size() -
                                                                            1)));

// name names the instantiated test and is printed by PrintTo; boxes lists the messages expected
// after kChange, each answered with OK.
struct DirectoryCase {
    const char* name;
    std::vector<std::string> directoryValues;
    std::vector<std::string> boxes;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const DirectoryCase& c, std::ostream* out) {
    *out << c.name;
}

class RegionDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(RegionDirectoryTest, WithoutTheStandardFileNothingIsDownloaded) {
    CAppletRoot root(GetParam().directoryValues);
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        user.Choose(kRegionList, kInternational).Answer(ui::kIdYes);
        // One OK per expected box, so the script uses up every message the case produces.
        for (std::size_t i = 0; i < GetParam().boxes.size(); ++i) {
            user.Answer(ui::kIdOk);
        }
        user.Then([&] { EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica); })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    // The sequence always begins with kChange, which is answered Yes.
    std::vector<std::string> boxes = {kChange};
    boxes.insert(boxes.end(), GetParam().boxes.begin(), GetParam().boxes.end());
    EXPECT_EQ(Boxes(user), boxes);
    EXPECT_EQ(Count(*card, "AT$Z\r"), 0);
}

// NoValue has the key but only another value; FolderWithoutTheFile reports the open failure twice
// and then kNotStarted.
INSTANTIATE_TEST_SUITE_P(
    Registry, RegionDirectoryTest,
    ::testing::Values(DirectoryCase{"NoValue", {"\"HelpDirectory\"=\"/x/\""}, {kNoDirectory}},
                      DirectoryCase{"EmptyValue", {ElmDirectoryLine("")}, {kNoDirectory}},
                      DirectoryCase{"FolderWithoutTheFile",
                                    {ElmDirectoryLine("/nonexistent/")},
                                    {kOpenFailed, kOpenFailed, kNotStarted}}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return info.param.name; });

TEST(CardPageTest, NoDirectoryKeyAtAll) {
    // With the key absent the page reports the same ERR0017 as a missing or empty value.
    CAppletRoot root({}, false);
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        user.Choose(kRegionList, kInternational)
            .Answer(ui::kIdYes)
            .Answer(ui::kIdOk)
            .Then([&] { EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica); })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user), (std::vector<std::string>{kChange, kNoDirectory}));
}

TEST(CardPageTest, DownloadOffersTheStandardFileAndCancelRereadsTheCard) {
    CAppletRoot root({ElmDirectoryLine(kStandardDirectory)});
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    int reads = 0;
    RunCardPage(user, [&] {
        user.Then([&] { reads = Count(*card, "ATI3\r"); })
            .Click(kDownload)
            .Then([&] {
                EXPECT_EQ(user.Title(), "Download");
                // For the default North America card the offered name is the directory plus
                // ROM0NA.ELM; the International changes further down use ROM0ROW.ELM.
                EXPECT_EQ(user.Text(kFileName), kStandardDirectory + "ROM0NA.ELM");
            })
            .Click(ui::kIdCancel)
            .Then([&] {
                EXPECT_EQ(user.Title(), "Card Properties");
                // Cancelling the download dialog reads the card again: one more "ATI3\r" than
                // before the Download click.
                EXPECT_EQ(Count(*card, "ATI3\r"), reads + 1);
            })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user), std::vector<std::string>{});
}

TEST(CardPageTest, GoodDownloadShowsTheNewVersion) {
    CAppletRoot root({ElmDirectoryLine(kStandardDirectory)});
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        user.Click(kDownload)
            .Click(ui::kIdOk)    // Download, with the offered name
            .Answer(ui::kIdYes)  // WARN0005: another version
            .Answer(ui::kIdOk)   // WARN006
            .Then([&] {
                EXPECT_EQ(user.Title(), "Card Properties");
                EXPECT_EQ(user.Text(kVersion), kStandardVersion);
            })
            .Click(ui::kIdOk)
            .Click(ui::kIdCancel);
    });
    std::vector<std::string> boxes = Boxes(user);
    ASSERT_EQ(boxes.size(), 2u);
    // Nine characters cover "WARN0005" and the space after it, so only the prefix of that message
    // is pinned.
    EXPECT_EQ(boxes[0].substr(0, 9), "WARN0005 ");
    EXPECT_EQ(boxes[1], kDone);
    // The success message uses the Information icon; only the second box's icon is checked.
    EXPECT_EQ(user.MessageBoxes()[1].request.icon, ui::Icon::Information);
    EXPECT_EQ(card->Version(), kStandardVersion);
}

// A failed download leaves the list on the card's region, shows no success, and holds nothing:
// the sheet opens again at once.
TEST(CardPageTest, FailedRegionChangeKeepsTheRegionAndFreesThePort) {
    CAppletRoot root({ElmDirectoryLine(kStandardDirectory)});
    tasim::Config config;
    // Faulted at block 2, the adapter aborts the transfer, and the page reports kAdapterError.
    config.faults.cancelAtBlock = 2;
    auto card = root.Card("COM2", config);
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        user.Choose(kRegionList, kInternational)
            .Answer(ui::kIdYes)
            .Answer(ui::kIdOk)  // ERR0016
            .Then([&] { EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica); })
            .Click(ui::kIdCancel)
            .Click(kProperties)
            .Then([&] { EXPECT_EQ(user.Text(kVersion), "3.10.05"); })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user), (std::vector<std::string>{kChange, kAdapterError}));
    EXPECT_EQ(card->Version(), "3.10.05");
}

// Timed out, the adapter is left in its loader and no longer answers the queries: the page
// says so and keeps what it showed, the region list included.
TEST(CardPageTest, TimedOutRegionChangeKeepsThePagesValues) {
    CAppletRoot root({ElmDirectoryLine(kStandardDirectory)});
    tasim::Config config;
    // The fault on "$Load" makes the download time out; the page then fails to re-read the card,
    // so kTimeout is followed by kUnreadable.
    config.faults.noAnswer.text = "$Load";
    auto card = root.Card("COM2", config);
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        user.Choose(kRegionList, kInternational)
            .Answer(ui::kIdYes)
            .Answer(ui::kIdOk)  // ERR0015
            .Answer(ui::kIdOk)  // ERR0003
            .Then([&] {
                EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica);
                EXPECT_EQ(user.Text(kVersion), "3.10.05");
            })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user), (std::vector<std::string>{kChange, kTimeout, kUnreadable}));
}

// Not run through RunCardPage, since the card sheet never opens and the OK answers the ERR0003 box
// while the main sheet stays.
TEST(CardPageTest, CardThatStoppedAnsweringOpensNoSheet) {
    CAppletRoot root({ElmDirectoryLine(kStandardDirectory)});
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    user.WaitUntil([&user] { return user.Items(kCardList).size() == 1; })
        .Then([&] {
            // A fresh Faults with only mute set, applied after the card is listed and before
            // Properties is clicked.
            tasim::Faults mute;
            mute.mute = true;
            card->SetFaults(mute);
        })
        .Click(kProperties)
        .Answer(ui::kIdOk)
        .Then([&] { EXPECT_EQ(user.Title(), "Quilan ISDN T/A Properties"); })
        .Click(ui::kIdCancel);
    CConfigureIF configure;
    ASSERT_EQ(configure.InitializeCfg(nullptr), 0);
    configure.StartCfg();
    configure.TerminateCfg();
    EXPECT_EQ(Boxes(user), std::vector<std::string>{kUnreadable});
    EXPECT_EQ(user.Problems(), std::vector<std::string>{});
}

}  // namespace

namespace {

// A folder of ELM files of the test's own, removed at the end.
struct ElmFolder {
    ElmFolder() {
        // mkdtemp fills the six X's in place in the string's own buffer, giving a new folder for
        // each test.
        std::string pattern = (std::filesystem::temp_directory_path() / "quilan-cardelm-XXXXXX");
        path = mkdtemp(pattern.data());
    }
    // Declared before the CAppletRoot in each test, the folder is removed only after the root has
    // been emptied.
    ~ElmFolder() { std::filesystem::remove_all(path); }
    // The trailing "/" lets the page append the file name directly.
    std::string Line() const { return ElmDirectoryLine(path.string() + "/"); }
    std::filesystem::path path;
};

class StandardNameTest : public ::testing::TestWithParam<std::string> {};

// The standard file's name names a folder or a FIFO: refused as a missing file is, before the
// card hears anything and without blocking the page.
TEST_P(StandardNameTest, ThatNamesNoRegularFileIsRefusedLikeAMissingFile) {
    ElmFolder folder;
    // The name the International change looks for in the configured folder.
    std::filesystem::path name = folder.path / "ROM0ROW.ELM";
    if (GetParam() == "fifo") {
        // A plain open of a FIFO for reading waits for a writer that never comes, so the page must
        // refuse the name before opening it.
        ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    } else {
        std::filesystem::create_directory(name);
    }
    CAppletRoot root({folder.Line()});
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        // Three OKs for the three messages after kChange, matching the list checked at the end.
        user.Choose(kRegionList, kInternational)
            .Answer(ui::kIdYes)
            .Answer(ui::kIdOk)
            .Answer(ui::kIdOk)
            .Answer(ui::kIdOk)
            .Then([&] { EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica); })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(user),
              (std::vector<std::string>{kChange, kOpenFailed, kOpenFailed, kNotStarted}));
    // Refused before the download starts, so the card receives no "AT$Z\r".
    EXPECT_EQ(Count(*card, "AT$Z\r"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StandardNameTest, ::testing::Values("folder", "fifo"));

// The standard file gives out during the download: the card keeps its firmware and the page
// reports no success.
TEST(CardPageTest, StandardFileCutShortDuringTheDownloadIsNoSuccess) {
    ElmFolder folder;
    mkelm::ElmLayout layout;
    layout.version = kStandardVersion;
    layout.isdn = "ISDN(EURO,ETSI)";
    // A 40000-byte file with the standard version, built in the form the page reads.
    layout.size = 40000;
    std::filesystem::path file = folder.path / "ROM0ROW.ELM";
    std::ofstream(file, std::ios::binary) << mkelm::BuildElm(layout);
    CAppletRoot root({folder.Line()});
    tasim::Config config;
    // Paced, the transfer is still under way when the progress bar first moves, so the file can be
    // cut while it is read.
    config.faults.pace = true;
    auto card = root.Card("COM2", config);
    ui::HeadlessUser user;
    RunCardPage(user, [&] {
        user.Choose(kRegionList, kInternational)
            .Answer(ui::kIdYes)
            .WaitUntil([&user] {
                // Null until the progress dialog exists, so the wait ends only once that dialog is
                // up and its bar has moved.
                auto* bar = dynamic_cast<ui::ProgressBar*>(user.Find(kProgressBar));
                return bar && bar->Pos() > 0;
            })
            .Then([&file] { std::filesystem::resize_file(file, 0); })
            .Answer(ui::kIdOk)  // ERR0013
            .Then([&] {
                EXPECT_EQ(user.Selection(kRegionList), kNorthAmerica);
                EXPECT_EQ(user.Text(kVersion), "3.10.05");
            })
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    // Only one kOpenFailed here: the file opened fine and gave out later.
    EXPECT_EQ(Boxes(user), (std::vector<std::string>{kChange, kOpenFailed}));
    EXPECT_EQ(card->Version(), "3.10.05");
    // The card keeps both its firmware and its North America region.
    EXPECT_EQ(card->GetRegion(), tasim::Region::NorthAmerica);
}

}  // namespace
