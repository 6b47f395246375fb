/*
 * Gives each process one attachment to the shared card list, along with its named mutex and its
 * registered card-change message, all made on the first call of Instance(). The scope lock keeps
 * the mutex only when it also has the data, so its destructor unlocks exactly when Held() is true.
 */
#include "ornaslot/CardListArea.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Slot i is "COM<i+1>", not inserted, version zero, region NI-1; no window registered.
void InitialiseList(void* payload) {
    // Placement new value-initialises the whole record before the port texts are written, so every
    // other field starts at zero.
    auto* data = new (payload) CardListData{};
    for (int slot = 0; slot < kCardSlots; ++slot) {
        std::snprintf(data->Slots[slot].szPort, sizeof data->Slots[slot].szPort, "COM%d", slot + 1);
        data->Slots[slot].VersionType = VERSIONTYPE_NI1;
    }
}

}  // namespace

CCardListArea& CCardListArea::Instance() {
    static CCardListArea area;
    return area;
}

CCardListArea::CCardListArea()
    : m_pArea(sys::SharedMemory::Attach(kCardListAreaName, kCardListAreaVersion,
                                        sizeof(CardListData), InitialiseList)),
      m_Mutex("TALMONT_CARDLIST_MUTEX"),
      m_nCardChangeMessage(sys::RegisterWindowMessage("Talmont_Card_Change")) {}

CardListData* CCardListArea::Data() const {
    return m_pArea ? static_cast<CardListData*>(m_pArea->Payload()) : nullptr;
}

CCardListLock::CCardListLock() {
    CCardListArea& area = CCardListArea::Instance();
    if (area.Mutex().Lock() != sys::NamedMutex::LockResult::Acquired) {
        return;
    }
    m_pData = area.Data();
    if (!m_pData) {
        area.Mutex().Unlock();
    }
}

CCardListLock::~CCardListLock() {
    if (m_pData) {
        CCardListArea::Instance().Mutex().Unlock();
    }
}

