# Unity builds: a target's C++ sources are compiled in batches, one translation unit
# per batch that includes its sources, so the headers they share are parsed once a
# batch rather than once a source. That is most of what a build of many small sources
# costs, above all for the tests, whose every source pulls in GoogleTest.
#
# A batch includes its sources by paths relative to its own folder, never absolute
# ones: its text, and so the compiler cache's key and the object built from it, is the
# same in every clone of the tree, wherever it lies (CMake's own unity builds include
# absolute paths).
#
# With KIV_UNITY off every source is its own translation unit again: quicker to rebuild
# after an edit of one file, and the way to find a name two sources of a batch both
# define.
option(KIV_UNITY "Compile sources in batches (unity builds)" ON)
# GCC warns of a record whose field's type is file-local when the record is defined in
# a header, which is what a source included by a batch looks like to it.
if(KIV_UNITY)
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
set(KIV_UNITY_BATCH_BYTES 300000 CACHE STRING "Source bytes in one unity batch, at most (a larger source has its own)")

# kiv_unity(OUT_VAR NAME SOURCES...): OUT_VAR is set to the sources to compile for
# NAME: the C++ sources in batches, each batch holding sources of one folder up to
# KIV_UNITY_BATCH_BYTES; any other source as it was.
function(kiv_unity out name)
  if(NOT KIV_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  set(result "")
  set(batch "")
  set(batch_sources "")
  set(batch_bytes 0)
  set(index 0)
  # flush: writes the batch gathered so far (a lone source is compiled as it is).
  macro(flush)
    list(LENGTH batch count)
    if(count EQUAL 1)
      list(APPEND result ${batch_sources})
    elseif(count GREATER 1)
      set(file ${dir}/${name}_${index}.cpp)
      string(JOIN "\n" content ${batch})
      # Rewritten only when its text changes, so an unchanged batch is not rebuilt.
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}\n" @ONLY)
      list(APPEND result ${file})
      math(EXPR index "${index} + 1")
    endif()
    set(batch "")
    set(batch_sources "")
    set(batch_bytes 0)
  endmacro()
  # The folders in the order they first appear; a batch never spans two.
  set(folders "")
  foreach(src ${ARGN})
    get_filename_component(path ${src} ABSOLUTE)
    get_filename_component(folder ${path} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    flush()
    # The folder's C++ sources, and a limit that splits them into batches of about
    # equal size.
    set(sources "")
    set(folder_bytes 0)
    foreach(src ${ARGN})
      get_filename_component(path ${src} ABSOLUTE)
      get_filename_component(src_folder ${path} DIRECTORY)
      if(NOT src_folder STREQUAL folder)
        continue()
      elseif(NOT path MATCHES "\\.cpp$")
        list(APPEND result ${src})
        continue()
      endif()
      # A source that must see the system's headers first (it sets a feature macro) or
      # that holds a header library's implementation (whose configuring macros must come
      # before the header's first inclusion) is compiled alone, as is one marked so.
      file(STRINGS ${path} alone LIMIT_COUNT 1 REGEX "^#define (_[A-Z0-9_]+|[A-Z0-9_]+_IMPLEMENTATION)( |$)")
      get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
      if(alone OR skip)
        list(APPEND result ${src})
        continue()
      endif()
      list(APPEND sources ${src})
      file(SIZE ${path} bytes)
      math(EXPR folder_bytes "${folder_bytes} + ${bytes}")
    endforeach()
    math(EXPR batches "(${folder_bytes} + ${KIV_UNITY_BATCH_BYTES} - 1) / ${KIV_UNITY_BATCH_BYTES}")
    if(batches LESS 1)
      set(batches 1)
    endif()
    math(EXPR limit "(${folder_bytes} + ${batches} - 1) / ${batches}")
    foreach(src ${sources})
      get_filename_component(path ${src} ABSOLUTE)
      file(SIZE ${path} bytes)
      math(EXPR total "${batch_bytes} + ${bytes}")
      if(total GREATER limit AND batch_bytes GREATER 0)
        flush()
        set(total ${bytes})
      endif()
      file(RELATIVE_PATH rel ${dir} ${path})
      list(APPEND batch "#include \"${rel}\"")
      list(APPEND batch_sources ${src})
      set(batch_bytes ${total})
    endforeach()
  endforeach()
  flush()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
