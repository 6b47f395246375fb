// The state directory of the current system root: where the shared card list, its lock and the
// registry's lock file live.
//
// For the installed root /etc/quilan it is /run/quilan, which the package makes at boot and at
// installation (owner root, the operators' group, mode 2770); for any other root it is the
// folder run/ inside the root, made on first use, so that removing the root removes its state.
// Only root and the operators may write there, so no other user can create, hold, read or lock
// a state file: the directory must not be a symbolic link, must belong to root or to the
// root's owner and must not be open to others; a state file is used only when it is a regular
// file of the directory's group that others cannot reach. New files are made aside and linked
// into place already complete (mode 0660, the directory's group), so root and every operator
// can share them whoever comes first. Anything else is refused with one line naming the file
// and the reason, and never used.
//
// All functions may be called from any thread; each looks at the file system anew.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sys/Export.h"

namespace sys {

// The state directory of the current root (whether it exists or not).
QUILAN_EXPORT std::filesystem::path StateDirectory();

// The state file `name` of the current root (a plain file name), opened for reading and
// writing (close-on-exec); made when absent, the state directory too for a root other than the
// installed one. -1 when refused: `refusal` then holds the line that says why, naming the file
// or the directory and what to do.
QUILAN_EXPORT int OpenStateFile(std::string_view name, std::string& refusal);

// The line of the latest refusal of a state file or the state directory in this process, for a
// caller whose library only reports a status code; empty when none was refused.
QUILAN_EXPORT std::string LastStateRefusal();

}  // namespace sys
