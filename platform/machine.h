#pragma once

#include <cstdint>

namespace kt::platform {

// The machine's physical memory in bytes; 0 when the system does not say.
uint64_t physicalMemory();

}  // namespace kt::platform
