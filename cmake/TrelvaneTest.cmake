# add_trelvane_test(NAME SOURCES... [LIBS ...] [FUNCTIONS ...])
# A QtTest executable registered with CTest, headless and with a fixed locale,
# so that its results do not depend on the desktop it runs on; with
# FUNCTIONS, that test runs only those (the rest as test cases of their own).
set(TRELVANE_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC")

function(add_trelvane_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;FUNCTIONS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE trelvane_testsupport Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name} ${T_FUNCTIONS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TRELVANE_TEST_ENVIRONMENT}" TIMEOUT 300)
endfunction()

# add_trelvane_test_cases(EXECUTABLE CTEST_NAME "FUNCTION..." [EXTRA_ENVIRONMENT...])
# Registers some test functions of a test executable as a CTest test of
# their own, in an environment of their own.
function(add_trelvane_test_cases executable name functions)
  add_test(NAME ${name} COMMAND ${executable} ${functions})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${TRELVANE_TEST_ENVIRONMENT};${ARGN}" TIMEOUT 300)
endfunction()

# Tests are tables of texts: plain literals read best there, so the strict
# string defines of the program's own code are lifted in the calling folder.
function(trelvane_allow_plain_literals)
  get_directory_property(definitions COMPILE_DEFINITIONS)
  list(REMOVE_ITEM definitions QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER)
  set_directory_properties(PROPERTIES COMPILE_DEFINITIONS "${definitions}")
endfunction()
