#pragma once

// A broken property ends the run the way a crash does, so the fuzzer keeps
// the input that broke it.

#include <cstdio>
#include <cstdlib>

#define MIRVEL_FUZZ_CHECK(cond)                                                                    \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
