// The shared card list in one process: detection scans against emulated adapters on real
// pseudo-terminals, look-ups, flags, bad contents of the shared memory, and the change message.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Adapters.h"
#include "CardInfo.h"
#include "CardList.h"
#include "platform/sys/Messages.h"
#include "platform/sys/NamedMutex.h"
#include "tests/support/TempRoot.h"

namespace {

// An adapter that answers ATI8 with another make, so it is probed and then rejected.
tasim::Config OtherMake() {
    tasim::Config config;
    config.ident = "Hayes Smartmodem Optima 288";
    return config;
}

TEST(CardListTest, StartsWithTenEmptySlots) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    for (int slot = 0; slot < 10; ++slot) {
        SCOPED_TRACE(slot);
        _CardInfo info{};
        ASSERT_EQ(list.GetPortInfo(slot, info), 0);
        // Slot n is named COM(n+1): slot 0 is COM1 and slot 9 is COM10.
        EXPECT_EQ(std::string(info.szPort), "COM" + std::to_string(slot + 1));
        EXPECT_EQ(info.nConfigFlag, 0);
        EXPECT_EQ(info.nInserted, 0);
        EXPECT_EQ(info.SoftwareVer.nMajor, 0);
        EXPECT_STREQ(info.SoftwareVer.szBuild, "");
        EXPECT_EQ(info.VersionType, VERSIONTYPE_NI1);
    }
    _CardInfo cards[10];
    // count goes in as the array's capacity and comes back as the number of inserted cards, 0
    // here.
    int count = 10;
    EXPECT_EQ(list.GetCardInfoList(cards, count), 0);
    EXPECT_EQ(count, 0);
}

TEST(CardListTest, WithoutAdaptersEveryPortIsProbedAndNothingFound) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    // With no pseudo-terminals at all, both scans report -1.
    EXPECT_EQ(list.FindInsertedCard(0), -1) << "no ports at all";
    EXPECT_EQ(list.FindRemovedCard(0), -1);

    // Modems of another make on all ten ports: each must be asked who it is.
    std::vector<std::unique_ptr<tasim::Adapter>> modems;
    for (int n = 1; n <= 10; ++n) {
        modems.push_back(StartAdapter(root, "COM" + std::to_string(n), OtherMake()));
    }
    EXPECT_EQ(list.FindInsertedCard(0), -1);
    for (int n = 0; n < 10; ++n) {
        EXPECT_TRUE(Received(*modems[n], "ATI8\r")) << "COM" << n + 1 << " not probed";
    }
}

// The argument is the first slot to scan, so starting at 3 skips COM3 at slot 2. The emulator's
// default version comes back as 3, 10, "05".
TEST(CardListTest, AnAdapterOnCom3IsFoundOnceThenRemoved) {
    testsupport::TempRoot root{"quilan-slot"};
    auto adapter = StartAdapter(root, "COM3");
    CCardList list;
    EXPECT_EQ(list.FindInsertedCard(0), 2);
    EXPECT_EQ(list.FindInsertedCard(3), -1);

    _CardInfo info{};
    ASSERT_EQ(list.GetPortInfo(2, info), 0);
    EXPECT_EQ(info.nInserted, 1);
    EXPECT_EQ(info.SoftwareVer.nMajor, 3);
    EXPECT_EQ(info.SoftwareVer.nMinor, 10);
    EXPECT_STREQ(info.SoftwareVer.szBuild, "05");
    EXPECT_EQ(info.VersionType, VERSIONTYPE_NI1);

    // The recording is cleared so the next scan can prove it sent nothing to an inserted slot.
    adapter->ClearRecording();
    EXPECT_EQ(list.FindInsertedCard(0), -1) << "an inserted slot is not probed again";
    EXPECT_TRUE(adapter->Commands().empty());

    // Still there: refreshed, kept inserted.
    EXPECT_EQ(list.FindRemovedCard(0), -1);
    // A present card is asked ATI3 again during the removal scan and stays inserted.
    EXPECT_TRUE(Received(*adapter, "ATI3\r"));
    // Flag 5 is set so its reset to 0 on removal can be seen.
    ASSERT_EQ(list.SetCardConfigFlag(2, 5), 0);

    // Once stopped the port vanishes, and the removal scan clears inserted, flag, numbers and type
    // but keeps the version texts.
    adapter->Stop();
    EXPECT_EQ(list.FindRemovedCard(0), 2);
    EXPECT_EQ(list.FindRemovedCard(3), -1);
    ASSERT_EQ(list.GetPortInfo(2, info), 0);
    EXPECT_EQ(info.nInserted, 0);
    EXPECT_EQ(info.nConfigFlag, 0);
    EXPECT_EQ(info.SoftwareVer.nMajor, 0);
    EXPECT_EQ(info.SoftwareVer.nMinor, 0);
    EXPECT_EQ(info.VersionType, VERSIONTYPE_NI1);
    CSharedView view;
    EXPECT_STREQ(view->Slots[2].SoftwareVer.szBuild, "05") << "version texts are kept";
    EXPECT_STREQ(view->Slots[2].SoftwareVer.szVersionText, "3.10.05");
}

// Another make on COM1 and a port held open on COM2 are both passed over; once the holder closes,
// COM2 is found at slot 1.
TEST(CardListTest, PortsThatGiveNoCardAreNotInserted) {
    testsupport::TempRoot root{"quilan-slot"};
    auto other = StartAdapter(root, "COM1", OtherMake());
    auto ours = StartAdapter(root, "COM2");
    CCardInfo holder;  // COM2 in use by someone else
    ASSERT_EQ(holder.OpenConnection("COM2"), 0);
    CCardList list;
    EXPECT_EQ(list.FindInsertedCard(0), -1);
    holder.CloseConnection();
    EXPECT_EQ(list.FindInsertedCard(0), 1) << "free again";
}

TEST(CardListTest, CardInfoListWithAShortArray) {
    testsupport::TempRoot root{"quilan-slot"};
    auto com3 = StartAdapter(root, "COM3");
    tasim::Config euro;
    euro.region = tasim::Region::International;
    auto com5 = StartAdapter(root, "COM5", euro);
    CCardList list;
    ASSERT_EQ(list.FindInsertedCard(0), 2);
    ASSERT_EQ(list.FindInsertedCard(3), 4);

    _CardInfo cards[2];
    std::memset(cards, 0, sizeof cards);
    std::strcpy(cards[0].SoftwareVer.szVersionText, "caller's");
    int count = 1;
    // A capacity of 1 for two inserted cards fails with 2008 and leaves count unchanged.
    EXPECT_EQ(list.GetCardInfoList(cards, count), 2008);
    EXPECT_EQ(count, 1);

    count = 2;
    ASSERT_EQ(list.GetCardInfoList(cards, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(cards[0].szPort, "COM3");
    EXPECT_STREQ(cards[1].szPort, "COM5");
    EXPECT_EQ(cards[1].VersionType, VERSIONTYPE_EURO);
    EXPECT_STREQ(cards[0].SoftwareVer.szBuild, "05");
    // Version texts are not copied out, so the caller's text in cards[0] survives.
    EXPECT_STREQ(cards[0].SoftwareVer.szVersionText, "caller's") << "not transferred";
}

// Port names match in any case ("com3" finds COM3), but a bare prefix does not. Setting a flag by
// name on COM10 lands in slot 9.
TEST(CardListTest, LookUpsAndFlagsByIndexAndByName) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    char com3[] = "com3";
    char com10[] = "COM10";
    char unknown[] = "COM11";
    char prefix[] = "COM";
    ASSERT_EQ(list.SetCardConfigFlag(com10, 4), 0);
    ASSERT_EQ(list.SetCardConfigFlag(2, 6), 0);

    _CardInfo info{};
    ASSERT_EQ(list.GetPortInfo(com3, info), 0);
    EXPECT_STREQ(info.szPort, "COM3");
    EXPECT_EQ(info.nConfigFlag, 6);
    ASSERT_EQ(list.GetPortInfo(9, info), 0);
    EXPECT_EQ(info.nConfigFlag, 4);

    struct Row {
        const char* name;
        std::int32_t result;
    };
    // Each result is computed while the initializer list is built, so every call runs before the
    // loop checks any of them.
    for (const Row& row :
         {Row{"slot -1", list.GetPortInfo(-1, info)}, Row{"slot 10", list.GetPortInfo(10, info)},
          Row{"unknown name", list.GetPortInfo(unknown, info)},
          Row{"a prefix of a name", list.GetPortInfo(prefix, info)},
          Row{"null name", list.GetPortInfo(static_cast<char*>(nullptr), info)},
          Row{"flag slot -1", list.SetCardConfigFlag(-1, 1)},
          Row{"flag slot 10", list.SetCardConfigFlag(10, 1)},
          Row{"flag unknown name", list.SetCardConfigFlag(unknown, 1)}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result, 2008);
    }
    // An out-of-range start slot gives -1 rather than an error code.
    EXPECT_EQ(list.FindInsertedCard(-1), -1);
    EXPECT_EQ(list.FindInsertedCard(10), -1);
    EXPECT_EQ(list.FindRemovedCard(10), -1);
}

TEST(CardListTest, CardNamesOfAllTenSlots) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    // Slot 0 has a name even though COM1 may hold no card.
    EXPECT_STREQ(list.GetCardName(0), "COM1") << "slot 0 has a name too";
    EXPECT_STREQ(list.GetCardName(2), "COM3");
    EXPECT_STREQ(list.GetCardName(9), "COM10");
    EXPECT_EQ(list.GetCardName(-1), nullptr);
    EXPECT_EQ(list.GetCardName(10), nullptr);
}

// Another process filled slot 3's name and build with no terminating NUL and put an arbitrary
// value in the flag.
TEST(CardListTest, APortNameWithoutItsNulIsNeverOverrun) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    ASSERT_STREQ(list.GetCardName(3), "COM4");
    CSharedView view;
    // Another process of the root wrote a name that fills its array, and numbers behind it.
    std::memset(view->Slots[3].szPort, 'X', sizeof view->Slots[3].szPort);
    view->Slots[3].nConfigFlag = 0x41414141;
    std::memset(view->Slots[3].SoftwareVer.szBuild, 'Y', sizeof view->Slots[3].SoftwareVer.szBuild);

    // GetCardName gives null for the unterminated name instead of reading past it.
    EXPECT_EQ(list.GetCardName(3), nullptr);
    _CardInfo info{};
    ASSERT_EQ(list.GetPortInfo(3, info), 0);
    // GetPortInfo still succeeds, copying each text cut to one byte short of its array and
    // NUL-terminated.
    EXPECT_EQ(std::strlen(info.szPort), sizeof info.szPort - 1);
    EXPECT_EQ(std::strlen(info.SoftwareVer.szBuild), sizeof info.SoftwareVer.szBuild - 1);
    char com4[] = "COM4";
    // The stored name no longer reads as "COM4", so look-up by name fails with 2008.
    EXPECT_EQ(list.GetPortInfo(com4, info), 2008);
    EXPECT_EQ(list.FindInsertedCard(3), -1);
    // The slot is marked inserted so that the removal scan considers it; it is reported removed
    // because no port of that name can be opened.
    view->Slots[3].nInserted = 1;
    EXPECT_EQ(list.FindRemovedCard(3), 3) << "a port of that name cannot be opened";
}

// A window on its own thread, pumping messages until told to stop.
class CWindowThread {
  public:
    // The constructor spins until the window thread has created its endpoint, so Window() is valid
    // as soon as construction returns.
    CWindowThread() {
        std::atomic<bool> created{false};
        m_thread = std::thread([&] {
            m_window = sys::CreateWindowEndpoint(
                [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
                    // Only the latest message is kept, with a running count; the fields are
                    // atomics because the test thread reads them while this thread writes them.
                    m_nMessage = message;
                    m_nWParam = wParam;
                    m_nLParam = lParam;
                    m_nHandled++;
                    return sys::MessageResult{0};
                });
            created = true;
            // The stop flag is checked between short pumps, so the destructor's request is seen
            // within one pump call.
            while (!m_bStop) {
                sys::PumpMessages(20);
            }
            sys::DestroyWindowEndpoint(m_window);
        });
        while (!created) {
            std::this_thread::yield();
        }
    }
    // Stopping and then joining lets the window be destroyed on the thread that created it.
    ~CWindowThread() {
        m_bStop = true;
        m_thread.join();
    }
    sys::WindowHandle Window() const { return m_window; }

    std::atomic<int> m_nHandled{0};
    std::atomic<std::uint32_t> m_nMessage{0};
    std::atomic<std::uintptr_t> m_nWParam{0};
    std::atomic<std::intptr_t> m_nLParam{0};

  private:
    std::atomic<sys::WindowHandle> m_window{0};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

TEST(CardListTest, CardChangesAreSentToTheRegisteredWindow) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    CWindowThread window;
    _CardInfo card{};
    std::strcpy(card.szPort, "COM10");
    card.nInserted = 1;
    card.nConfigFlag = 2;
    EXPECT_EQ(list.UpdateCtrlPanelApplet(card), 0);
    // With no window registered, updates succeed and deliver nothing.
    EXPECT_EQ(window.m_nHandled, 0) << "no window registered yet";

    ASSERT_EQ(list.RegisterCtrlApplet(window.Window()), 0);
    struct Row {
        const char* port;
        std::int32_t inserted;
        std::int32_t flag;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    // wParam is the COM number. lParam has the low 16 bits of nInserted in its low word and the
    // low 16 bits of the flag in its high word: COM3 with 0x10001 and 0x12345 gives 0x2345 << 16 |
    // 0x0001 = 0x23450001.
    for (const Row& row : {Row{"COM10", 1, 2, 10, 0x00020001}, Row{"COM1", 0, 0, 1, 0},
                           Row{"COM3", 0x10001, 0x12345, 3, 0x23450001}}) {
        SCOPED_TRACE(row.port);
        std::strcpy(card.szPort, row.port);
        card.nInserted = row.inserted;
        card.nConfigFlag = row.flag;
        int before = window.m_nHandled;
        EXPECT_EQ(list.UpdateCtrlPanelApplet(card), 0);
        // The count is checked right after the call returns, so delivery must finish before
        // UpdateCtrlPanelApplet returns.
        EXPECT_EQ(window.m_nHandled, before + 1) << "handled before the call returns";
        EXPECT_EQ(window.m_nMessage, sys::RegisterWindowMessage("Talmont_Card_Change"));
        EXPECT_EQ(window.m_nWParam, row.wParam);
        EXPECT_EQ(window.m_nLParam, row.lParam);
    }

    ASSERT_EQ(list.DeregisterCtrlApplet(), 0);
    int before = window.m_nHandled;
    // After deregistering, updates still return 0 but reach no window.
    EXPECT_EQ(list.UpdateCtrlPanelApplet(card), 0);
    EXPECT_EQ(window.m_nHandled, before);
}

// A thread takes the list's named mutex and ends while still holding it. The next operation
// reports 2007, the one after succeeds, and the stored flag 9 is intact.
TEST(CardListTest, AHolderThatEndedFailsOneOperationAndTheNextWorks) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    ASSERT_EQ(list.SetCardConfigFlag(4, 9), 0);
    std::thread([] {
        sys::NamedMutex lock("TALMONT_CARDLIST_MUTEX");
        ASSERT_EQ(lock.Lock(), sys::NamedMutex::LockResult::Acquired);
    }).join();
    _CardInfo info{};
    EXPECT_EQ(list.GetPortInfo(4, info), 2007);
    ASSERT_EQ(list.GetPortInfo(4, info), 0);
    EXPECT_EQ(info.nConfigFlag, 9);
}

}  // namespace
