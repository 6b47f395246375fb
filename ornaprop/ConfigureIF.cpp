/*
 * Holds one heap-allocated property sheet between InitializeCfg and TerminateCfg. StartCfg adds a
 * CPropCards page, which lives on its own stack, runs the sheet modally and removes the page
 * again.
 */
#include "ConfigureIF.h"

#include <new>

#include "ornaprop/AppletSheet.h"
#include "ornaprop/PropCards.h"
#include "ornaprop/Resources.h"

namespace {

constexpr std::int32_t kNoSheet = 2000;

}  // namespace

CConfigureIF::CConfigureIF() = default;

CConfigureIF::~CConfigureIF() {
    TerminateCfg();
}

std::int32_t CConfigureIF::InitializeCfg(ui::Window* parent) {
    // Any sheet from an earlier call is deleted first, so repeated initialisation keeps only one.
    TerminateCfg();
    m_pSheet = new (std::nothrow)
        CAppletSheet(ornaprop::ThisModule().String(ornaprop::kIdsMainSheet), parent, 0);
    return m_pSheet ? 0 : kNoSheet;
}

std::int32_t CConfigureIF::StartCfg() {
    // Without a sheet there is nothing to show; the applet reports the failure itself.
    if (!m_pSheet) {
        return kNoSheet;
    }
    CPropCards page;
    page.m_pMainSheet = m_pSheet;
    page.SetHasHelp(true);
    m_pSheet->AddPage(&page);
    m_pSheet->m_nHorizontalOffset = 0;
    m_pSheet->m_nVerticalOffset = 0;
    m_pSheet->DoModal();
    // The page is removed before it goes out of scope, because the sheet outlives it.
    m_pSheet->RemovePage(&page);
    return 0;
}

std::int32_t CConfigureIF::TerminateCfg() {
    // Deleting null does nothing, so TerminateCfg may run again from the destructor.
    delete m_pSheet;
    m_pSheet = nullptr;
    return 0;
}
