// The run count reader against the plain reading of the same grammar.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "reference_reading.h"
#include "text/number_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto count = text::read_count(input);
    const reference::Count expected = reference::read_count(input);
    FUZZ_CHECK(count.has_value() == expected.valid, input);
    if (count) FUZZ_CHECK(*count == expected.value, input);
    return 0;
}
