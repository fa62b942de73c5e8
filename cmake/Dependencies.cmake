# Every dependency comes from Debian's packages (scripts/setup installs them).
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Threads REQUIRED)

if(CS_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CS_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  # tweeny is header-only and ships no CMake config; used as a yardstick in bench/.
  find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
  add_library(tweeny INTERFACE)
  target_include_directories(tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR}/tweeny)
endif()
