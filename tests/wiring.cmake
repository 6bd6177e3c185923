# Event wiring is checked when the program is compiled: a binding that does
# not fit its form's layout must not compile. Each case in
# wiring/wiring_cases.cpp is its own test, one compiler run on the build host
# (no Wine), so that ctest runs them side by side and each has the whole
# time limit for one run of the compiler. A test's own TIMEOUT is the one
# that counts; the preset's timeout is only the default for tests without.
get_directory_property(wiring_definitions COMPILE_DEFINITIONS)
list(TRANSFORM wiring_definitions PREPEND "-D")
string(JOIN "," wiring_flags -std=c++20 -fsyntax-only -Wall -Wextra -Werror ${wiring_definitions}
       "-I${PROJECT_SOURCE_DIR}/src/vcl")
include(${CMAKE_CURRENT_SOURCE_DIR}/wiring/cases.cmake)
foreach(case IN LISTS wiring_cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 number)
    add_test(NAME event_wiring_compile.${number}
             COMMAND ${CMAKE_COMMAND} "-DCXX=${CMAKE_CXX_COMPILER}" "-DFLAGS=${wiring_flags}"
                     "-DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/wiring/wiring_cases.cpp" "-DCASE=${number}"
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/wiring/compile_case.cmake)
    set_tests_properties(event_wiring_compile.${number} PROPERTIES TIMEOUT 300)
endforeach()
