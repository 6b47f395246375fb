// Root, operators and an outsider using one system root at the same time, each a real process
// of its own user: the card list and the registry are shared by root and the operators in any
// order, and an outsider can neither read, pre-create nor hold anything of the root's state.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>

#include "UserProcess.h"
#include "tests/support/TempRoot.h"
#include "tools/tasim/Adapter.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProfileNames[] = "SOFTWARE\\Corvane\\Quilan ISDN T/A \\ProfileNames";
constexpr const char* kStateFiles[] = {"CARDLIS", "mutex-TALMONT_CARDLIST_MUTEX",
                                       "registry.reg.lock"};

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A root laid out as the package lays out the installed one: the root and the registry file
// writable by the operators' group, the state directory root's and theirs only.
class OperatorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root: it runs programs as other users through setpriv";
        }
        ASSERT_EQ(chown(m_root.c_str(), 0, kOperators), 0);
        ASSERT_EQ(chmod(m_root.c_str(), 02775), 0);
        // ports/ as it is made inside the root's set-group-ID folder.
        ASSERT_EQ(chown((m_root / "ports").c_str(), 0, kOperators), 0);
        ASSERT_EQ(chmod((m_root / "ports").c_str(), 02755), 0);
        std::ofstream(m_root / "registry.reg", std::ios::binary)
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" << kProfileNames << "]\n";
        ASSERT_EQ(chown((m_root / "registry.reg").c_str(), 0, kOperators), 0);
        ASSERT_EQ(chmod((m_root / "registry.reg").c_str(), 0664), 0);
        fs::create_directory(State());
        ASSERT_EQ(chown(State().c_str(), 0, kOperators), 0);
        ASSERT_EQ(chmod(State().c_str(), 02770), 0);
        setenv("QUILAN_FRONTEND", "headless", 1);
    }
    void TearDown() override { m_cards.clear(); }

    fs::path State() const { return m_root / "run"; }

    // An emulated card on `com` whose device belongs to the operators, as serial devices do.
    fs::path Card(const std::string& com) {
        auto card = std::make_unique<tasim::Adapter>(tasim::Config{});
        EXPECT_TRUE(card->Start(m_root, com));
        fs::path device = card->SlavePath();
        EXPECT_EQ(chown(device.c_str(), 0, kOperators), 0);
        EXPECT_EQ(chmod(device.c_str(), 0660), 0);
        m_cards.push_back(std::move(card));
        return device;
    }

    // The state files left in the state directory.
    std::vector<std::string> StateLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(State())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    const testsupport::TempRoot m_tempRoot{"quilan-users"};
    fs::path m_root = m_tempRoot.Path();
    std::vector<std::unique_ptr<tasim::Adapter>> m_cards;
};

// Runs `command` as `user` to its end, failing instead of waiting when it is held up for long.
UserRun RunBounded(const User& user, std::vector<std::string> command) {
    auto run = std::async(std::launch::async, [&] { return RunAs(user, command); });
    if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << user.name << " is held up";
    }
    return run.get();
}

TEST_F(OperatorsTest, AnOperatorAndRootShareTheCardListEitherWayRound) {
    for (const auto& [first, second] : {std::pair{&kRoot, &kOperator}, {&kOperator, &kRoot}}) {
        SCOPED_TRACE(std::string(first->name) + " first");
        {
            CUserProcess holder(*first, {ORNASLOT_PEER, "set-flag", "COM5", "7", "stay"});
            ASSERT_EQ(holder.ReadLine(), "0");
            EXPECT_EQ(RunBounded(*second, {ORNASLOT_PEER, "get-flag", "COM5"}).output, "0 7\n");
            EXPECT_EQ(RunBounded(*second, {ORNASLOT_PEER, "set-flag", "COM6", "3"}).output, "0\n");
            EXPECT_EQ(RunBounded(*first, {ORNASLOT_PEER, "get-flag", "COM6"}).output, "0 3\n");
            for (const char* file : {"CARDLIS", "mutex-TALMONT_CARDLIST_MUTEX"}) {
                struct stat status = {};
                ASSERT_EQ(stat((State() / file).c_str(), &status), 0) << file;
                EXPECT_EQ(status.st_gid, kOperators) << file;
                EXPECT_EQ(status.st_mode & 07777, 0660u) << file;
            }
        }
        EXPECT_EQ(StateLeft(), std::vector<std::string>{}) << "the last user removes the state";
    }
}

TEST_F(OperatorsTest, TwoOperatorsListTheCardsAtOnceWhileRootHoldsTheList) {
    Card("COM3");
    CUserProcess rootHolder(kRoot, {ORNASLOT_PEER, "set-flag", "COM9", "1", "stay"});
    ASSERT_EQ(rootHolder.ReadLine(), "0");
    auto first = std::async(std::launch::async, [] {
        return RunAs(kOperator, {QUILANCTL, "list"});
    });
    UserRun second = RunAs(kSecondOperator, {QUILANCTL, "list"});
    UserRun firstRun = first.get();
    for (const UserRun* run : {&firstRun, &second}) {
        EXPECT_EQ(run->status, 0) << run->output;
        EXPECT_NE(run->output.find("COM3"), std::string::npos) << run->output;
    }
    EXPECT_EQ(RunBounded(kRoot, {ORNASLOT_PEER, "list-when-told"}).output, "ready\n0 1\n");
}

// Everything an operator does with a card, while root keeps the card list attached: the list,
// the profiles read and written back, and a firmware download (the standard file of the
// card's region), whose version the card then reports.
TEST_F(OperatorsTest, AnOperatorUsesACardWhileRootHoldsTheList) {
    Card("COM3");
    CUserProcess rootHolder(kRoot, {ORNASLOT_PEER, "set-flag", "COM9", "1", "stay"});
    ASSERT_EQ(rootHolder.ReadLine(), "0");
    const std::string profiles = (m_root / "office.json").string();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{QUILANCTL, "list"},
          {QUILANCTL, "profiles", "get", "COM3", "-o", profiles},
          {QUILANCTL, "profiles", "set", "COM3", profiles},
          {QUILANCTL, "firmware", "COM3", ELM_DIR "ROM0NA.ELM", "--yes"}}) {
        SCOPED_TRACE(command[1]);
        UserRun run = RunBounded(kOperator, command);
        EXPECT_EQ(run.status, 0) << run.output;
    }
    EXPECT_EQ(m_cards.front()->Version(), "3.11.02");
    EXPECT_EQ(RunBounded(kRoot, {ORNASLOT_PEER, "get-flag", "COM9"}).output, "0 1\n");
}

TEST_F(OperatorsTest, AnOutsiderCanNeitherReadNorPrecreateNorHoldTheState) {
    std::vector<std::string> attack = {STATE_PROBE, "attack", State().string()};
    attack.insert(attack.end(), std::begin(kStateFiles), std::end(kStateFiles));
    auto expectAllRefused = [](CUserProcess& attacker) {
        for (std::string line = attacker.ReadLine(); line != "holding";
             line = attacker.ReadLine()) {
            ASSERT_FALSE(line.empty()) << "the probe ended early";
            EXPECT_NE(line.substr(line.size() - 4), ": ok") << line;
        }
    };
    {
        SCOPED_TRACE("before anyone used the root");
        fs::remove(State());  // the outsider may try to make it, too
        CUserProcess attacker(kOutsider, attack);
        expectAllRefused(attacker);
        EXPECT_FALSE(fs::exists(State()));
        EXPECT_EQ(RunBounded(kRoot, {ORNASLOT_PEER, "get-flag", "COM1"}).output, "0 0\n");
    }
    {
        SCOPED_TRACE("while root and an operator use it");
        CUserProcess rootHolder(kRoot, {ORNASLOT_PEER, "set-flag", "COM2", "4", "stay"});
        ASSERT_EQ(rootHolder.ReadLine(), "0");
        ASSERT_EQ(RunBounded(kOperator, {QUILAN_REGEDIT, kProfileNames, "Profile0=Office"}).status,
                  0);
        CUserProcess attacker(kOutsider, attack);
        expectAllRefused(attacker);
        // Root's next list and registry write go through while the outsider still runs.
        EXPECT_EQ(RunBounded(kRoot, {ORNASLOT_PEER, "get-flag", "COM2"}).output, "0 4\n");
        EXPECT_EQ(RunBounded(kRoot, {QUILAN_REGEDIT, kProfileNames, "Profile1=Lab"}).status, 0);
    }
    UserRun list = RunBounded(kOutsider, {QUILANCTL, "list"});
    EXPECT_EQ(list.status, 4);
    EXPECT_EQ(list.output, "quilanctl: " + State().string() +
                               ": permission denied (the directory belongs to group " +
                               std::to_string(kOperators) + "; add the user to that group)\n");
    EXPECT_NE(RunBounded(kOutsider, {QUILAN_REGEDIT, kProfileNames, "Profile2=Mine"}).status, 0);
    EXPECT_EQ(ReadText(m_root / "registry.reg").find("Mine"), std::string::npos);
}

TEST_F(OperatorsTest, AnOperatorRenamesAProfileAndTheRegistryKeepsItsGroupAndMode) {
    CUserProcess rootHolder(kRoot, {ORNASLOT_PEER, "set-flag", "COM2", "4", "stay"});
    ASSERT_EQ(rootHolder.ReadLine(), "0");
    const fs::path hive = m_root / "registry.reg";
    struct Step {
        const User* user;
        const char* value;
        unsigned owner;  // the file's owner after the step
    };
    // The operator's rename makes the file the operator's; root's write keeps that owner.
    for (const Step& step : {Step{&kOperator, "Profile0=Home", kOperator.uid},
                             Step{&kRoot, "Profile1=Office", kOperator.uid},
                             Step{&kSecondOperator, "Profile2=Lab", kSecondOperator.uid}}) {
        SCOPED_TRACE(std::string(step.user->name) + " sets " + step.value);
        UserRun run = RunBounded(*step.user, {QUILAN_REGEDIT, kProfileNames, step.value});
        ASSERT_EQ(run.status, 0) << run.output;
        struct stat status = {};
        ASSERT_EQ(stat(hive.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, step.owner);
        EXPECT_EQ(status.st_gid, kOperators);
        EXPECT_EQ(status.st_mode & 07777, 0664u);
    }
    std::string text = ReadText(hive);
    for (const char* value :
         {"\"Profile0\"=\"Home\"", "\"Profile1\"=\"Office\"", "\"Profile2\"=\"Lab\""}) {
        EXPECT_NE(text.find(value), std::string::npos) << text;
    }
    EXPECT_FALSE(fs::exists(m_root / "registry.reg.lock")) << "no lock file beside the registry";
    EXPECT_FALSE(fs::exists(State() / "registry.reg.lock")) << "the last writer removes it";
}

TEST_F(OperatorsTest, APortThatCannotBeOpenedSaysWhyAndWhoHoldsIt) {
    const fs::path device = Card("COM3");
    UserRun denied = RunBounded(kOutsider, {QUILANCTL, "profiles", "get", "COM3"});
    EXPECT_EQ(denied.output, "quilanctl: COM3: " + device.string() +
                                 ": permission denied (the device belongs to group " +
                                 std::to_string(kOperators) + "; add the user to that group)\n");

    CUserProcess holder(kOperator, {STATE_PROBE, "hold-port", device.string()});
    ASSERT_EQ(holder.ReadLine(), "holding");
    const std::string busy = "quilanctl: COM3: " + device.string() +
                             " is in use by state_probe (pid " + std::to_string(holder.Pid()) +
                             ")\n";
    for (const User* user : {&kSecondOperator, &kRoot}) {
        SCOPED_TRACE(user->name);
        UserRun run = RunBounded(*user, {QUILANCTL, "profiles", "get", "COM3"});
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.output, busy);
    }
}

}  // namespace
