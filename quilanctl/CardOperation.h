// One command's work on one card, as the multi-card runner runs it: one object per card, made
// before the run and destroyed after it.
//
// Run is called once, on a thread of the card's own, and does one or more conversations with
// the card, each opening and closing the port itself. Cancel may be called once from the
// runner's thread while Run is running (when the user interrupts): it asks Run to end soon,
// with the card left sound, and must not block.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quilanctl/CardProgress.h"
#include "quilanctl/ExitCode.h"

namespace quilanctl {

// How a card's operation ended.
struct CardEnd {
    int code = kSuccess;  // the exit code the single-card command would give
    std::string message;  // one line; the port's name in front of it is optional
    // Further lines of the text form, each shown after the port's name.
    std::vector<std::string> lines;
    // Further members of the card's object in the JSON form.
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
};

class CCardOperation {
  public:
    virtual ~CCardOperation() = default;
    virtual CardEnd Run(CCardProgress& progress) = 0;
    virtual void Cancel() = 0;
};

}  // namespace quilanctl
