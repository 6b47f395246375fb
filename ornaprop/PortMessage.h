// The message boxes about a step that failed on a card's port. For a port that is a network
// line, what happened to the line follows the message's own text. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace ornaprop {

void PortMessage(std::uint32_t id, const std::string& port);

}  // namespace ornaprop
