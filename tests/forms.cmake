# Window tests: real windows driven with real messages under Wine; they own
# the foreground window, so they run one at a time.
foreach(name IN ITEMS window_about_test window_application_test window_clipboard_test window_exit_test
                      window_main_test)
    teekaja_add_test(${name} SOURCES ${name}.cpp LIBS forms GUI)
endforeach()
# The program run with a real command line, for the tests of its first
# argument: a helper they start, not a test.
add_executable(exit_prompt_child exit_prompt_child.cpp)
target_link_libraries(exit_prompt_child PRIVATE forms GTest::gtest)
target_include_directories(exit_prompt_child PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(window_exit_test exit_prompt_child)
# The copying tests start the settings tests' other program (file_holder) to
# hold the clipboard open.
add_dependencies(window_clipboard_test file_holder)
# The about dialog names the version that Ranvik.exe's version resource holds.
target_compile_definitions(window_about_test PRIVATE RANVIK_EXE="$<TARGET_FILE:Ranvik>")
target_link_libraries(window_about_test PRIVATE version)
add_dependencies(window_about_test Ranvik)
