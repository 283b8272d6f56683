# A module is the static library built from one folder of src/. Everything links modules
# with --whole-archive, because components register themselves by name from static
# initialisers that nothing else references.

# Links the named modules into a target (whole-archive for modules that have sources).
function(ib_use target scope)
  foreach(m ${ARGN})
    get_property(has GLOBAL PROPERTY IB_HAS_SOURCES_${m})
    if(has)
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,ib_${m}>")
    else()
      target_link_libraries(${target} ${scope} ib_${m})
    endif()
  endforeach()
endfunction()

function(ib_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${M_DIR}/*.cpp)
  foreach(ex ${M_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(sources)
    add_library(ib_${name} STATIC ${sources})
    target_include_directories(ib_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(ib_${name} PUBLIC ib_flags ${M_LIBS})
    ib_use(ib_${name} PUBLIC ${M_DEPS})
    set_property(GLOBAL PROPERTY IB_HAS_SOURCES_${name} TRUE)
  else()
    add_library(ib_${name} INTERFACE)
    target_include_directories(ib_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(ib_${name} INTERFACE ib_flags ${M_LIBS})
    ib_use(ib_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# Links a target with the modules it names and, through them, everything they need.
function(ib_link_modules target)
  ib_use(${target} PRIVATE ${ARGN})
  target_link_libraries(${target} PRIVATE ib_flags)
endfunction()
