# Where the windows go on any layout of monitors, worked out from the
# monitors' rectangles: no windows, no second monitor needed.
teekaja_add_test(monitors_test SOURCES monitors_test.cpp LIBS vcl)
