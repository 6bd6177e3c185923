cmake_minimum_required(VERSION 3.25)
# Compiles SOURCE (wiring_cases.cpp) with CXX and FLAGS (comma-separated)
# once for each case, WIRING_CASE set to its number, and checks that case 0
# compiles and that every other case stops the compiler for its own reason:
# the diagnostic names the function in vcl::wiring_error that says what is
# wrong, or, for a handler of no event at all, the binding type it does not
# convert to.
string(REPLACE "," ";" flags "${FLAGS}")

# number | what the binding gets wrong | what the diagnostic must name
set(cases
    "0|nothing: every kind of binding that fits|"
    "1|a name the layout lacks|TheLayoutHasNoComponentOfThisName"
    "2|a label's change|ThisKindOfComponentRaisesNoSuchEvent"
    "3|a group box's click|ThisKindOfComponentRaisesNoSuchEvent"
    "4|a form's close query on a list|ThisKindOfComponentRaisesNoSuchEvent"
    "5|a close handler for the close query|TheHandlerDoesNotTakeThisEventsArguments"
    "6|a method that handles no event|TEventBinding"
    "7|a click on a label without a cursor of its own|ThisLabelTakesNoClicksWithoutACursorOfItsOwn")

set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 number)
    list(GET fields 1 what)
    list(GET fields 2 reason)
    execute_process(COMMAND ${CXX} ${flags} -DWIRING_CASE=${number} ${SOURCE}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(reason STREQUAL "")
        set(expected "compiles")
    else()
        set(expected "stops at ${reason}")
    endif()
    if(rc EQUAL 0)
        set(actual "compiles")
    else()
        # The first error line, or the reason when an error line names it.
        string(REGEX MATCH "error:[^\n]*" first "${out}")
        set(actual "stops at (${first})")
        if(NOT reason STREQUAL "")
            string(REGEX MATCH "error:[^\n]*${reason}" named "${out}")
            if(named)
                set(actual "stops at ${reason}")
            endif()
        endif()
    endif()
    message(STATUS "case ${number}, ${what}: expected ${expected}, actual ${actual}")
    if(NOT actual STREQUAL expected)
        string(APPEND failures "\n  case ${number}, ${what}: expected ${expected}, actual ${actual}")
        if(rc EQUAL 0)
            string(APPEND failures " (the binding compiled)")
        else()
            string(APPEND failures "\n${out}")
        endif()
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "Event wiring that should (not) compile:${failures}")
endif()
