# quorvane_add_build_moment(<executable>)
#
# Gives the executable a generated source that defines programBuildMoment() (build_moment.h).
# The moment is taken again only when something of the program was rebuilt: one of the
# executable's own sources, or a library target of this project that it links, directly or
# through another one. A build with nothing changed therefore runs nothing and relinks
# nothing, while every real rebuild of the program carries a fresh moment.
#
# Call it after the executable's sources and libraries are set.

# The library targets of this project that `target` links, transitively; imported libraries
# (Qt, the system's static SQLiteCpp) are left out, as a change of them is not a build of
# the program.
function(_qv_own_link_libraries target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items ${current} ${property})
      if(NOT items)
        continue()
      endif()
      foreach(item IN LISTS items)
        if(NOT TARGET "${item}" OR item IN_LIST seen)
          continue()
        endif()
        get_target_property(imported ${item} IMPORTED)
        get_target_property(type ${item} TYPE)
        if(imported OR NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
          continue()
        endif()
        list(APPEND seen ${item})
        list(APPEND queue ${item})
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(quorvane_add_build_moment target)
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  _qv_own_link_libraries(${target} libraries)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(inputs)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE
               OUTPUT_VARIABLE source)
    list(APPEND inputs ${source})
  endforeach()

  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_build_moment.cpp)
  # Naming the library targets gives a file-level dependency on each library file, so the
  # command runs exactly when one of them was rebuilt.
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${here}/build_moment.cpp.in
            -DOUTPUT=${output} -P ${here}/write_build_moment.cmake
    DEPENDS ${inputs} ${libraries}
            ${here}/build_moment.cpp.in
            ${here}/build_moment.cmake
            ${here}/write_build_moment.cmake
    COMMENT "Taking the build moment of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PRIVATE ${here})
endfunction()
