// Small steps on the controls of a page, by control id: the state tables of the profile pages
// are written with these. A control the page's template lacks is a fault of the page: it is
// noted (MissingControls) and the step skips it (reads give false or empty). Called on the
// page's user-interface thread.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/sys/Export.h"

namespace ui {
class Window;
}

namespace ornaprop {

void EnableControls(ui::Window& page, std::initializer_list<int> ids, bool bEnable);
void ShowControl(ui::Window& page, int id, bool bShow);
bool IsControlEnabled(const ui::Window& page, int id);
bool IsTicked(const ui::Window& page, int id);
void SetTick(ui::Window& page, int id, bool bTicked);
bool HasText(const ui::Window& page, int id);

// The controls the steps above were asked for and did not find, as "dialog D: control C", in
// the order met, since the library was loaded. The tests require it to stay empty. Any thread.
QUILAN_EXPORT std::vector<std::string> MissingControls();

}  // namespace ornaprop
