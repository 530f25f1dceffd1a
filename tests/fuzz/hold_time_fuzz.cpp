// Power texts to SPACE hold times.
#include <QString>

#include <chrono>
#include <string>

#include "executor/hold_time.h"
#include "platform/gbk.h"
#include "solver/numbers.h"
#include "support/fuzz_support.h"

namespace {

// The longest hold: base 3655 ms for a 9 and 50 ms for each of nine units.
constexpr std::chrono::milliseconds kLongest(4105);

void checkHold(std::chrono::milliseconds hold) {
    FUZZ_CHECK(hold >= std::chrono::milliseconds::zero() && hold <= kLongest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::chrono::milliseconds hold = executor::powerTextToHoldTime(text);
    checkHold(hold);
    // Only the first and the last byte count.
    if (text.size() >= 2) {
        FUZZ_CHECK(executor::powerTextToHoldTime(text.substr(0, 1) + text.back()) == hold);
    }
    // A label's text, as the attack buttons read it.
    checkHold(executor::powerTextToHoldTime(platform::fromGbk(text)));

    fuzz_support::Input in(data, size);
    const double power = in.value<double>();
    checkHold(executor::powerTextToHoldTime(solver::numberToText(power)));
    return 0;
}
