/*
 * Compares each selected card's firmware against the firmware found in an ELM file, without
 * writing to the card. RunFirmwareCheck parses the arguments and reads the file once, before the
 * ports are selected or any card is probed, so a bad file fails the command once. It then gives
 * each port its own CFirmwareCheckCard, holding a copy of the file's firmware. The runner collects
 * each card's end, and PrintResults prints them as text or JSON.
 */
#include "quilanctl/FirmwareCheckCard.h"

#include "quilanctl/CardDetection.h"
#include "quilanctl/CardRunner.h"
#include "quilanctl/Commands.h"
#include "quilanctl/ElmFirmware.h"

namespace quilanctl {

namespace {

std::string Described(const CardFirmware& firmware) {
    return std::string(firmware.version.szVersionText) + " (" + RegionName(firmware.type) + ")";
}

}  // namespace

CFirmwareCheckCard::CFirmwareCheckCard(std::string port, const CardFirmware& file)
    : m_strPort(std::move(port)), m_File(file) {}

CardEnd CFirmwareCheckCard::Run(CCardProgress& progress) {
    progress.Set("identifying the card");
    CardFirmware card;
    if (Outcome failed = ProbeCard(m_strPort, card)) {
        // A probe failure ends the card with the probe's code and message, no lines and an empty
        // details object.
        return {failed->code, failed->message, {}, nlohmann::ordered_json::object()};
    }
    // SameFirmware requires the version texts to match byte for byte and the regions to agree.
    bool bDiffers = !SameFirmware(card, m_File);
    CardEnd end;
    end.message = "card " + Described(card) + ", file " + Described(m_File) +
                  (bDiffers ? ": they differ" : ": the same firmware");
    // The details carry both sides separately, so a JSON reader need not parse the message.
    end.details = {{"CardVersion", card.version.szVersionText},
                   {"CardRegion", RegionName(card.type)},
                   {"FileVersion", m_File.version.szVersionText},
                   {"FileRegion", RegionName(m_File.type)},
                   {"Differs", bDiffers}};
    return end;
}

int RunFirmwareCheck(const std::vector<std::string>& arguments) {
    bool bJson = false;
    std::vector<std::string> positional;
    for (const std::string& argument : arguments) {
        if (argument == "--json") {
            // `--check` is accepted and ignored here; any other option starting with a dash is
            // refused.
            bJson = true;
        } else if (argument == "--check") {
        } else if (argument.starts_with("-")) {
            return UsageError("firmware --check: unknown option " + argument);
        } else {
            positional.push_back(argument);
        }
    }
    // Exactly two positional arguments are needed: the port selection first, then the ELM file.
    if (positional.size() != 2) {
        return UsageError("firmware --check: expected [--json] PORTS FILE.ELM");
    }
    CardFirmware file;
    if (Outcome failed = ReadElmFirmware(positional[1], file)) {
        return Report(*failed);
    }
    std::vector<std::string> ports;
    if (Outcome failed = SelectPorts(positional[0], ports)) {
        // A usage-type failure from the selection, such as a bad port name, is reported as a usage
        // error; other failures are reported as they are.
        return failed->code == kUsage ? UsageError(failed->message) : Report(*failed);
    }
    CCardRunner runner(
        ports,
        [&file](const std::string& port) {
            return std::make_unique<CFirmwareCheckCard>(port, file);
        },
        ports.size() > 1);
    std::vector<CardResult> results = runner.Run();
    return PrintResults(results, bJson, runner.Interrupted());
}

}  // namespace quilanctl
