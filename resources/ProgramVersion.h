/* Teekaja's version, in one place: the version resource of Ranvik.exe, the
 * about dialog's "Versioon" line and the release zip's name all take it from
 * here. Read by the resource compiler, by C++ and by CMake, so plain macros
 * only, the two numbers each on a line of its own. */
#pragma once

#define TEEKAJA_VERSION_MAJOR 2
#define TEEKAJA_VERSION_MINOR 0

#define TEEKAJA_VERSION_STRING_(x) #x
#define TEEKAJA_VERSION_STRING(x) TEEKAJA_VERSION_STRING_(x)

/* 2,0,0,0 and "2.0.0.0" for the version resource, "2.0" for people. */
#define TEEKAJA_VERSION_NUMBERS TEEKAJA_VERSION_MAJOR, TEEKAJA_VERSION_MINOR, 0, 0
#define TEEKAJA_VERSION_FULL                                                                      \
    TEEKAJA_VERSION_STRING(TEEKAJA_VERSION_MAJOR) "." TEEKAJA_VERSION_STRING(TEEKAJA_VERSION_MINOR) ".0.0"
#define TEEKAJA_VERSION_SHORT                                                                     \
    TEEKAJA_VERSION_STRING(TEEKAJA_VERSION_MAJOR) "." TEEKAJA_VERSION_STRING(TEEKAJA_VERSION_MINOR)
