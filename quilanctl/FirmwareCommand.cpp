/*
 * Parses the firmware command, checks its combination of ports and options, and runs CFirmwareCard
 * on each selected port. One port without --json is "alone": that card tells its own messages,
 * questions and progress, and ReportAlone reports its end. With several ports, or with --json, the
 * ELM file is checked once before any card is reached, and the results are printed together.
 * Several ports are accepted only with --yes.
 */
#include <unistd.h>

#include <iostream>

#include "quilanctl/CardDetection.h"
#include "quilanctl/CardRunner.h"
#include "quilanctl/Commands.h"
#include "quilanctl/ElmFirmware.h"
#include "quilanctl/FirmwareCard.h"

namespace quilanctl {

namespace {

struct Options {
    std::string ports;
    FirmwareOptions firmware;
    bool bJson = false;
};

// Options may come in any order among the positionals. For example, "COM1 fw.elm --yes" gives
// ports "COM1", file "fw.elm" and bYes. An unknown dash option, or any count of positionals but
// two, fails.
bool ParseOptions(const Arguments& arguments, Options& options) {
    Arguments positional;
    for (const std::string& argument : arguments) {
        if (argument == "--keep-profiles") {
            options.firmware.bKeepProfiles = true;
        } else if (argument == "--yes") {
            options.firmware.bYes = true;
        } else if (argument == "--json") {
            options.bJson = true;
        } else if (argument.starts_with("-")) {
            return false;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    options.ports = positional[0];
    options.firmware.file = positional[1];
    return true;
}

// The one card's end as the one-card command tells it; its exit code.
int ReportAlone(const std::string& port, const CardEnd& end) {
    // Success prints nothing here, because Restore has already written the new firmware to
    // standard output.
    if (end.code == kSuccess) {
        return kSuccess;
    }
    std::cerr << "quilanctl: " << end.message << std::endl;
    // A kept profile file is named so the user can restore it by hand.
    if (end.details.contains(kKeptProfiles)) {
        std::cerr << "quilanctl: the profiles read from " << port
                  << " before the download are kept in "
                  << end.details[kKeptProfiles].get<std::string>() << std::endl;
    }
    return end.code;
}

}  // namespace

int RunFirmware(const Arguments& arguments) {
    Options options;
    if (!ParseOptions(arguments, options)) {
        return UsageError(
            "firmware: expected COMn FILE.ELM [--keep-profiles] [--yes] [--json] (COMn: a port, "
            "several separated by commas, or all)");
    }
    std::vector<std::string> ports;
    if (Outcome failed = SelectPorts(options.ports, ports)) {
        return failed->code == kUsage ? UsageError(failed->message) : Report(*failed);
    }
    // The check comes after SelectPorts, so a selection that resolves to a single port counts as
    // alone.
    bool bAlone = ports.size() == 1 && !options.bJson;
    // Several ports require --yes.
    if (ports.size() > 1 && !options.firmware.bYes) {
        return UsageError("firmware: several cards are downloaded only with --yes");
    }
    // When alone, the card's Download checks the file and reports a bad file as the one-card
    // command does.
    if (!bAlone) {
        // A file that fails its checks is refused once, before any card is reached.
        CardFirmware file;
        if (Outcome failed = ReadElmFirmware(options.firmware.file, file)) {
            return Report(*failed);
        }
    }
    bool bTerminal = isatty(STDERR_FILENO) == 1;
    CCardRunner runner(
        ports,
        [&](const std::string& port) {
            // Every card gets the same options; `options` and `bTerminal` are captured by
            // reference and live until the runner is done.
            return std::make_unique<CFirmwareCard>(port, options.firmware, bAlone, bTerminal);
        },
        !bAlone);
    std::vector<CardResult> results = runner.Run();
    if (bAlone) {
        // With one port, the runner's only result is reported.
        return ReportAlone(results.front().port, results.front().end);
    }
    return PrintResults(results, options.bJson, runner.Interrupted());
}

}  // namespace quilanctl
