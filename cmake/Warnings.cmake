# Strict warnings for our own targets only; third-party headers come in as SYSTEM.
function(cs_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
  # g++ 12 at -O2 and above reports std::string copies inside its own headers as overlapping
  # (a known false positive of -Wrestrict); keep it a warning, not an error.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
endfunction()
