# MORVATH_SANITIZE: every target built with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first finding ends the program with an error.
# With clang the same build also instruments the code for libFuzzer, so the fuzz
# targets in tests/fuzz/ explore the parsers themselves, not only their drivers.
if(MORVATH_SANITIZE)
    set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    # Line tables are all a finding's backtrace needs, and much quicker to build
    # than full debug information. No optimisation by default: with the
    # sanitizers' checks in, optimising takes a quarter to half of each file's
    # compile time, for unit tests that run in seconds and a fuzz smoke run
    # bounded in time. Long fuzzing (scripts/fuzz.sh) takes -O1, which runs two
    # to three times as many inputs a second.
    set(MORVATH_SANITIZE_OPTIMIZATION -O0 CACHE STRING
        "Optimisation of the sanitizer build (-O0 or -O1)")
    add_compile_options(${sanitize_flags} ${MORVATH_SANITIZE_OPTIMIZATION} -g1)
    add_link_options(${sanitize_flags})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
endif()

# libFuzzer comes with clang; elsewhere the fuzz targets replay their corpus.
if(MORVATH_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(MORVATH_LIBFUZZER ON)
else()
    set(MORVATH_LIBFUZZER OFF)
endif()
