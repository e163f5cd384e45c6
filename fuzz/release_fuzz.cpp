// The version file's body: any bytes a server sends, the answer follows the
// integer text form and nothing else.

#include "check.h"
#include "net/release.h"
#include "reference_int.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto release = mirvel::fuzz::referenceInt(body);
    MIRVEL_FUZZ_CHECK(mirvel::namesNewerRelease(body) ==
                      (release && *release > mirvel::kOwnRelease));
    return 0;
}
