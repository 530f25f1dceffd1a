// Power texts to SPACE hold times.
#include <QString>

#include <string>

#include "executor/hold_time.h"
#include "fuzz/fuzz_support.h"
#include "platform/gbk.h"
#include "solver/numbers.h"

namespace {

// The longest hold: base 3655 ms for a 9 and 50 ms for each of nine units.
constexpr std::int32_t kLongestMs = 4105;

void checkHold(std::int32_t ms) {
    FUZZ_CHECK(ms >= 0 && ms <= kLongestMs);
    FUZZ_CHECK(executor::dueTime100ns(ms * 1000) == -std::int64_t(ms) * 10000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int32_t ms = executor::powerTextToHoldTime(text);
    checkHold(ms);
    // Only the first and the last byte count.
    if (text.size() >= 2) {
        FUZZ_CHECK(executor::powerTextToHoldTime(text.substr(0, 1) + text.back()) == ms);
    }
    // A label's text, as the attack buttons read it.
    checkHold(executor::powerTextToHoldTime(platform::fromGbk(text)));

    fuzz_support::Input in(data, size);
    const double power = in.value<double>();
    checkHold(executor::powerTextToHoldTime(solver::numberToText(power)));
    return 0;
}
