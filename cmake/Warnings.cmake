# Strict warnings for our own targets only; third-party headers come in as SYSTEM.
function(cs_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()
