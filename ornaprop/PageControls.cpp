/*
 * Wraps each control step in a lookup that records a missing control. Control finds the item by
 * id; when it fails, it appends "dialog N: control C" or "page: control C" to a mutex-guarded list
 * that MissingControls copies out. Reads give false when the control is absent. IsTicked and
 * SetTick also skip a control that is not a ui::Button, without noting it.
 */
#include "ornaprop/PageControls.h"

#include <mutex>

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace ornaprop {

namespace {

std::mutex g_missingLock;
std::vector<std::string> g_missing;

// The page's control `id`, noting its absence.
ui::Window* Control(const ui::Window& page, int id) {
    ui::Window* control = page.Item(id);
    if (!control) {
        const auto* dialog = dynamic_cast<const ui::Dialog*>(&page);
        // A page that is not a ui::Dialog has no template id, so it is noted as "page".
        std::string where = dialog ? "dialog " + std::to_string(dialog->TemplateId()) : "page";
        std::lock_guard<std::mutex> lock(g_missingLock);
        // Entries are never removed, so a control missed repeatedly appears once for each miss.
        g_missing.push_back(where + ": control " + std::to_string(id));
    }
    return control;
}

}  // namespace

void EnableControls(ui::Window& page, std::initializer_list<int> ids, bool bEnable) {
    for (int id : ids) {
        if (ui::Window* control = Control(page, id)) {
            control->Enable(bEnable);
        }
    }
}

void ShowControl(ui::Window& page, int id, bool bShow) {
    if (ui::Window* control = Control(page, id)) {
        control->Show(bShow);
    }
}

bool IsControlEnabled(const ui::Window& page, int id) {
    ui::Window* control = Control(page, id);
    return control && control->IsEnabled();
}

bool IsTicked(const ui::Window& page, int id) {
    auto* box = dynamic_cast<ui::Button*>(Control(page, id));
    return box && box->IsChecked();
}

void SetTick(ui::Window& page, int id, bool bTicked) {
    if (auto* box = dynamic_cast<ui::Button*>(Control(page, id))) {
        box->SetCheck(bTicked);
    }
}

bool HasText(const ui::Window& page, int id) {
    ui::Window* control = Control(page, id);
    return control && !control->Text().empty();
}

std::vector<std::string> MissingControls() {
    std::lock_guard<std::mutex> lock(g_missingLock);
    // Returns a copy taken under the lock.
    return g_missing;
}

}  // namespace ornaprop
