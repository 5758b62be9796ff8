# Warnings and sanitizers for the project's own targets.
function(pw_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # Texts are converted on purpose, never by accident; no Qt keyword macros, no Q_FOREACH.
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS QT_NO_FOREACH)
  if(PW_SANITIZE)
    # vptr is named although undefined implies it: it is the check that reports a call into an object
    # whose destructor has begun, the fault an optimized build turns into a crash.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined,vptr -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    # GCC's flow warnings read the sanitizers' own instrumentation at -O2 and report bounds and
    # overflows in Qt's inline code that are not there; the sanitizers check those accesses at run time.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
        -Wno-stringop-overread -Wno-maybe-uninitialized)
    endif()
    target_link_options(${target} PRIVATE -fsanitize=address,undefined,vptr)
    # The sanitized tree is the one the tests run in: it keeps its assertions although optimized.
    target_compile_definitions(${target} PRIVATE QT_FORCE_ASSERTS)
  endif()
endfunction()

# Code that drives the libraries rather than code users run: the test drivers, the benchmarks the
# sanitized tree keeps building and the screenshot tool. Outside a Debug tree it is compiled without
# optimization, which costs its run little (the work it drives is the libraries'). In the sanitized
# tree it keeps the address sanitizer but not the undefined-behaviour checks: unoptimized, those put a
# check on nearly every pointer and integer the GoogleTest and Qt templates touch, and took half of a
# test file's compile. The libraries it drives keep both; the program is still linked with both runtimes.
function(pw_driver_options target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(PW_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined,vptr)
  endif()
endfunction()

# Every source and header below a folder, picked up as files are added.
function(pw_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.ui")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The sources of one folder of a library are compiled together, in batches of at most
# PW_UNITY_BATCH_SIZE files of even size: each file alone would load the precompiled Qt headers and
# instantiate and emit again the same Qt and standard templates, most of its compile. The default
# holds every folder in one batch; a batch of sixteen cost a tenth more processor time in all. A batch is one
# folder's, so names at file scope (in unnamed namespaces too) are unique within a folder, which
# tools/check_source.py checks. A size of 1 compiles each file alone.
set(PW_UNITY_BATCH_SIZE 64 CACHE STRING "Library sources of one folder compiled together (1: each alone)")
function(pw_unity_batches target)
  if(NOT PW_UNITY_BATCH_SIZE GREATER 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(folders)
  foreach(source IN LISTS sources)
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    list(APPEND folders ${folder})
    list(APPEND files_${folder} ${source})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    list(LENGTH files_${folder} count)
    math(EXPR batches "(${count} + ${PW_UNITY_BATCH_SIZE} - 1) / ${PW_UNITY_BATCH_SIZE}")
    set(index 0)
    foreach(source IN LISTS files_${folder})
      math(EXPR batch "${index} * ${batches} / ${count}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${folder}_${batch})
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A class of a file whose member's type is in the file's unnamed namespace is then in a file included
  # by the batch, which GCC takes for a header shared between files.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
