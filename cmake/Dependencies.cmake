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

# Bullet: Debian's config-mode package is broken; the module mode works.
find_package(Bullet MODULE REQUIRED)

# Recast/Detour ship neither CMake config nor pkg-config: wrap them in imported targets.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  add_library(recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(recast::${lib} PROPERTIES
    IMPORTED_LOCATION ${RECAST_${lib}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
  set_property(TARGET recast::${lib} PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()
