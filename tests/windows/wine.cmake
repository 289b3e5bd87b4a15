# Tests of the Windows build run under Debian's Wine (wine64). Included by
# tests/CMakeLists.txt when cross-compiling for Windows.
find_program(KORVAT_WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT KORVAT_WINE64)
  message(WARNING "Wine (Debian package wine64) is missing: the Windows tests cannot run")
  return()
endif()
get_filename_component(wine_dir ${KORVAT_WINE64} DIRECTORY)
find_program(KORVAT_WINESERVER NAMES wineserver64 wineserver PATHS ${wine_dir} /usr/lib/wine
             NO_CMAKE_FIND_ROOT_PATH)

# Wine sees the Linux tree as drive Z:; a path the test programs are given
# starts with it.
set(KORVAT_SEEN_ROOT "Z:")
set(KORVAT_TEMPLATE_DIR_SEEN "Z:${PROJECT_SOURCE_DIR}/templates")

# The DLLs the test programs load: Qt's, and the compiler's run time.
get_target_property(qtcore_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qtcore_dll)
  get_target_property(qtcore_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_bin ${qtcore_dll} DIRECTORY)
get_filename_component(qt_plugins ${qt_bin}/../plugins ABSOLUTE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_runtime ${libgcc} DIRECTORY)
set(KORVAT_WINEPATH "Z:${qt_bin};Z:${gcc_runtime};Z:/usr/x86_64-w64-mingw32/lib")
set(KORVAT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run CACHE FILEPATH
    "Runs the Windows test programs" FORCE)
# Qt's offscreen plugin from the Qt the tests link.
list(APPEND KORVAT_TEST_ENV "QT_PLUGIN_PATH=Z:${qt_plugins}")

# One prefix for the run, made once and its server kept up, then stopped.
add_test(NAME wine_prefix COMMAND ${CMAKE_BINARY_DIR}/wine-run --boot)
add_test(NAME wine_prefix_stop COMMAND ${CMAKE_BINARY_DIR}/wine-run --stop)
# Under the tests' locale: Wine resets the regional settings when it changes.
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 ENVIRONMENT "${KORVAT_TEST_ENV}")
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine)
set(KORVAT_WINE_FIXTURE wine)
