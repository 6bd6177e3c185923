# The zip a user downloads: Teekaja-<version>-win64.zip, holding a folder of
# the same name with Ranvik.exe, README.md and LICENSE. Nothing needs
# installing: the program keeps its settings file beside itself, so the
# folder can go anywhere the user may write.
#
#     cmake --build --preset windows --target package
#     (or, after a build:  cd build/windows && cpack -G ZIP)
#
# The zip and its .sha256 checksum appear in build/windows.

# Only the Windows build has a program to ship.
if(NOT TARGET Ranvik)
    return()
endif()

install(TARGETS Ranvik RUNTIME DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .)

set(teekaja_release_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Teekaja)
set(CPACK_PACKAGE_VENDOR "Teekaja arendajad")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Road distances between Estonian towns")
set(CPACK_PACKAGE_VERSION "${teekaja_release_version}")
set(CPACK_PACKAGE_FILE_NAME "Teekaja-${teekaja_release_version}-win64")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_CHECKSUM SHA256)
# The zip's entries carry the last commit's time rather than the build's, so
# that the same commit gives the same zip (and .sha256) wherever it is built.
set(CPACK_TEEKAJA_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CommitTime.cpack.cmake")
# Unpacking gives one folder rather than loose files in the user's Downloads.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# A source package, should anyone make one, leaves out builds and git data.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")

include(CPack)
