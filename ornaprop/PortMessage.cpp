/*
 * Shows the module's string `id` in a message box, with WithNetworkFailure adding what happened to
 * the port's line.
 */
#include "ornaprop/PortMessage.h"

#include "ornaprop/Resources.h"
#include "platform/serial/NetworkFailure.h"
#include "platform/ui/MessageBox.h"

namespace ornaprop {

void PortMessage(std::uint32_t id, const std::string& port) {
    ui::MessageBoxText(ThisModule(), serial::WithNetworkFailure(ThisModule().String(id), port));
}

}  // namespace ornaprop
