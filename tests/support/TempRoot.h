// A system root of its own for a test: a fresh temporary directory with an empty ports/ folder,
// so that every COM port without an emulated adapter is really absent. Its state directory
// run/ (the card list, the registry's lock file) is made inside it on first use, so removing
// the root removes its state too.
//
// The root is the process's QUILAN_ROOT from construction to destruction (child processes
// inherit it) unless the test's Options say otherwise; the directory and everything in it are
// removed at destruction. Used on the test's thread.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

class TempRoot {
  public:
    struct Options {
        bool bSetEnvironment = true;  // the root is QUILAN_ROOT while it lives
        bool bPortsFolder = true;     // false: no ports/, for what is to make it itself
    };

    // `tag` names the directory in /tmp, so that a root left by a killed test says whose it is.
    explicit TempRoot(std::string_view tag = "quilan") : TempRoot(tag, Options{}) {}
    TempRoot(std::string_view tag, Options options) : m_bSetEnvironment(options.bSetEnvironment) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary directory for a system root");
        }
        m_path = pattern;
        if (options.bPortsFolder) {
            std::filesystem::create_directory(m_path / "ports");
        }
        if (m_bSetEnvironment) {
            setenv("QUILAN_ROOT", m_path.c_str(), 1);
        }
    }
    ~TempRoot() {
        if (m_bSetEnvironment) {
            unsetenv("QUILAN_ROOT");
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path StateDirectory() const { return m_path / "run"; }
    std::filesystem::path RegistryFile() const { return m_path / "registry.reg"; }

    void WriteRegistry(std::string_view text) const {
        std::ofstream(RegistryFile(), std::ios::binary) << text;
    }
    std::string ReadRegistry() const {
        std::ifstream in(RegistryFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path Port(const std::string& comName) const {
        return m_path / "ports" / comName;
    }
    // Makes ports/<comName> a symbolic link to `device` (replacing an earlier one).
    void LinkPort(const std::string& comName, const std::filesystem::path& device) const {
        const std::filesystem::path entry = Port(comName);
        std::error_code ignored;
        std::filesystem::remove(entry, ignored);
        std::filesystem::create_symlink(device, entry);
    }

  private:
    std::filesystem::path m_path;
    bool m_bSetEnvironment;
};

}  // namespace testsupport
