/*
 * Prints the detected cards as an aligned table or as a JSON array. Each row gives the port, a
 * fixed card name, the version and the region. With no cards, the table has only its header and
 * the array is empty.
 */
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "quilanctl/CardAccess.h"
#include "quilanctl/CardDetection.h"
#include "quilanctl/Commands.h"
#include "quilanctl/Failure.h"

namespace quilanctl {

namespace {

constexpr char kCardName[] = "Quilan ISDN T/A";

// The card list keeps the version's numbers and build, not its text.
std::string VersionText(const _SoftwareVer& version) {
    // For example, major 2, minor 5 and build "b3" give "2.5.b3"; an empty build gives "2.5".
    std::string text = std::to_string(version.nMajor) + "." + std::to_string(version.nMinor);
    if (version.szBuild[0] != '\0') {
        text += std::string(".") + version.szBuild;
    }
    return text;
}

void PrintTable(const _CardInfo* cards, int count) {
    // The widths pad short values for alignment; longer values are printed whole and push the
    // later columns along.
    std::printf("%-6s %-16s %-10s %s\n", "PORT", "CARD", "FIRMWARE", "REGION");
    for (int i = 0; i < count; ++i) {
        std::printf("%-6s %-16s %-10s %s\n", cards[i].szPort, kCardName,
                    VersionText(cards[i].SoftwareVer).c_str(), RegionName(cards[i].VersionType));
    }
}

void PrintJson(const _CardInfo* cards, int count) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        const _SoftwareVer& version = cards[i].SoftwareVer;
        // The JSON gives the version both as text and as its separate numbers and build.
        list.push_back({{"Port", cards[i].szPort},
                        {"Card", kCardName},
                        {"Firmware", VersionText(version)},
                        {"Major", version.nMajor},
                        {"Minor", version.nMinor},
                        {"Build", version.szBuild},
                        {"Region", RegionName(cards[i].VersionType)}});
    }
    std::cout << list.dump(4) << std::endl;
}

}  // namespace

int RunList(const Arguments& arguments) {
    // The only accepted argument lists are none and exactly "--json".
    bool bJson = arguments.size() == 1 && arguments[0] == "--json";
    if (!arguments.empty() && !bJson) {
        return UsageError("list: the only option is --json");
    }
    std::vector<_CardInfo> cards;
    if (Outcome failed = DetectCards(cards)) {
        return Report(*failed);
    }
    if (bJson) {
        PrintJson(cards.data(), static_cast<int>(cards.size()));
    } else {
        PrintTable(cards.data(), static_cast<int>(cards.size()));
    }
    return kSuccess;
}

}  // namespace quilanctl
