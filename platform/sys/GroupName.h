// The name of a group for the messages that tell a user what to do, from the group database.
// Any thread.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/sys/Export.h"

namespace sys {

// The group's name, or its number when the database does not know it.
QUILAN_EXPORT std::string GroupName(gid_t gid);

}  // namespace sys
