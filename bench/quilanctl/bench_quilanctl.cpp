// Figures of quilanctl on several cards at once: for 1, 4 and 10 emulated adapters moving bytes
// at the line rate, the time of `list` (a detection pass over all ten ports) and of
// `profiles set` on every card (each card holds other profiles, so that each is written) and
// of `firmware` on every card (the standard North American file), each time's ratio to one
// adapter, and the processor time of each download as a share of one core over the command's
// time. Goals: a list of ten within 2.5 s; profiles set on ten within 1.3 times one; firmware on
// ten within 1.2 times one; each download below 2% of a core.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quilanctl/ProfileJson.h"
#include "tests/quilanctl/Program.h"
#include "tests/quilanctl/SampleProfiles.h"
#include "tools/mkelm/ElmFile.h"
#include "tools/tasim/Adapter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Timing {
    double seconds = -1;   // -1 when the command failed
    double processor = 0;  // user and system time of the process, in seconds
};

// quilanctl with these arguments under `root`, its output dropped.
Timing Timed(const fs::path& root, const std::vector<std::string>& arguments) {
    std::vector<std::string> strings = {QUILANCTL_PROGRAM};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = CProgram(QUILANCTL_PROGRAM, root, "1").Environment();
    std::vector<char*> argv = CProgram::Pointers(strings);
    std::vector<char*> envp = CProgram::Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Clock::time_point start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    rusage usage{};
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        wait4(pid, &status, 0, &usage);
    }
    posix_spawn_file_actions_destroy(&actions);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    auto time = [](const timeval& value) { return value.tv_sec + value.tv_usec / 1e6; };
    Timing timing;
    timing.processor = time(usage.ru_utime) + time(usage.ru_stime);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        timing.seconds = seconds;
    }
    return timing;
}

struct Figures {
    int cards;
    double list;
    double set;
    double firmware;
    double core;  // each download's share of one core
};

Figures Measure(int count) {
    char pattern[] = "/tmp/bench-quilanctl-XXXXXX";
    fs::path root = mkdtemp(pattern);
    fs::create_directories(root / "ports");
    _CARDPROFILES other = SampleProfiles(true);
    other.DefaultProfile = 0;
    std::vector<std::unique_ptr<tasim::Adapter>> cards;
    std::string ports;
    for (int n = 1; n <= count; ++n) {
        tasim::Config config;
        config.faults.pace = true;
        cards.push_back(std::make_unique<tasim::Adapter>(config));
        std::string port = "COM" + std::to_string(n);
        cards.back()->Start(root, port);
        cards.back()->SetCardProfiles(other);
        ports += (ports.empty() ? "" : ",") + port;
    }
    fs::path file = root / "office.json";
    std::ofstream(file) << quilanctl::ProfilesToJson(SampleProfiles(true)).dump(4);
    fs::path elm = root / "ROM0NA.ELM";
    std::ofstream(elm, std::ios::binary) << mkelm::BuildElm(mkelm::StandardNorthAmerica());
    Figures figures{count, Timed(root, {"list"}).seconds,
                    Timed(root, {"profiles", "set", ports, file}).seconds, -1, 0};
    Timing download = Timed(root, {"firmware", ports, elm, "--yes"});
    figures.firmware = download.seconds;
    figures.core = download.processor / count / download.seconds;
    cards.clear();
    fs::remove_all(root);
    return figures;
}

}  // namespace

int main() {
    std::vector<Figures> rows;
    for (int count : {1, 4, 10}) {
        rows.push_back(Measure(count));
    }
    std::printf("quilanctl on emulated adapters paced at 115200 bit/s (seconds; ratio to one)\n");
    std::printf("%-6s %-8s %-7s %-14s %-7s %-10s %-7s %s\n", "cards", "list", "ratio",
                "profiles set", "ratio", "firmware", "ratio", "core per download");
    for (const Figures& row : rows) {
        std::printf("%-6d %-8.2f %-7.2f %-14.2f %-7.2f %-10.2f %-7.2f %.2f%%\n", row.cards,
                    row.list, row.list / rows[0].list, row.set, row.set / rows[0].set, row.firmware,
                    row.firmware / rows[0].firmware, 100 * row.core);
    }
    const Figures& ten = rows.back();
    std::printf("goal: list of 10 within 2.5 s: %s\n",
                ten.list >= 0 && ten.list <= 2.5 ? "met" : "NOT met");
    std::printf("goal: profiles set on 10 within 1.3 x one: %s\n",
                ten.set >= 0 && ten.set <= 1.3 * rows[0].set ? "met" : "NOT met");
    std::printf("goal: firmware on 10 within 1.2 x one: %s\n",
                ten.firmware >= 0 && ten.firmware <= 1.2 * rows[0].firmware ? "met" : "NOT met");
    bool bLight = true;
    for (const Figures& row : rows) {
        bLight = bLight && row.firmware >= 0 && row.core < 0.02;
    }
    std::printf("goal: each download below 2%% of a core: %s\n", bLight ? "met" : "NOT met");
    return 0;
}
