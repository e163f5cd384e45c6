// The integer text form against the reference reading of the same rules.

#include "check.h"
#include "reference_int.h"
#include "text/int_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MIRVEL_FUZZ_CHECK(mirvel::parseIntText(text) == mirvel::fuzz::referenceInt(text));
    return 0;
}
