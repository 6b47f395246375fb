// The configuration interface and its main sheet, and the help of the cards page, run through
// the headless driver in a root of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "AppletRoot.h"
#include "ConfigureIF.h"
#include "ornaprop/CardsControls.h"
#include "platform/help/HelpFile.h"
#include "platform/ui/HeadlessUser.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Window.h"

namespace {

// The title of the main property sheet. Tests wait for it to know that the sheet is up before they
// act on it.
constexpr const char kMainTitle[] = "Quilan ISDN T/A Properties";
constexpr const char kBoxTitle[] = "Quilan ISDN T/A Configuration Tool";
// This text is compared character for character with the box that appears when help cannot be
// opened, so it must match the interface's text exactly, spelling included.
constexpr const char kHelpFailed[] = "ERR0006 : Error occured opening the help file.";

// Runs the whole interface as the applet does.
std::int32_t RunApplet(ui::HeadlessUser& user) {
    // InitializeCfg, StartCfg and TerminateCfg run in that order. StartCfg's status is what each
    // test checks. ScriptDone then fails the test if the sheet closed before every scripted step
    // ran, and Problems must be empty.
    CConfigureIF configure;
    EXPECT_EQ(configure.InitializeCfg(nullptr), 0);
    std::int32_t status = configure.StartCfg();
    EXPECT_EQ(configure.TerminateCfg(), 0);
    EXPECT_TRUE(user.ScriptDone());
    EXPECT_EQ(user.Problems(), std::vector<std::string>{});
    return status;
}

// StartCfg is called with no InitializeCfg before it, and TerminateCfg is called around it twice.
// Terminating returns 0 each time, while StartCfg returns nonzero and shows nothing. The Then step
// that fails the test stays unused, so ScriptDone is false.
TEST(ConfigureTest, TerminateAndStartWithoutSheet) {
    CAppletRoot root;
    ui::HeadlessUser user;
    user.Then([] { ADD_FAILURE() << "something was shown"; });
    CConfigureIF configure;
    EXPECT_EQ(configure.TerminateCfg(), 0);
    EXPECT_NE(configure.StartCfg(), 0);
    EXPECT_FALSE(user.ScriptDone());
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_EQ(configure.TerminateCfg(), 0);
}

TEST(ConfigureTest, MainSheetHoldsOnlyTheCardsPage) {
    CAppletRoot root;
    // One card on COM2 gives the card list exactly one row. The card object is held in scope for
    // the whole test.
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    // WaitUntil holds the script until both the title and the one list row are there, so the
    // checks in Then never see a half-built page.
    user.WaitUntil([&] {
            return user.Title() == kMainTitle && user.Items(ornaprop::cards::kCardList).size() == 1;
        })
        .Then([&] {
            EXPECT_EQ(user.Tabs(), std::vector<std::string>{"General"});
            for (int button : {ui::kIdOk, ui::kIdCancel, ui::kIdHelpButton}) {
                EXPECT_TRUE(user.IsEnabled(button)) << button;
            }
            struct Row {
                int id;
                ui::WindowKind kind;
                const char* text;
            };
            // Each control of the cards page with its expected kind and text. The icon and the
            // list carry empty text.
            for (const Row& row : {
                     Row{ornaprop::cards::kIcon, ui::WindowKind::Icon, ""},
                     Row{ornaprop::cards::kCardList, ui::WindowKind::ListView, ""},
                     Row{ornaprop::cards::kRefresh, ui::WindowKind::PushButton, "&Refresh"},
                     Row{ornaprop::cards::kProperties, ui::WindowKind::PushButton, "&Properties"},
                     Row{ornaprop::cards::kProfileGroup, ui::WindowKind::GroupBox,
                         "Profile Properties"},
                     Row{ornaprop::cards::kProfileProperties, ui::WindowKind::PushButton,
                         "Pr&ofile Properties"},
                 }) {
                SCOPED_TRACE(row.id);
                ui::Window* control = user.Find(row.id);
                // ASSERT returns from the whole Then step, so a missing control also skips the
                // remaining rows and the list checks below.
                ASSERT_NE(control, nullptr);
                EXPECT_EQ(control->Kind(), row.kind);
                EXPECT_EQ(control->Text(), row.text);
            }
            EXPECT_EQ(user.Items(ornaprop::cards::kCardList),
                      std::vector<std::string>{"Corvane Quilan ISDN T/A ( COM2 )"});
            auto* list = dynamic_cast<ui::ListView*>(user.Find(ornaprop::cards::kCardList));
            ASSERT_NE(list, nullptr);
            EXPECT_FALSE(list->HasHeader());
            ASSERT_EQ(list->Columns().size(), 1u);
            // A single headerless column, 35 horizontal base units wide.
            EXPECT_EQ(list->Columns()[0].width, 35 * ui::kBaseUnitX);
            ASSERT_NE(list->Images(), nullptr);
            // The list's image list holds two images, and the one card row shows the first of
            // them.
            EXPECT_EQ(list->Images()->Count(), 2);
            EXPECT_EQ(list->ItemImage(0), 0);
        })
        .Click(ui::kIdOk);
    EXPECT_EQ(RunApplet(user), 0);
}

// bDirectoryKey and values are handed to CAppletRoot; values are lines of the form "Name"="value".
// The name only labels the test.
struct MissingHelp {
    const char* name;
    bool bDirectoryKey;
    std::vector<std::string> values;
};

// gtest prints just the row name in failures and test listings instead of the struct's raw bytes.
void PrintTo(const MissingHelp& row, std::ostream* out) {
    *out << row.name;
}

class HelpMissingTest : public ::testing::TestWithParam<MissingHelp> {};

TEST_P(HelpMissingTest, ShowsErr0006AndTheSheetStays) {
    // Each row builds a root whose settings leave the help file out of reach in a different way.
    CAppletRoot root(GetParam().values, GetParam().bDirectoryKey);
    ui::HeadlessUser user(ui::HeadlessUser::Clock::Manual);
    // The Help button must give the error box, which is answered with OK. F1 must then give a
    // second identical box, and Cancel closes the sheet with status 0.
    user.Click(ui::kIdHelpButton)
        .Answer(ui::kIdOk)
        .Then([&] {
            EXPECT_EQ(user.Title(), kMainTitle);
            // No help viewer was opened by the failed attempt.
            EXPECT_EQ(ui::OpenHelpViewer(), nullptr);
            ASSERT_EQ(user.MessageBoxes().size(), 1u);
            const ui::MessageBoxRequest& box = user.MessageBoxes()[0].request;
            EXPECT_EQ(box.text, kHelpFailed);
            EXPECT_EQ(box.title, kBoxTitle);
            EXPECT_EQ(box.buttons, ui::Buttons::Ok);
            EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        })
        .Press(ui::Key::F1)
        .Answer(ui::kIdOk)
        .Then([&] { EXPECT_EQ(user.MessageBoxes().size(), 2u) << "F1 is Help too"; })
        .Click(ui::kIdCancel);
    EXPECT_EQ(RunApplet(user), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, HelpMissingTest,
    ::testing::Values(
        MissingHelp{"NoDirectoryKey", false, {}},
        MissingHelp{"NoHelpDirectoryValue", true, {"\"ElmDirectory\"=\"/tmp/\""}},
        // 260 bytes hold at most 259 characters and the terminating zero.
        MissingHelp{
            "HelpDirectoryTooLong", true, {"\"HelpDirectory\"=\"/" + std::string(259, 'h') + "\""}},
        MissingHelp{"NoHelpFileThere", true, {"\"HelpDirectory\"=\"/nonexistent/\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpTest, HelpButtonShowsTheCardsTopic) {
    CAppletRoot root({std::string("\"HelpDirectory\"=\"") + QUILAN_HELP_DIR + "\""});
    ui::HeadlessUser user(ui::HeadlessUser::Clock::Manual);
    user.Click(ui::kIdHelpButton)
        .Then([&] {
            ui::HelpViewer* viewer = ui::OpenHelpViewer();
            ASSERT_NE(viewer, nullptr);
            // Topic 0x5000 is the one the cards page asks for; its text contains "Detecting
            // Cards".
            EXPECT_EQ(viewer->TopicNumber(), 0x5000u);
            EXPECT_EQ(viewer->File(), std::filesystem::path(QUILAN_HELP_DIR) / "QLN_CPL.HLP");
            EXPECT_NE(viewer->TopicText().find("Detecting Cards"), std::string::npos);
            // With QUILAN_HELP_DIR ending in a separator, for example "/x/help/", parent_path
            // gives "/x/help", the help directory itself, which must become the current directory.
            EXPECT_EQ(std::filesystem::current_path(),
                      std::filesystem::path(QUILAN_HELP_DIR).parent_path())
                << "the help directory becomes the current directory";
            EXPECT_TRUE(user.MessageBoxes().empty());
            // The viewer is closed so that none stays open when Cancel ends the sheet.
            viewer->Close();
        })
        .Click(ui::kIdCancel);
    EXPECT_EQ(RunApplet(user), 0);
}

// After help, asked for by key or by button, the control the user was on has the focus again.
TEST(HelpTest, FocusGoesBackToTheCardListAfterHelp) {
    CAppletRoot root({std::string("\"HelpDirectory\"=\"") + QUILAN_HELP_DIR + "\""});
    auto card = root.Card("COM2");
    ui::HeadlessUser user;
    // Shared by the F1 route and the button route. The focus is checked only after Close, so it
    // shows where focus returns, not where it sits while help is up.
    auto closeHelp = [&] {
        ui::HelpViewer* viewer = ui::OpenHelpViewer();
        ASSERT_NE(viewer, nullptr);
        viewer->Close();
        EXPECT_EQ(user.FocusId(), ornaprop::cards::kCardList);
    };
    user.WaitUntil([&] {
            return user.Title() == kMainTitle && user.Items(ornaprop::cards::kCardList).size() == 1;
        })
        .Then([&] { EXPECT_EQ(user.FocusId(), ornaprop::cards::kCardList); })
        .Press(ui::Key::F1)
        .Then(closeHelp)
        .Click(ui::kIdHelpButton)
        .Then(closeHelp)
        .Click(ui::kIdCancel);
    EXPECT_EQ(RunApplet(user), 0);
}

// The help file the build places for the installation has a topic for every page.
TEST(HelpTest, HelpFileHasATopicForEveryPage) {
    // One topic number per page, stepping by 0x100 from the cards topic 0x5000.
    for (std::uint32_t number : {0x5000u, 0x5100u, 0x5200u, 0x5300u, 0x5400u}) {
        SCOPED_TRACE(number);
        help::Topic topic;
        // The file is read directly with FindHelpTopic, without the interface.
        ASSERT_EQ(help::FindHelpTopic(std::filesystem::path(QUILAN_HELP_DIR) / "QLN_CPL.HLP",
                                      number, topic),
                  help::Status::Ok);
        EXPECT_FALSE(topic.title.empty());
        EXPECT_FALSE(topic.text.empty());
    }
}

}  // namespace
