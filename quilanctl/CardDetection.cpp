/*
 * Runs the card list's detection pass and turns a command's port argument into a list of distinct
 * port names. For "all", SelectPorts takes the ports of the detected cards. Otherwise it splits
 * the argument on commas and passes each piece to PortArgument, refusing bad names, repeats and an
 * empty or trailing-comma list.
 */
#include "quilanctl/CardDetection.h"

#include <algorithm>
#include <sstream>

#include "CardList.h"
#include "platform/sys/StateDirectory.h"
#include "quilanctl/Commands.h"

namespace quilanctl {

namespace {

// The buffer's size: count goes in as this capacity and comes back as the number of entries
// filled, which bounds the copy.
constexpr int kSlots = 10;

}  // namespace

Outcome DetectCards(std::vector<_CardInfo>& cards) {
    CCardList list;
    _CardInfo found[kSlots] = {};
    int count = kSlots;
    if (list.DetectCardsSideBySide() != 0 || list.GetCardInfoList(found, count) != 0) {
        // A refused state file or directory says what is wrong and what to do.
        std::string refusal = sys::LastStateRefusal();
        return Failure{kCardError, refusal.empty() ? "the card list cannot be read" : refusal};
    }
    cards.assign(found, found + count);
    return std::nullopt;
}

Outcome SelectPorts(const std::string& argument, std::vector<std::string>& ports) {
    ports.clear();
    if (argument == "all") {
        std::vector<_CardInfo> cards;
        if (Outcome failed = DetectCards(cards)) {
            return failed;
        }
        for (const _CardInfo& card : cards) {
            ports.emplace_back(card.szPort);
        }
        if (ports.empty()) {
            // "all" with no card found fails instead of giving an empty list.
            return Failure{kNoCard, "no Quilan ISDN T/A was found"};
        }
        return std::nullopt;
    }
    std::istringstream list(argument);
    // An empty piece, as in "COM1,,COM3", reaches PortArgument as an empty name.
    for (std::string name; std::getline(list, name, ',');) {
        std::string port;
        if (!PortArgument(name, port)) {
            return Failure{kUsage, (name.empty() ? std::string("an empty name") : name) +
                                       ": not a port name (COM1 ... COM10, or all)"};
        }
        // Compared after PortArgument's conversion, so two spellings it maps to the same port are
        // caught.
        if (std::find(ports.begin(), ports.end(), port) != ports.end()) {
            return Failure{kUsage, port + " is named twice"};
        }
        ports.push_back(port);
    }
    // getline gives no piece after a trailing comma, so "COM1," would pass without this check; an
    // empty argument gives no piece at all and also ends here.
    if (ports.empty() || argument.ends_with(",")) {
        return Failure{kUsage, "\"" + argument + "\": not a list of ports"};
    }
    return std::nullopt;
}

}  // namespace quilanctl
