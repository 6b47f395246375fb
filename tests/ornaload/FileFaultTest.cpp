// ELM names that name no readable regular file, and files that change under a running
// download: the download refuses them before the card hears anything, or ends without leaving
// a short image on the card.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XferFixture.h"
#include "ornaload/XmodemBlock.h"
#include "platform/ui/ProgressBar.h"

namespace {

namespace xmodem = ornaload::xmodem;

constexpr char kNewVersion[] = "3.11.02";
constexpr char kOldVersion[] = "3.10.05";

enum class Name { Directory, Fifo, DevZero, Terminal, UnreadableRegular };

struct NameCase {
    const char* name;
    Name kind;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

// Every box shown is message 10, and there is at least one.
void ExpectOnlyOpenFailed(const std::vector<std::string>& boxes) {
    EXPECT_FALSE(boxes.empty());
    for (const std::string& box : boxes) {
        EXPECT_EQ(box, kOpenFailed);
    }
}

class NotARegularFileTest : public XferTest, public ::testing::WithParamInterface<NameCase> {
  protected:
    void TearDown() override {
        if (m_nMaster >= 0) {
            close(m_nMaster);
        }
        XferTest::TearDown();
    }
    // The name of the thing to download from.
    std::string Named(Name kind) {
        switch (kind) {
            case Name::Directory: {
                std::filesystem::path folder = ElmFolder() / "FOLDER.ELM";
                std::filesystem::create_directories(folder);
                return folder.string();
            }
            case Name::Fifo: {
                std::string fifo = (ElmFolder() / "FIFO.ELM").string();
                EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                return fifo;  // no writer: opening it to read the usual way never returns
            }
            case Name::DevZero:
                return "/dev/zero";  // endless records of length 0, each of them valid
            case Name::Terminal:
                m_nMaster = posix_openpt(O_RDWR | O_NOCTTY);
                EXPECT_GE(m_nMaster, 0);
                EXPECT_EQ(grantpt(m_nMaster), 0);
                EXPECT_EQ(unlockpt(m_nMaster), 0);
                return ptsname(m_nMaster);
            case Name::UnreadableRegular:
                return "/proc/self/mem";  // a regular file whose first read fails
        }
        return {};
    }

    int m_nMaster = -1;
};

TEST_P(NotARegularFileTest, StartXferFromFileRefusesItBeforeTheCardHearsAnything) {
    tasim::Adapter& card = Card();
    card.ClearRecording();
    std::string name = Named(GetParam().kind);
    ui::HeadlessUser user;
    XferOutcome outcome = FromFile(name);
    EXPECT_EQ(outcome.status, CFileTransferIF::kNotStarted);
    EXPECT_EQ(outcome.result, kUntouched);
    ExpectOnlyOpenFailed(Boxes(user));
    EXPECT_EQ(card.Received(), "");
}

TEST_P(NotARegularFileTest, TheFileDialogRefusesItAndStaysOpen) {
    tasim::Adapter& card = Card();
    card.ClearRecording();
    std::string name = Named(GetParam().kind);
    ui::HeadlessUser user;
    user.Type(kIdFileName, name)
        .Click(ui::kIdOk)
        .Then([&user] {
            EXPECT_EQ(user.Title(), "Download");
            EXPECT_EQ(user.FocusId(), kIdFileName);
        })
        .Click(ui::kIdCancel);
    XferOutcome outcome = WithDialog("");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.result, kUntouched);
    ExpectOnlyOpenFailed(Boxes(user));
    EXPECT_EQ(card.Received(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, NotARegularFileTest,
    ::testing::Values(NameCase{"Directory", Name::Directory}, NameCase{"Fifo", Name::Fifo},
                      NameCase{"DevZero", Name::DevZero}, NameCase{"Terminal", Name::Terminal},
                      NameCase{"UnreadableRegular", Name::UnreadableRegular}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

std::function<bool()> Sending(ui::HeadlessUser& user) {
    return [&user] {
        auto* bar = dynamic_cast<ui::ProgressBar*>(user.Find(kIdProgress));
        return bar && bar->Pos() > 0;
    };
}

std::string AbortData() {
    xmodem::Block block{};
    xmodem::FillAbortData(block);
    return std::string(reinterpret_cast<const char*>(block.data()) + xmodem::kDataOffset,
                       xmodem::kDataSize);
}

// The file gives out before the length it had when it was opened: the transfer ends as a cancel
// does, with the abort block, and never as a success with a short image.
TEST_F(XferTest, AFileCutShortDuringTheTransferAbortsIt) {
    tasim::Config config;
    config.faults.pace = true;
    tasim::Adapter& card = Card(config);
    std::string file = Elm("NEW.ELM", Firmware(kNewVersion, "ISDN(NI-1,5ESS)", 40000));
    ui::HeadlessUser user;
    user.WaitUntil(Sending(user)).Then([&file] { std::filesystem::resize_file(file, 0); });
    XferOutcome outcome = FromFile(file);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.result, -7);
    EXPECT_EQ(Boxes(user), std::vector<std::string>{kOpenFailed});
    EXPECT_NE(card.Received().find(AbortData()), std::string::npos);
    EXPECT_EQ(card.Version(), kOldVersion);
    EXPECT_FALSE(card.InLoader());
}

// Another file put in the name's place during the transfer changes nothing: what was checked
// and opened is sent, to its length.
TEST_F(XferTest, AFileReplacedDuringTheTransferIsSentAsItWasOpened) {
    tasim::Config config;
    config.faults.pace = true;
    tasim::Adapter& card = Card(config);
    std::string file = Elm("NEW.ELM", Firmware(kNewVersion, "ISDN(NI-1,5ESS)", 20000));
    const std::string original = Read(file);
    std::string other = Elm("OTHER.ELM", Firmware("3.12.01", "ISDN(EURO,ETSI)", 30000));
    ui::HeadlessUser user;
    user.WaitUntil(Sending(user)).Then([&] { std::filesystem::rename(other, file); });
    XferOutcome outcome = FromFile(file);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(Boxes(user), std::vector<std::string>{});
    std::string taken = card.LastTransfer();
    ASSERT_EQ(taken.size(), (original.size() + 127) / 128 * 128);
    EXPECT_EQ(taken.substr(0, original.size()), original);
    EXPECT_EQ(card.Version(), kNewVersion);
}

}  // namespace
