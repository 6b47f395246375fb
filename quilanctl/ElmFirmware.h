// The firmware an ELM file holds, read as the transfer's file checks read it: the structural
// check of its records, then the embedded version and type texts, parsed as the card's own
// replies. Reads the file only; any thread.
#pragma once

#include <string>

#include "quilanctl/CardAccess.h"
#include "quilanctl/Failure.h"

namespace quilanctl {

// `firmware` gets the file's version and region; a file that fails a check is refused.
Outcome ReadElmFirmware(const std::string& path, CardFirmware& firmware);

// The comparison before a download: the same firmware only when both the version texts (byte
// for byte) and the regions agree.
bool SameFirmware(const CardFirmware& card, const CardFirmware& file);

}  // namespace quilanctl
