# The layers as the compiler sees them: a header from the same layer or below is
# found, one from a layer above (or beside) is not. Each case compiles one line,
# `#include "<header>"`, with exactly the include roots a source of <layer> gets.
set(AURALITH_LAYER_CASES
  # layer                    header                          found
  "auralith_platform         settings/settings.h             no"
  "auralith_palette_settings platform/display.h              yes"
  "auralith_palette_settings modules/drawing.h               no"
  "auralith_resources        modules/drawing.h               no"
  "auralith_modules          palette/metal_palette.h         yes"
  "auralith_modules          setup/setup_form.h              no"
  "auralith_modules          resources/pictures.h            no"
  "auralith_forms            modules/module_table.h          yes"
  "auralith_forms            platform/toolkit/bevel.h        yes"
  "auralith_forms            app/run.h                       no"
  "auralith_forms            recording/render_job.h          no"
  "auralith_recording        app/run.h                       no"
  "auralith_app              password/get_password_form.h    yes"
  "auralith_app              recording/render_job.h          no")

set(AURALITH_FREETYPE_INCLUDES)
if(TARGET PkgConfig::FREETYPE)
  get_target_property(AURALITH_FREETYPE_INCLUDES PkgConfig::FREETYPE INTERFACE_INCLUDE_DIRECTORIES)
endif()
set(AURALITH_PROBE_DIR ${CMAKE_CURRENT_BINARY_DIR}/layer_probes)
foreach(row IN LISTS AURALITH_LAYER_CASES)
  string(REGEX REPLACE " +" ";" fields "${row}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 found)
  string(MAKE_C_IDENTIFIER "${header}" probe)
  set(source ${AURALITH_PROBE_DIR}/${layer}/${probe}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  get_property(roots GLOBAL PROPERTY AURALITH_LAYER_ROOTS_${layer})
  set(flags)
  foreach(dir IN LISTS roots AURALITH_FREETYPE_INCLUDES)
    list(APPEND flags -I${dir})
  endforeach()
  set(name layers.${layer}.${probe})
  add_test(NAME ${name} COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only ${flags} ${source})
  if(found STREQUAL "no")
    # Refused for the right reason: the header itself is not found.
    string(REPLACE "." "\\." header_pattern "${header}")
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION
                         "${header_pattern}: No such file|'${header_pattern}' file not found")
  endif()
endforeach()
