/*
 * Implements `profiles get` and `profiles set`. Get probes one card, checks that its firmware has
 * profiles, reads them, and prints them as JSON indented by four spaces or writes them to a file.
 * Set reads the file, converts it, checks it against the profile rules, and resolves PORTS. It
 * then hands each port to a CProfilesSetCard, which CCardRunner runs, and prints the results.
 */
#include <iostream>

#include "profilerules/ProfileRules.h"
#include "quilanctl/CardAccess.h"
#include "quilanctl/CardDetection.h"
#include "quilanctl/CardRunner.h"
#include "quilanctl/Commands.h"
#include "quilanctl/ProfileJson.h"
#include "quilanctl/ProfilesSetCard.h"
#include "quilanctl/TextFile.h"

namespace quilanctl {

namespace {

// The card's profiles, from a card whose firmware has them.
Outcome ReadFromCard(const std::string& port, _CARDPROFILES& profiles) {
    CardFirmware firmware;
    // Each step runs only if the one before succeeded; the first failure is returned as it stands.
    if (Outcome failed = ProbeCard(port, firmware)) {
        return failed;
    }
    if (Outcome failed = CheckHasProfiles(port, firmware)) {
        return failed;
    }
    return ReadCardProfiles(port, profiles);
}

// Where and what, as a fault of the file's form is told.
std::string RuleBreakText(const profilerules::ProfileRuleBreak& broken) {
    // A negative profile means a field of the whole record. Profile 1 with field
    // "Alternate.Number1" gives "Profiles[1].Alternate.Number1: " followed by the rule, the same
    // form ProfilesFromJson uses.
    std::string where = broken.profile < 0
                            ? broken.field
                            : "Profiles[" + std::to_string(broken.profile) + "]." + broken.field;
    return where + ": " + broken.rule;
}

}  // namespace

int RunProfilesGet(const Arguments& arguments) {
    std::string port;
    std::string output;
    // Accepts the port alone, or the port followed by -o and a file; "-o FILE COM1" or any other
    // count is a usage error.
    if (arguments.size() == 3 && arguments[1] == "-o") {
        output = arguments[2];
    } else if (arguments.size() != 1) {
        return UsageError("profiles get: expected COMn [-o FILE]");
    }
    if (!PortArgument(arguments[0], port)) {
        return UsageError(arguments[0] + ": not a port name (COM1 ... COM10)");
    }
    _CARDPROFILES profiles;
    if (Outcome failed = ReadFromCard(port, profiles)) {
        return Report(*failed);
    }
    std::string text = ProfilesToJson(profiles).dump(4) + "\n";
    if (output.empty()) {
        std::cout << text << std::flush;
    } else if (Outcome failed = WriteTextFile(output, text)) {
        return Report(*failed);
    }
    return kSuccess;
}

int RunProfilesSet(const Arguments& arguments) {
    bool bCheck = false;
    bool bJson = false;
    Arguments positional;
    // Options may come before, between or after PORTS and FILE; anything else starting with "-" is
    // refused.
    for (const std::string& argument : arguments) {
        if (argument == "--check") {
            bCheck = true;
        } else if (argument == "--json") {
            bJson = true;
        } else if (argument.starts_with("-")) {
            return UsageError("profiles set: unknown option " + argument);
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        return UsageError("profiles set: expected [--check] [--json] PORTS FILE");
    }
    const std::string& file = positional[1];
    std::string text;
    if (Outcome failed = ReadTextFile(file, text)) {
        return Report(*failed);
    }
    _CARDPROFILES profiles;
    // The file is read and fully checked before the ports are resolved, so a bad file stops the
    // command before any card is touched.
    if (std::optional<std::string> fault = ProfilesFromJson(text, profiles)) {
        return Report({kRefused, file + ": " + *fault});
    }
    if (std::optional<profilerules::ProfileRuleBreak> broken =
            profilerules::FirstBrokenRule(profiles)) {
        return Report({kRefused, file + ": " + RuleBreakText(*broken)});
    }
    std::vector<std::string> ports;
    if (Outcome failed = SelectPorts(positional[0], ports)) {
        // A bad PORTS argument comes back as kUsage and gets the usage hint; other failures are
        // reported as they are.
        return failed->code == kUsage ? UsageError(failed->message) : Report(*failed);
    }
    CCardRunner runner(
        ports,
        [&](const std::string& port) {
            // Each card gets its own operation, which stores its own copy of the profiles.
            return std::make_unique<CProfilesSetCard>(port, profiles, file, bCheck);
        },
        ports.size() > 1);
    std::vector<CardResult> results = runner.Run();
    return PrintResults(results, bJson, runner.Interrupted());
}

}  // namespace quilanctl
