# The selection store and the component-layer pieces under it: text rules,
# the settings file class, and the settings file beside the program.
teekaja_add_test(sysutils_test SOURCES sysutils_test.cpp LIBS vcl_text)
# The text of a settings file, in memory.
teekaja_add_test(ini_text_test SOURCES ini_text_test.cpp LIBS vcl)
# Taking turns at a settings file and pacing the tries.
teekaja_add_test(ini_lock_test SOURCES ini_lock_test.cpp LIBS vcl)
# Replacing a file in one step, and the paths it goes by.
teekaja_add_test(ini_replace_test SOURCES ini_replace_test.cpp LIBS vcl)
# Runs copies of itself as writers of one file.
teekaja_add_test(ini_test SOURCES ini_test.cpp LIBS vcl OWN_MAIN)
# Uses the Ranvik.ini beside the test programs, which other tests may use too.
teekaja_add_test(settings_test SOURCES settings_test.cpp LIBS settings OWN_MAIN LOCKS ranvik_ini)

# Another program holding the settings file, or its lock, for the tests that
# need one: a helper they start, not a test.
add_executable(file_holder file_holder.cpp)
target_link_options(file_holder PRIVATE -municode)
# For the scoped handles.
target_link_libraries(file_holder PRIVATE vcl)
add_dependencies(ini_test file_holder)
add_dependencies(ini_replace_test file_holder)
add_dependencies(settings_test file_holder)

# Under Wine, a save keeps the host permission bits of the file (a host
# program checks them before and after).
teekaja_add_host_test(ini_host_mode ${TEEKAJA_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/ini_host_mode.sh
                      ${PROJECT_SOURCE_DIR}/tools/wine-exec.sh $<TARGET_FILE:ini_test> ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(ini_host_mode PROPERTIES TIMEOUT 120)

# A settings file that is a FIFO under Wine (a host program makes it, and
# holds it open without writing): read and save end at once and leave it.
teekaja_add_host_test(ini_host_fifo ${TEEKAJA_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/ini_host_fifo.sh
                      ${PROJECT_SOURCE_DIR}/tools/wine-exec.sh $<TARGET_FILE:ini_test> ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(ini_host_fifo PROPERTIES TIMEOUT 180)
