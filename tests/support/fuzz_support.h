#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Shared by the fuzz targets: the entry point libFuzzer calls, a check that ends
// the run (libFuzzer then keeps the input as a finding), and a reader that splits
// one input into the pieces a target needs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz_support {

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz_support::fail(#condition, __FILE__, __LINE__))

// Takes pieces off the front of the input; once it is used up, every piece is
// zero or empty, so any input is a valid one.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t byte() {
        if (bytes_.empty()) {
            return 0;
        }
        const auto b = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }
    template <typename T>
    T value() {
        T v{};
        const std::size_t n = bytes_.size() < sizeof v ? bytes_.size() : sizeof v;
        std::memcpy(&v, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return v;
    }
    // A piece whose length is given by the next byte, at most `maxLength`.
    std::string piece(std::size_t maxLength = 255) {
        std::size_t n = byte();
        n = n > maxLength ? maxLength : n;
        n = n > bytes_.size() ? bytes_.size() : n;
        std::string s(bytes_.substr(0, n));
        bytes_.remove_prefix(n);
        return s;
    }
    std::string rest() {
        std::string s(bytes_);
        bytes_ = {};
        return s;
    }

private:
    std::string_view bytes_;
};

}  // namespace fuzz_support
