teekaja_add_test(towns_test SOURCES towns_test.cpp LIBS towns vcl_text)
