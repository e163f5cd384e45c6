#pragma once

#include <cstddef>
#include <string>

namespace mirvel {

// Asks the system to back a large buffer with huge pages where it can: the
// first touch of many megabytes then costs a few page faults instead of
// thousands. Harmless where the system has no such pages.
void adviseHugePages(void* buffer, std::size_t size);

// Buffers are reused from one refresh to the next, but one big plan must not
// keep its memory for the rest of the run: a buffer holding more than 1 MB
// it does not use, and more than twice what it holds, gives it back.
void giveBackSpareMemory(std::string& buffer);

} // namespace mirvel
