# Every folder is one library target; its sources are the .cpp files in it (and in the
# sub-folders it names), so adding a file never means editing a list.
find_package(PkgConfig REQUIRED)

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
