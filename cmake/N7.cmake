# Small helpers shared by every folder's CMakeLists.txt.

# n7_library(<name> SOURCES ... LIBS ...): a static library whose headers are included as "<folder>/<file>.h".
function(n7_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# n7_test(<name> SOURCES ... LIBS ... [LABELS ...]): a GoogleTest program run by ctest with an offscreen
# Qt platform, a pinned locale and time zone, and the program's folder as its working directory.
function(n7_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE n7_testmain ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${N7_BIN_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC;N7_BIN_DIR=${N7_BIN_DIR}"
               LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 30)
endfunction()

# n7_version_record(<header> <function> <version>): a header defining `TVersionRecord <function>()`,
# the version record of a program of that version ("1.2.3" or "1.2.3.4"; FileVersion always has
# four parts).
function(n7_version_record header function version)
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN parts "." N7_RECORD_FILE_VERSION)
  set(N7_RECORD_VERSION "${version}")
  set(N7_RECORD_FUNCTION "${function}")
  set(N7_RECORD_COMPANY "")
  set(N7_RECORD_COPYRIGHT "")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/versionrecord.h.in ${header} @ONLY)
endfunction()
