// The applet's messages about a card behind a serial device server name the network line and
// what happened to it, under the message's own text. The card is emulated on a pty that ser2net
// serves on the loopback address over RFC 2217; the cards page lists it through the network.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigureIF.h"
#include "ornaprop/CardControls.h"
#include "ornaprop/CardsControls.h"
#include "platform/ui/HeadlessUser.h"
#include "platform/ui/Window.h"
#include "tests/network/NetworkPeers.h"
#include "tests/ornaprop/AppletRoot.h"

namespace {

using namespace network_test;
using ornaprop::card::kRegionList;
using ornaprop::cards::kCardList;
using ornaprop::cards::kProfileProperties;
using ornaprop::cards::kProperties;

constexpr int kInternational = 0;

constexpr char kUnreadable[] =
    "ERR0003 : Error occured retrieving configuration information from the Quilan ISDN T/A.";
constexpr char kProfilesUnread[] =
    "ERR0004 : Error occured retrieving profiles from the selected Quilan ISDN T/A.";
constexpr char kTimeout[] =
    "ERR0015 : Timeout occured waiting for response from the Quilan ISDN T/A.";
constexpr char kChange[] =
    "WARN0003 : You are about to change the firmware on the card.\n All currently stored "
    "profiles will be lost. Proceed ?";

class AppletMessagesTest : public ::testing::Test {
  protected:
    AppletMessagesTest()
        : m_root({"\"ElmDirectory\"=\"" + std::string(QUILAN_ELM_DIR) + "\""}),
          m_card(m_root.Card("COM9")) {
        // Only the network reaches the card.
        const std::filesystem::path link = m_root.Path() / "ports" / "COM9";
        m_server =
            std::make_unique<CSer2net>(m_root.Path(), std::filesystem::read_symlink(link), true);
        std::filesystem::remove(link);
        EXPECT_TRUE(m_server->Start());
    }

    void MapCom2(const std::string& url) {
        std::filesystem::create_symlink(url, m_root.Path() / "ports" / "COM2");
    }

    // The applet with `script` run once the cards page lists the card behind COM2.
    void RunApplet(const std::function<void()>& script) {
        m_user.WaitUntil([this] { return m_user.Items(kCardList).size() == 1; });
        script();
        CConfigureIF configure;
        ASSERT_EQ(configure.InitializeCfg(nullptr), 0);
        configure.StartCfg();
        configure.TerminateCfg();
        EXPECT_TRUE(m_user.ScriptDone());
        EXPECT_EQ(m_user.Problems(), std::vector<std::string>{});
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : m_user.MessageBoxes()) {
            texts.push_back(box.request.text);
        }
        return texts;
    }

    CAppletRoot m_root;
    std::unique_ptr<tasim::Adapter> m_card;
    std::unique_ptr<CSer2net> m_server;
    ui::HeadlessUser m_user;
};

// The server went away after the detection: both pages that read the card say which line
// turned them away.
TEST_F(AppletMessagesTest, ServerGoneAfterTheDetectionIsNamedWithTheRefusal) {
    MapCom2(m_server->Url());
    const std::string refused = "\n\nCOM2: " + m_server->Url() + ": connection refused";
    RunApplet([&] {
        m_user.Then([&] { m_server->Stop(); })
            .Click(kProperties)
            .Answer(ui::kIdOk)
            .Click(kProfileProperties)
            .Answer(ui::kIdOk)
            .Click(ui::kIdCancel);
    });
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{kUnreadable + refused, kProfilesUnread + refused}));
}

// A connection lost in the middle of a download: the time-out names the loss; the card left in
// its loader then answers nothing, which names the line without a reason of the network's own.
TEST_F(AppletMessagesTest, ConnectionLostInTheDownloadIsNamedWithTheTimeout) {
    CRelay relay(m_server->Port(), CRelay::Rules{.cutAfter = 3000, .cutAt = {}});
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(relay.Port());
    MapCom2(url);
    RunApplet([&] {
        m_user.Click(kProperties)
            .Choose(kRegionList, kInternational)
            .Answer(ui::kIdYes)
            .Answer(ui::kIdOk)  // the time-out
            .Answer(ui::kIdOk)  // the card left unreadable
            .Click(ui::kIdCancel)
            .Click(ui::kIdCancel);
    });
    EXPECT_TRUE(relay.Cut());
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  kChange, std::string(kTimeout) + "\n\nCOM2: " + url + ": connection lost",
                  std::string(kUnreadable) + "\n\nCOM2: " + url}));
}

}  // namespace
