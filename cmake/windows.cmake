# The Windows build: the same sources as on Linux with each system seam's
# _win32.cpp, the Win32 backend, glyph tables baked on the build machine from
# the Linux build's fonts, and auralith.scr with its icon and version.
#
#   AURALITH_HOST_TOOLS   the folder with auralith-bake-glyphs and auralith-make-icon
#                         built for this machine (scripts/build-windows.sh builds them)
#   AURALITH_BUILD_TESTS  also the headless test suite, to run under Wine
enable_language(RC)
set(AURALITH_HOST_TOOLS "" CACHE PATH "tools/ of a build for this machine")
set(AURALITH_GLYPH_BAKER ${AURALITH_HOST_TOOLS}/auralith-bake-glyphs)
set(AURALITH_ICON_MAKER ${AURALITH_HOST_TOOLS}/auralith-make-icon)
if(NOT EXISTS ${AURALITH_GLYPH_BAKER} OR NOT EXISTS ${AURALITH_ICON_MAKER})
  message(FATAL_ERROR "Windows builds need -DAURALITH_HOST_TOOLS=<host build>/tools with "
                      "auralith-bake-glyphs and auralith-make-icon built")
endif()
set(AURALITH_SRC ${PROJECT_SOURCE_DIR}/src)

file(GLOB_RECURSE AURALITH_CORE_SOURCES CONFIGURE_DEPENDS
  ${AURALITH_SRC}/platform/*.cpp ${AURALITH_SRC}/settings/*.cpp ${AURALITH_SRC}/palette/*.cpp
  ${AURALITH_SRC}/modules/*.cpp ${AURALITH_SRC}/setup/*.cpp ${AURALITH_SRC}/dialogs/*.cpp
  ${AURALITH_SRC}/password/*.cpp ${AURALITH_SRC}/resources/*.cpp ${AURALITH_SRC}/app/*.cpp
  ${AURALITH_SRC}/recording/*.cpp)
# Display backends of other systems, the other entry point, the POSIX seams,
# FreeType and libpng, and the recorder's GIF and thread pool (the .scr records nothing).
list(FILTER AURALITH_CORE_SOURCES EXCLUDE REGEX
     "/platform/backends/(sdl|x11host|web|win32)/|/app/main(_win32)?\\.cpp$|_posix\\.cpp$|/fonts/sized_face_freetype\\.cpp$|/headless/headless_png_libpng\\.cpp$|/recording/(gif_recorder|png_frames|work_pool|progress_line)\\.cpp$")

set(AURALITH_GLYPH_TABLES ${PROJECT_BINARY_DIR}/generated/baked_glyph_tables.cpp)
add_custom_command(OUTPUT ${AURALITH_GLYPH_TABLES}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
                   COMMAND ${AURALITH_GLYPH_BAKER} ${AURALITH_GLYPH_TABLES}
                   DEPENDS ${AURALITH_GLYPH_BAKER}
                   COMMENT "Baking glyphs from this machine's fonts" VERBATIM)

add_library(auralith_core STATIC ${AURALITH_CORE_SOURCES} ${AURALITH_GLYPH_TABLES})
target_include_directories(auralith_core PUBLIC ${AURALITH_SRC})
# Unicode Win32 calls, no min/max macros, Windows 7 and later.
target_compile_definitions(auralith_core PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601
                           AURALITH_VERSION="${PROJECT_VERSION}")
find_package(Threads REQUIRED)
target_link_libraries(auralith_core PUBLIC Threads::Threads winmm shell32 ole32)

file(GLOB AURALITH_WIN32_SOURCES CONFIGURE_DEPENDS ${AURALITH_SRC}/platform/backends/win32/*.cpp)
add_library(auralith_win32 STATIC ${AURALITH_WIN32_SOURCES})
target_link_libraries(auralith_win32 PUBLIC auralith_core user32 gdi32)

set(AURALITH_ICON ${PROJECT_BINARY_DIR}/generated/auralith.ico)
add_custom_command(OUTPUT ${AURALITH_ICON} COMMAND ${AURALITH_ICON_MAKER} ${AURALITH_ICON}
                   DEPENDS ${AURALITH_ICON_MAKER} VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/desktop/windows/auralith.rc.in ${PROJECT_BINARY_DIR}/generated/auralith.rc @ONLY)
set_source_files_properties(${PROJECT_BINARY_DIR}/generated/auralith.rc PROPERTIES OBJECT_DEPENDS ${AURALITH_ICON})
add_executable(auralith WIN32 ${AURALITH_SRC}/app/main_win32.cpp ${PROJECT_BINARY_DIR}/generated/auralith.rc)
target_link_libraries(auralith PRIVATE auralith_win32)
set_target_properties(auralith PROPERTIES SUFFIX ".scr")

if(AURALITH_BUILD_TESTS)
  # gtest from Debian's source package, built for the target.
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(GLOB_RECURSE AURALITH_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp)
  # What needs a POSIX system (fork, signals, permissions, mounts), libpng or
  # giflib to read results back, the command-line tools, or an X display.
  list(FILTER AURALITH_TEST_SOURCES EXCLUDE REGEX
       "/tests/(sdl|tools|reliability|recording|windows|web|wayland|layers)/|/tests/platform/(instance_lock|profile|display)_test\\.cpp$|_posix\\.cpp$")
  # And any other test that reaches for a POSIX header, libpng or giflib.
  foreach(test_source ${AURALITH_TEST_SOURCES})
    file(STRINGS ${test_source} posix_includes
         REGEX "#include [<\"](sys/|unistd\\.h|fcntl\\.h|signal\\.h|pthread\\.h|png\\.h|gif_lib\\.h|recording/decoded_gif\\.h)")
    if(posix_includes)
      list(REMOVE_ITEM AURALITH_TEST_SOURCES ${test_source})
    endif()
  endforeach()
  add_executable(auralith_tests ${AURALITH_TEST_SOURCES} ${PROJECT_SOURCE_DIR}/tests/windows/windows_seams_test.cpp)
  target_include_directories(auralith_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(auralith_tests PRIVATE auralith_win32 gtest gtest_main)
  # The end-to-end helper: makes a window for the preview and a host for it.
  add_executable(auralith-preview-host WIN32 ${PROJECT_SOURCE_DIR}/tests/windows/preview_host.cpp)
  target_link_libraries(auralith-preview-host PRIVATE user32 gdi32)
endif()
