/*
 * Checks a condition at run time, with or without NDEBUG, and on failure prints where and why to
 * stderr, then aborts.
 */
#pragma once
// Replaceable assert: define ENGINE_ASSERT before including any engine header to route failures
// elsewhere.
#ifndef ENGINE_ASSERT
#include <cstdio>
#include <cstdlib>
// The do/while makes it one statement, usable in an unbraced if/else; msg must be a C string.
#define ENGINE_ASSERT(cond, msg)                                                                  \
  do {                                                                                            \
    if (!(cond)) {                                                                                \
      std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #cond, msg); \
      std::abort();                                                                               \
    }                                                                                             \
  } while (0)
#endif
