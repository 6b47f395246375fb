// The Debian packages of this build, made by CPack and handled by dpkg in a scratch root: what
// they hold and need, the registry written by the maintainer script and kept by an upgrade, the
// state directory and the operators' access to the root,
// nothing left by a removal but the administrator's system root, and that gone after a purge;
// and, where lintian is installed, that it finds neither an error nor a warning in them.
#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <iostream>

#include "tests/package/Scratch.h"
#include "tools/tasim/Adapter.h"

namespace fs = std::filesystem;

namespace {

// kVersion must match the version CPack puts into the file names and the changelog; kUpgrade only
// names the repacked package that the upgrade installs.
constexpr char kVersion[] = "1.0";
constexpr char kUpgrade[] = "1.0.1";

class PackageTest : public ScratchTest {
  protected:
    // dpkg's records inside the scratch root; the test creates info, updates and an empty status
    // file there before the first dpkg call.
    fs::path Admin() const { return m_scratch / "var/lib/dpkg"; }

    // dpkg on the scratch root; the maintainer scripts run outside it with DPKG_ROOT set, and
    // the scratch root has none of the system's packages to satisfy the dependencies.
    ShellRun Dpkg(const std::string& arguments) const {
        // The forces let dpkg work on a root it does not own, with dependencies it cannot find
        // there, and run the maintainer scripts without a chroot.
        return Shell("dpkg --root=" + Quoted(m_scratch) +
                     " --force-script-chrootless --force-depends --force-not-root " + arguments);
    }
    // The quilan package of another version, repacked from `package` (uncompressed: quickly).
    fs::path Repacked(const fs::path& package, const std::string& version) const {
        // The unpacked tree sits beside the scratch root rather than inside it, and is removed
        // whether or not the repack worked.
        fs::path tree = m_scratch.parent_path() / (m_scratch.filename().string() + "-repack");
        fs::path repacked = m_scratch / "packages" / ("quilan_" + version + ".deb");
        // The package is unpacked with its control files, and its Version line is rewritten. It is
        // then rebuilt uncompressed, with every file owned by root whoever runs the test.
        ShellRun run =
            Shell("dpkg-deb -R " + Quoted(package) + " " + Quoted(tree) +
                  " && sed -i 's/^Version: .*/Version: " + version + "/' " +
                  Quoted(tree / "DEBIAN/control") + " && dpkg-deb --root-owner-group -Znone -b " +
                  Quoted(tree) + " " + Quoted(repacked) + " >/dev/null");
        fs::remove_all(tree);
        // EXPECT rather than ASSERT because the function returns a value; on failure the returned
        // path may not exist, and the later dpkg -i fails on it.
        EXPECT_EQ(run.status, 0) << run.output;
        return repacked;
    }
    // Files and links left outside dpkg's own records.
    std::vector<std::string> Left() const {
        // Left walks the scratch root but skips var and packages. It keeps every non-directory,
        // and also symlinks, since is_directory follows a link to a directory. The sorted result
        // compares with a fixed list regardless of walk order.
        std::vector<std::string> left;
        for (auto it = fs::recursive_directory_iterator(m_scratch);
             it != fs::recursive_directory_iterator(); ++it) {
            fs::path relative = fs::relative(it->path(), m_scratch);
            // disable_recursion_pending stops the descent; the directory itself is never added,
            // because it is a directory.
            if (relative == "var" || relative == "packages") {
                it.disable_recursion_pending();
            } else if (!it->is_directory() || it->is_symlink()) {
                left.push_back(relative.string());
            }
        }
        std::sort(left.begin(), left.end());
        return left;
    }
};

// One test with several stages, because each dpkg step works on the state the previous one left.
TEST_F(PackageTest, InstallsUpgradesRemovesAndPurgesInAScratchRoot) {
    fs::path packages = m_scratch / "packages";
    ShellRun made = Shell("cd " + Quoted(BUILD_DIR) + " && cpack -G DEB -B " + Quoted(packages));
    ASSERT_EQ(made.status, 0) << made.output;
    fs::path quilan = packages / ("quilan_" + std::string(kVersion) + "_" + DEB_ARCH + ".deb");
    fs::path tools = packages / ("quilan-tools_" + std::string(kVersion) + "_" + DEB_ARCH + ".deb");
    ASSERT_TRUE(fs::exists(quilan)) << made.output;
    ASSERT_TRUE(fs::exists(tools)) << made.output;
    // The ansible package is built for all architectures, so its name carries "all" instead of
    // DEB_ARCH.
    fs::path ansible = packages / ("quilan-ansible_" + std::string(kVersion) + "_all.deb");
    ASSERT_TRUE(fs::exists(ansible)) << made.output;

    {
        SCOPED_TRACE("what the packages hold and need");
        ShellRun contents = Shell("dpkg-deb -c " + Quoted(quilan));
        EXPECT_NE(contents.output.find("./usr/bin/quilanctl"), std::string::npos);
        EXPECT_NE(contents.output.find("./" + (kLibDir / "ornapanel.cpl").string()),
                  std::string::npos);
        // The quilan package ships nothing under etc, and the emulator belongs only in
        // quilan-tools.
        EXPECT_EQ(contents.output.find("./etc/"), std::string::npos) << contents.output;
        EXPECT_EQ(contents.output.find("tasim"), std::string::npos) << contents.output;
        ShellRun depends = Shell("dpkg-deb -f " + Quoted(quilan) + " Depends");
        for (const char* library :
             {"libc6", "libstdc++6", "libgcc-s1", "libtinfo6", "libgensio4"}) {
            EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;
        }
        // A find for "quilan" in the Depends field means the main package may depend on none of
        // its siblings.
        EXPECT_EQ(depends.output.find("quilan"), std::string::npos) << depends.output;
        ShellRun toolsContents = Shell("dpkg-deb -c " + Quoted(tools));
        EXPECT_NE(toolsContents.output.find("./usr/bin/tasim"), std::string::npos);
        EXPECT_NE(toolsContents.output.find("./usr/share/man/man1/mkelm.1.gz"), std::string::npos);
        ShellRun toolsDepends = Shell("dpkg-deb -f " + Quoted(tools) + " Depends");
        // quilan-tools asks for exactly the same version of quilan.
        EXPECT_NE(toolsDepends.output.find("quilan (= 1.0)"), std::string::npos)
            << toolsDepends.output;
        ShellRun ansibleContents = Shell("dpkg-deb -c " + Quoted(ansible));
        EXPECT_NE(ansibleContents.output.find("./usr/share/ansible/collections/"
                                              "ansible_collections/quilan/isdn/plugins/modules/"
                                              "profiles.py"),
                  std::string::npos)
            << ansibleContents.output;
        EXPECT_EQ(ansibleContents.output.find("__pycache__"), std::string::npos);
    }

    {
        SCOPED_TRACE("lintian");
        // Each package has the source's copyright and changelog in its own documentation folder.
        for (const auto& [package, name] :
             {std::pair{quilan, "quilan"}, std::pair{tools, "quilan-tools"},
              std::pair{ansible, "quilan-ansible"}}) {
            SCOPED_TRACE(name);
            std::string folder = std::string("./usr/share/doc/") + name;
            ShellRun copyright = Shell("dpkg-deb --fsys-tarfile " + Quoted(package) +
                                       " | tar -xOf - " + folder + "/copyright");
            EXPECT_EQ(copyright.output.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                                             "copyright-format/1.0/\n",
                                             0),
                      0u)
                << copyright.output;
            ShellRun changelog = Shell("dpkg-deb --fsys-tarfile " + Quoted(package) +
                                       " | tar -xOf - " + folder + "/changelog.gz | gzip -dc");
            EXPECT_EQ(changelog.output.rfind("quilan (" + std::string(kVersion) + ") ", 0), 0u)
                << changelog.output;
        }
        if (Shell("command -v lintian").status != 0) {
            std::cout << "lintian is not installed: the packages are not checked with it\n";
        } else {
            // --fail-on error,warning sets the exit status, and a display limit of 0 shows every
            // tag; the output is also searched for the E: and W: prefixes.
            ShellRun lint = Shell("lintian --fail-on error,warning --tag-display-limit 0 " +
                                  Quoted(quilan) + " " + Quoted(tools) + " " + Quoted(ansible));
            EXPECT_EQ(lint.status, 0) << lint.output;
            EXPECT_EQ(lint.output.find("E: "), std::string::npos) << lint.output;
            EXPECT_EQ(lint.output.find("W: "), std::string::npos) << lint.output;
        }
    }

    fs::create_directories(Admin() / "info");
    fs::create_directories(Admin() / "updates");
    std::ofstream(Admin() / "status");
    {
        SCOPED_TRACE("first installation");
        // Both packages are installed in one run, so the exact dependency of quilan-tools is met
        // within it.
        ShellRun installed = Dpkg("-i " + Quoted(quilan) + " " + Quoted(tools));
        ASSERT_EQ(installed.status, 0) << installed.output;
        EXPECT_EQ(ReadFile(Root() / "registry.reg"), kInstalledRegistry);
        // The operators (dialout by default) share the state directory with root and may write the
        // registry; others may read the root and nothing else.
        std::string tmpfiles = ReadFile(m_scratch / "usr/lib/tmpfiles.d/quilan.conf");
        // A directory /run/quilan with mode 2770, owned by root and the operators' group;
        // QUILAN_OPERATORS_GROUP is spliced in as a string literal.
        EXPECT_NE(tmpfiles.find("\nd /run/quilan 2770 root " QUILAN_OPERATORS_GROUP " -\n"),
                  std::string::npos)
            << tmpfiles;
        // The group is looked up on the machine running the test, so it must exist there.
        const struct group* operators = getgrnam(QUILAN_OPERATORS_GROUP);
        ASSERT_NE(operators, nullptr);
        struct Owned {
            fs::path path;
            unsigned mode;
        };
        // The setgid bit on both directories makes new files there take the operators' group. The
        // registry is group-writable, and lstat keeps a symlink from passing as its target.
        for (const Owned& owned : {Owned{m_scratch / "run/quilan", 02770}, Owned{Root(), 02775},
                                   Owned{Root() / "registry.reg", 0664}}) {
            SCOPED_TRACE(owned.path.string());
            struct stat status = {};
            ASSERT_EQ(lstat(owned.path.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, 0u);
            EXPECT_EQ(status.st_gid, operators->gr_gid);
            EXPECT_EQ(status.st_mode & 07777, owned.mode);
        }
        tasim::Adapter card;
        ASSERT_TRUE(card.Start(Root(), "COM3"));
        // The emulated card reports its region, so the installed quilanctl reads the card through
        // the installed libraries.
        ShellRun got = Installed("quilanctl", "profiles get COM3");
        EXPECT_EQ(got.status, 0) << got.output;
        EXPECT_NE(got.output.find("\"Region\": \"North America\""), std::string::npos);
    }
    std::string edited;
    {
        SCOPED_TRACE("an upgrade keeps the edited registry");
        // The registry is edited first, so that a kept file can be told from one the upgrade
        // rewrote.
        ShellRun named = Installed("quilan-regedit", "'" + std::string(kProfileNamesKey) +
                                                         "' Profile0=Office Profile2=Lab");
        ASSERT_EQ(named.status, 0) << named.output;
        edited = ReadFile(Root() / "registry.reg");
        // Only quilan is upgraded, to 1.0.1. The installed quilan-tools still asks for quilan (=
        // 1.0), and Dpkg passes --force-depends.
        ShellRun upgraded = Dpkg("-i " + Quoted(Repacked(quilan, kUpgrade)));
        ASSERT_EQ(upgraded.status, 0) << upgraded.output;
        EXPECT_NE(Dpkg("-s quilan").output.find("Version: 1.0.1"), std::string::npos);
        EXPECT_EQ(ReadFile(Root() / "registry.reg"), edited);
    }
    {
        SCOPED_TRACE("a removal leaves only the system root");
        ShellRun removed = Dpkg("-r quilan-tools quilan");
        ASSERT_EQ(removed.status, 0) << removed.output;
        // Left skips directories, so an empty directory left behind would not show here; only the
        // administrator's registry file may remain.
        EXPECT_EQ(Left(), (std::vector<std::string>{"etc/quilan/registry.reg"}));
        EXPECT_EQ(ReadFile(Root() / "registry.reg"), edited);
    }
    {
        SCOPED_TRACE("a purge removes it");
        // The purge must delete the system root and the state directory, leaving no file outside
        // dpkg's records.
        ShellRun purged = Dpkg("-P quilan");
        ASSERT_EQ(purged.status, 0) << purged.output;
        EXPECT_FALSE(fs::exists(Root()));
        EXPECT_FALSE(fs::exists(m_scratch / "run/quilan"));
        EXPECT_EQ(Left(), std::vector<std::string>{});
    }
}

}  // namespace
