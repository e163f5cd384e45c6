#pragma once

#include <cstddef>

namespace mirvel {

// Asks the system to back a large buffer with huge pages where it can: the
// first touch of many megabytes then costs a few page faults instead of
// thousands. Harmless where the system has no such pages.
void adviseHugePages(void* buffer, std::size_t size);

} // namespace mirvel
