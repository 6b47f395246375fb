// The detection pass with every port probed at once leaves the shared list byte for byte as the
// cards page's sequential pass does, from the same list and the same adapters: new, removed,
// refreshed and changed cards, a card whose version query fails, and devices of another make.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Adapters.h"
#include "CardList.h"
#include "tests/support/TempRoot.h"

namespace {

tasim::Config Card(tasim::Region region, const std::string& version) {
    tasim::Config config;
    config.region = region;
    config.version = version;
    return config;
}

// The pass of the cards page: removed cards first, then new ones, each scan from slot 0 on.
void SequentialPass(CCardList& list) {
    for (int slot = list.FindRemovedCard(0); slot != -1; slot = list.FindRemovedCard(slot + 1)) {
    }
    for (int slot = list.FindInsertedCard(0); slot != -1; slot = list.FindInsertedCard(slot + 1)) {
    }
}

using Slots = std::vector<unsigned char>;

Slots Snapshot(const CSharedView& view) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(view->Slots);
    return Slots(bytes, bytes + sizeof view->Slots);
}

void Restore(const CSharedView& view, const Slots& slots) {
    std::memcpy(view->Slots, slots.data(), slots.size());
}

TEST(CardListSideBySideTest, LeavesTheListAsTheSequentialPassDoes) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    std::vector<std::unique_ptr<tasim::Adapter>> cards;
    auto removed = StartAdapter(root, "COM7", Card(tasim::Region::NorthAmerica, "3.10.05"));
    auto changed = StartAdapter(root, "COM5", Card(tasim::Region::NorthAmerica, "3.10.05"));
    cards.push_back(StartAdapter(root, "COM2", Card(tasim::Region::International, "3.11.02")));
    SequentialPass(list);
    ASSERT_EQ(list.SetCardConfigFlag(6, 4), 0);
    ASSERT_EQ(list.SetCardConfigFlag(1, 2), 0);

    // Since then: COM7 went away, COM5 got other firmware, new cards came on COM3 (whose
    // version query fails) and COM10, and a modem of another make sits on COM1.
    removed->Stop();
    changed->Stop();
    changed = StartAdapter(root, "COM5", Card(tasim::Region::International, "3.12.01"));
    tasim::Config broken = Card(tasim::Region::NorthAmerica, "3.10.05");
    broken.faults.error.text = "ATI3";
    cards.push_back(StartAdapter(root, "COM3", broken));
    cards.push_back(StartAdapter(root, "COM10", Card(tasim::Region::NorthAmerica, "3.11.02")));
    tasim::Config modem;
    modem.ident = "Hayes Smartmodem Optima 288";
    cards.push_back(StartAdapter(root, "COM1", modem));

    CSharedView view;
    Slots before = Snapshot(view);
    SequentialPass(list);
    Slots sequential = Snapshot(view);
    ASSERT_NE(sequential, before) << "the scenario changes the list";

    Restore(view, before);
    ASSERT_EQ(list.DetectCardsSideBySide(), 0);
    Slots sideBySide = Snapshot(view);
    for (int slot = 0; slot < kCardSlots; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(std::memcmp(&view->Slots[slot], sequential.data() + slot * sizeof(_CardInfo),
                              sizeof(_CardInfo)),
                  0);
    }
    EXPECT_EQ(sideBySide, sequential);
    _CardInfo info{};
    ASSERT_EQ(list.GetPortInfo(4, info), 0);
    EXPECT_EQ(info.VersionType, VERSIONTYPE_EURO);
    EXPECT_EQ(info.SoftwareVer.nMinor, 12);
    ASSERT_EQ(list.GetPortInfo(6, info), 0);
    EXPECT_EQ(info.nInserted, 0);
    EXPECT_EQ(info.nConfigFlag, 0);
}

TEST(CardListSideBySideTest, ASecondPassChangesNothingAndFindsNoCardWhereThereIsNone) {
    testsupport::TempRoot root{"quilan-slot"};
    CCardList list;
    auto card = StartAdapter(root, "COM4");
    ASSERT_EQ(list.DetectCardsSideBySide(), 0);
    CSharedView view;
    Slots first = Snapshot(view);
    ASSERT_EQ(list.DetectCardsSideBySide(), 0);
    EXPECT_EQ(Snapshot(view), first);
    _CardInfo cards[10];
    int count = 10;
    ASSERT_EQ(list.GetCardInfoList(cards, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(cards[0].szPort, "COM4");
}

}  // namespace
