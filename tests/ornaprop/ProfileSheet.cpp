/*
 * Builds the expected command sequences and the fixture that drives the profile pages through a
 * headless user against one emulated card. FactoryWrite produces what the card should receive for
 * its factory profiles, and CommandStarting picks one line out of such a recording. StartCard must
 * run before any step that uses m_pCard, since ForgetCommands, Stored and Store dereference it.
 * OpenProfiles, OpenConfiguration and ForgetCommands only queue script steps on m_user; nothing
 * happens until RunApplet starts the applet, which plays the script. The remaining helpers read
 * and write the root's registry file and the "ProfileNames" values, and collect shown message
 * texts.
 */
#include "ProfileSheet.h"

#include <fstream>
#include <iterator>

#include "ornaprop/PageControls.h"
#include "platform/registry/Key.h"

namespace profiles {

namespace {

// Fixed port for the fixture's only card; StartCard always places it here.
constexpr const char kPort[] = "COM2";

// Indexed by profile number n, so profile n's AT!C1 line ends with the n-th entry.
const char* const kFactoryProtocols[3] = {"%A2=95", "%A2=96", "%A2=2"};

}  // namespace

// International profiles give eight lines each and North American ones thirteen, so the result has
// 1 + 3*8 + 2 = 27 lines for International and 1 + 3*13 + 2 = 42 for North America.
std::vector<std::string> FactoryWrite(tasim::Region region, int defaultProfile) {
    const bool bNorthAmerica = region == tasim::Region::NorthAmerica;
    std::vector<std::string> lines = {"ATV1E1&K3\r"};
    for (int n = 0; n < 3; ++n) {
        std::string number = std::to_string(n);
        // For profile 1 in International mode this builds "AT!C1=2!C11=255%A2=96\r"; North America
        // puts "9" in place of "2".
        lines.push_back(std::string("AT!C1=") + (bNorthAmerica ? "9" : "2") + "!C11=255" +
                        kFactoryProtocols[n] + "\r");
        for (const char* numbers :
             {"AT!N1=!N2=\r", "AT!N11=!N21=\r", "AT!N3=!N4=\r", "AT!N31=!N41=\r"}) {
            lines.push_back(numbers);
        }
        if (bNorthAmerica) {
            for (const char* northAmerican : {"AT!C6=!C7=\r", "AT!C61=!C71=\r", "AT!C4=0!C5=0\r",
                                              "AT!C41=0!C51=0\r", "AT!C2=0\r"}) {
                lines.push_back(northAmerican);
            }
        }
        lines.push_back("AT!O0\r");
        lines.push_back("AT%P5=0%P6=60%P7=60\r");
        // The store command carries the profile index, so profiles 0, 1 and 2 give "AT&W0",
        // "AT&W1" and "AT&W2".
        lines.push_back("AT&W" + number + "\r");
    }
    // defaultProfile is written as given, with no range check.
    lines.push_back("AT&Y" + std::to_string(defaultProfile) + "\r");
    lines.push_back("ATZ" + std::to_string(defaultProfile) + "\r");
    return lines;
}

// Scans in order and returns the first match, so duplicates after it are ignored. The prefix test
// is case sensitive, and an empty `start` matches the first command of any non-empty list.
std::string CommandStarting(const std::vector<std::string>& commands, const std::string& start) {
    for (const std::string& command : commands) {
        if (command.starts_with(start)) {
            return command;
        }
    }
    return "";
}

// Takes config by value and overwrites its region and version, so caller values for those two are
// dropped. Assigning m_pCard destroys any card started before.
tasim::Adapter& ProfileSheetTest::StartCard(tasim::Region region, tasim::Config config) {
    config.region = region;
    config.version = "3.10.05";
    m_pCard = m_root.Card(kPort, std::move(config));
    return *m_pCard;
}

// Waits until the main title shows and exactly one card is listed, so the click does not land
// before detection has finished.
ui::HeadlessUser& ProfileSheetTest::OpenProfiles() {
    return m_user
        .WaitUntil(
            [this] { return m_user.Title() == kMainTitle && m_user.Items(kCardList).size() == 1; })
        .Click(kProfileProperties);
}

ui::HeadlessUser& ProfileSheetTest::OpenConfiguration(int profile) {
    // `profile` is the row index in the profile list.
    return OpenProfiles().ClickItem(kProfileList, profile).Click(kConfigure);
}

ui::HeadlessUser& ProfileSheetTest::ForgetCommands() {
    // The clearing is deferred through Then, so it happens when the script reaches this step
    // during RunApplet, not when ForgetCommands is called.
    return m_user.Then([this] { m_pCard->ClearRecording(); });
}

void ProfileSheetTest::RunApplet() {
    CConfigureIF configure;
    // ASSERT_EQ returns from RunApplet on failure, so StartCfg and the script checks are skipped
    // when initialisation fails.
    ASSERT_EQ(configure.InitializeCfg(nullptr), 0);
    EXPECT_EQ(configure.StartCfg(), 0);
    EXPECT_EQ(configure.TerminateCfg(), 0);
    EXPECT_TRUE(m_user.ScriptDone());
    EXPECT_EQ(m_user.Problems(), std::vector<std::string>{});
    // Every control a page addressed is in its template.
    EXPECT_EQ(ornaprop::MissingControls(), std::vector<std::string>{});
}

std::string ProfileSheetTest::ReadHive() const {
    // An unopenable file leaves the stream failed, and the iterator range then yields an empty
    // string.
    std::ifstream in(Hive(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ProfileSheetTest::WriteHive(const std::string& text) const {
    // The temporary stream truncates the file and is flushed and closed at the end of the
    // statement.
    std::ofstream(Hive(), std::ios::binary | std::ios::trunc) << text;
}

void ProfileSheetTest::SetProfileName(const std::string& value, const std::string& name) const {
    registry::Key key;
    // Either ASSERT returns early from this void helper, and the test is marked failed.
    ASSERT_EQ(key.Open(kProfileNamesKey, registry::Access::Write), registry::Status::Ok);
    ASSERT_EQ(key.SetString(value, name), registry::Status::Ok);
}

std::string ProfileSheetTest::ProfileName(const std::string& value) const {
    registry::Key key;
    char name[400];
    // A failed open or query both collapse to "<absent>", the same text the header documents for a
    // missing value.
    if (key.Open(kProfileNamesKey, registry::Access::Read) != registry::Status::Ok ||
        key.QueryString(value, name, sizeof name) != registry::Status::Ok) {
        return "<absent>";
    }
    return name;
}

std::vector<std::string> ProfileSheetTest::Messages() const {
    std::vector<std::string> texts;
    for (const ui::HeadlessUser::ShownBox& box : m_user.MessageBoxes()) {
        texts.push_back(box.request.text);
    }
    return texts;
}

std::string ProfileSheetTest::LastMessage() const {
    // Empty string when no box has been shown yet.
    return m_user.MessageBoxes().empty() ? std::string()
                                         : m_user.MessageBoxes().back().request.text;
}

}  // namespace profiles
