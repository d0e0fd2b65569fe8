# Script mode (cmake -P this file): turns one form text into a source that registers it; see
# lu_form_resources below.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${LU_FORM_IN}" text)
  # The form is registered under its class name, the name ReadComponentRes looks for.
  string(REGEX MATCH "^[ \t\r\n]*(object|inherited|inline)[ \t]+[A-Za-z0-9_]*[ \t]*:[ \t]*([A-Za-z_][A-Za-z0-9_]*)"
         head "${text}")
  if(NOT head)
    message(FATAL_ERROR "${LU_FORM_IN}: the text does not start with an object declaration")
  endif()
  set(class "${CMAKE_MATCH_2}")
  string(FIND "${text}" ")lu_form\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${LU_FORM_IN}: the text contains the literal's end mark")
  endif()
  get_filename_component(base "${LU_FORM_IN}" NAME_WE)
  string(MAKE_C_IDENTIFIER "${base}" ident)
  file(WRITE "${LU_FORM_OUT}.tmp"
       "// Generated from ${LU_FORM_IN} by the build: do not edit.\n"
       "#include \"platform/classes/compstream.h\"\n\n"
       "void RegisterFormText_${ident}() {\n"
       "  RegisterComponentResource(\"${class}\", R\"lu_form(${text})lu_form\");\n"
       "}\n")
  # Only a changed text touches the source, so an unchanged form recompiles nothing.
  file(COPY_FILE "${LU_FORM_OUT}.tmp" "${LU_FORM_OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${LU_FORM_OUT}.tmp")
  return()
endif()

# Every folder is one library target; its sources are the .cpp files in it (and in the
# sub-folders it names), so adding a file never means editing a list.
find_package(PkgConfig REQUIRED)
set(LU_CMAKE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(lu_library name)
  cmake_parse_arguments(LU "" "" "DIRS;DEPS;PKGS" ${ARGN})
  if(NOT LU_DIRS)
    set(LU_DIRS .)
  endif()
  set(srcs)
  foreach(d ${LU_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()  # a folder whose first sources are still to come
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${LU_DEPS})
  foreach(p ${LU_PKGS})
    target_link_libraries(${name} PUBLIC PkgConfig::${p})
  endforeach()
endfunction()

# The form texts (*.dfm) of a library folder, compiled into its library: each becomes a
# generated source defining `void RegisterFormText_<file name>()`, which registers the text
# under the form's class name (RegisterComponentResource). The unit of the form calls it from
# its start-up: a registrar that nothing references would be dropped from a static library.
function(lu_form_resources target)
  if(NOT TARGET ${target})
    return()
  endif()
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.dfm)
  foreach(form ${forms})
    get_filename_component(base ${form} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/forms/${base}_dfm.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DLU_FORM_IN=${form} -DLU_FORM_OUT=${out} -P ${LU_CMAKE_SCRIPT}
      DEPENDS ${form} ${LU_CMAKE_SCRIPT}
      COMMENT "Form text ${base}.dfm"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
