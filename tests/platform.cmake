# The real shell, asked for what opens nothing.
teekaja_add_test(platform_test SOURCES platform_test.cpp LIBS vcl ole32)
