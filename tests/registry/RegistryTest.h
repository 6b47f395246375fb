// The registry tests' fixture: a system root of its own (QUILAN_ROOT) with the hive file in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/registry/Status.h"
#include "tests/support/TempRoot.h"

namespace registry {
// Failures name the status as a number rather than as raw bytes.
inline void PrintTo(Status status, std::ostream* out) {
    *out << "Status " << static_cast<int>(status);
}
}  // namespace registry

class RegistryTest : public ::testing::Test {
  protected:
    std::filesystem::path HiveFile() const { return m_tempRoot.RegistryFile(); }
    void WriteHive(const std::string& text) const { m_tempRoot.WriteRegistry(text); }
    std::string ReadHive() const { return m_tempRoot.ReadRegistry(); }

    // No ports/: what a write leaves beside the hive is seen exactly.
    const testsupport::TempRoot m_tempRoot{"quilan-reg",
                                           {.bSetEnvironment = true, .bPortsFolder = false}};
    const std::filesystem::path m_root = m_tempRoot.Path();
};

// The keys the installation writes.
inline constexpr const char* kDirectoryKey = "SOFTWARE\\Corvane\\Quilan ISDN T/A \\Directory";
inline constexpr const char* kProfileNamesKey = "SOFTWARE\\Corvane\\Quilan ISDN T/A \\ProfileNames";

inline constexpr const char* kInstalledHive =
    "REGEDIT4\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Quilan ISDN T/A \\Directory]\n"
    "\"ElmDirectory\"=\"/usr/share/quilan/elm/\"\n"
    "\"HelpDirectory\"=\"/usr/share/quilan/help/\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Quilan ISDN T/A \\ProfileNames]\n"
    "\"Profile0\"=\"Office\"\n";
