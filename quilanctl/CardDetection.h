// The detection pass of quilanctl: every port probed at once, the shared card list left as the
// cards page's pass would leave it. Main thread; takes seconds.
#pragma once

#include <string>
#include <vector>

#include "CardInfoRecord.h"
#include "quilanctl/Failure.h"

namespace quilanctl {

// The inserted cards after the pass, in slot order.
Outcome DetectCards(std::vector<_CardInfo>& cards);

// The ports of a command's first argument: "all" (every card found by a detection pass), or
// one or more port names separated by commas ("COM1,com3"). Each port once.
Outcome SelectPorts(const std::string& argument, std::vector<std::string>& ports);

}  // namespace quilanctl
