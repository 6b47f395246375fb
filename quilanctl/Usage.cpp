/*
 * Prints the command summary, reports a usage error on standard error with the usage exit code,
 * and turns a port argument into its canonical name.
 */
#include <iostream>

#include "quilanctl/Commands.h"
#include "quilanctl/ExitCode.h"
#include "quilanctl/PortMap.h"

namespace quilanctl {

void PrintUsage(std::ostream& out) {
    out << "usage: quilanctl list [--json]\n"
           "       quilanctl profiles get COMn [-o FILE]\n"
           "       quilanctl profiles set [--check] [--json] PORTS FILE\n"
           "       quilanctl firmware PORTS FILE.ELM [--keep-profiles] [--yes] [--json]\n"
           "       quilanctl firmware --check [--json] PORTS FILE.ELM\n"
           "       quilanctl ports [COMn=DEVICE | COMn= ...]\n"
           "PORTS: COMn, several separated by commas (COM1,COM3), or all\n";
}

int UsageError(const std::string& problem) {
    std::cerr << "quilanctl: " << problem << " (quilanctl --help shows the usage)" << std::endl;
    return kUsage;
}

bool PortArgument(const std::string& argument, std::string& port) {
    std::optional<std::string> name = CPortMap::CanonicalName(argument);
    // The port is left unchanged when the argument is not a port name.
    if (name) {
        port = *name;
    }
    return name.has_value();
}

}  // namespace quilanctl
