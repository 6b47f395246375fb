// The download driver for programs: the same checks and engine as the dialogs, reported to the
// program; several downloads side by side in one process, each on its own thread and card, and
// a cancel of them all from another thread.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "FirmwareDownload.h"
#include "XferFixture.h"
#include "ornaload/XmodemBlock.h"

namespace {

namespace xmodem = ornaload::xmodem;

constexpr char kNewVersion[] = "3.11.02";
constexpr char kOldVersion[] = "3.10.05";

// Answers every question Yes and keeps what it was told.
class CRecordingReporter : public CFirmwareDownload::Reporter {
  public:
    void Tell(const std::string& text) override { told.push_back(text); }
    bool Ask(const std::string& question) override {
        asked.push_back(question);
        return true;
    }
    void Progress(const std::string& status, int percent, const std::string& time) override {
        if (statuses.empty() || statuses.back() != status) {
            statuses.push_back(status);
        }
        lastPercent = percent;
        lastTime = time;
    }

    std::vector<std::string> told;
    std::vector<std::string> asked;
    std::vector<std::string> statuses;
    int lastPercent = -1;
    std::string lastTime;
};

_SoftwareVer Version(const char* text) {
    _SoftwareVer version{};
    std::snprintf(version.szVersionText, sizeof version.szVersionText, "%s", text);
    return version;
}

// One download on its own thread, from the file's opening to its end.
struct Download {
    Download(const std::string& file, const char* port)
        : thread([this, file, port] {
              if (!download.Open(file.c_str()) ||
                  download.CheckFile(Version(kOldVersion), VERSIONTYPE_NI1) !=
                      CFirmwareDownload::Check::Accepted ||
                  download.Begin(port) != 0) {
                  return;
              }
              result = download.Run();
          }) {}
    ~Download() { Join(); }
    void Join() {
        if (thread.joinable()) {
            thread.join();
        }
    }

    CRecordingReporter reporter;
    CFirmwareDownload download{reporter};
    std::int32_t result = 1;
    std::thread thread;
};

std::string AbortData() {
    xmodem::Block block{};
    xmodem::FillAbortData(block);
    return std::string(reinterpret_cast<const char*>(block.data()) + xmodem::kDataOffset,
                       xmodem::kDataSize);
}

TEST_F(XferTest, TwoCardsAreUpdatedSideBySide) {
    auto first = m_root.Card("COM2");
    auto second = m_root.Card("COM3");
    std::string fileA = Elm("A.ELM", Firmware(kNewVersion, "ISDN(NI-1,5ESS)", 20000));
    std::string fileB = Elm("B.ELM", Firmware("3.12.00", "ISDN(EURO,ETSI)", 30000));
    const int threads = ThreadCount();
    {
        Download a(fileA, "COM2");
        Download b(fileB, "COM3");
        a.Join();
        b.Join();
        EXPECT_EQ(a.result, 0);
        EXPECT_EQ(b.result, 0);
        EXPECT_EQ(a.reporter.told, std::vector<std::string>{});
        ASSERT_EQ(a.reporter.asked.size(), 1u);
        EXPECT_EQ(a.reporter.asked[0].substr(0, 9), "WARN0005 ");
        // The title comes with the first estimate, if the download lasts that long.
        ASSERT_GE(a.reporter.statuses.size(), 2u);
        EXPECT_EQ(a.reporter.statuses.front(), "Please Wait .....");
        EXPECT_EQ(a.reporter.statuses.back(), "Transfer Complete. Please Wait .....");
        EXPECT_EQ(a.reporter.lastPercent, 100);
        EXPECT_EQ(a.reporter.lastTime.substr(0, 27), "Est. time remaining: 0 secs");
    }
    EXPECT_EQ(first->Version(), kNewVersion);
    EXPECT_EQ(second->Version(), "3.12.00");
    EXPECT_EQ(second->GetRegion(), tasim::Region::International);
    EXPECT_TRUE(ThreadsDownTo(threads));
}

// A cancel from another thread, as an interrupt gives it to every download at once: each card
// gets the abort block and keeps its firmware.
TEST_F(XferTest, CancellingAllDownloadsLeavesEveryCardAsItWas) {
    tasim::Config config;
    config.faults.pace = true;
    auto first = m_root.Card("COM2", config);
    auto second = m_root.Card("COM3", config);
    std::string file = Elm("NEW.ELM", Firmware(kNewVersion, "ISDN(NI-1,5ESS)", 40000));
    Download a(file, "COM2");
    Download b(file, "COM3");
    // Both are sending (the line is paced, so this takes a while on a busy machine).
    Eventually(
        [&] { return first->Received().size() >= 1000 && second->Received().size() >= 1000; },
        std::chrono::seconds(60));
    a.download.Cancel();
    b.download.Cancel();
    a.Join();
    b.Join();
    EXPECT_EQ(a.result, -7);
    EXPECT_EQ(b.result, -7);
    for (const tasim::Adapter* card : {first.get(), second.get()}) {
        EXPECT_NE(card->Received().find(AbortData()), std::string::npos);
        EXPECT_EQ(card->Version(), kOldVersion);
        EXPECT_FALSE(card->InLoader());
    }
}

TEST_F(XferTest, TheDriverTellsTheProgramWhatTheDialogsWouldShow) {
    Card();
    std::string broken = Elm("BAD.ELM", {.breakWith = mkelm::Break::Checksum});
    CRecordingReporter reporter;
    {
        CFirmwareDownload download(reporter);
        ASSERT_TRUE(download.Open(broken.c_str()));
        EXPECT_EQ(download.CheckFile(Version(kOldVersion), VERSIONTYPE_NI1),
                  CFirmwareDownload::Check::Invalid);
    }
    {
        CFirmwareDownload download(reporter);
        EXPECT_FALSE(download.Open(ElmFolder().c_str()));
        EXPECT_EQ(download.Begin("COM2"), CFirmwareDownload::kNotStarted);
    }
    EXPECT_EQ(reporter.told, (std::vector<std::string>{kInvalidFile, kOpenFailed}));
}

}  // namespace
