# Every fuzz target built into the test tree with the replay main (FuzzReplayMain.cpp): each runs
# over its seeds and a fixed set of changed copies of them as a CTest case, under the tree's
# sanitizers. This is what CI checks of the fuzz targets; `make fuzz` builds them for libFuzzer.
include(${CMAKE_CURRENT_LIST_DIR}/Seeds.cmake)

# The picture renderer starts a child for each picture: its seeds and four changed copies of each
# keep its case short; `make test-full` runs 256.
set(changes_picture_render_fuzzer 4)
# The workbook reader starts a child for each input that looks like a workbook: with every seed's 256
# copies, some ten minutes of two busy cores. The suite runs the first 24 copies of each, in two
# parts of about half a minute; `make test-full` runs all 256.
set(changes_xls_reader_fuzzer 24)
set(parts_xls_reader_fuzzer 2)

# The replay main is the same for every program: compiled once.
add_library(pw_fuzz_replay_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/FuzzReplayMain.cpp)
target_link_libraries(pw_fuzz_replay_main PRIVATE pw_platform)
pw_target_options(pw_fuzz_replay_main)
pw_driver_options(pw_fuzz_replay_main)
pw_skip_empty_moc_header(pw_fuzz_replay_main)

# The targets are one program, pw_fuzz_replay, linked once rather than once a target: each target's
# entry points are renamed in its own compile (so that they differ), and the program started under
# the name pw_<name>_replay, a link to it beside it, runs that target (FuzzReplayTargets.cpp).
file(GLOB replay_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzzer.cpp)
set(replay_list "// Made by fuzz/Replay.cmake: the fuzz targets of the replay program.\n")
foreach(src IN LISTS replay_sources)
  get_filename_component(name ${src} NAME_WE)
  set_source_files_properties(${src} PROPERTIES COMPILE_DEFINITIONS
    "LLVMFuzzerInitialize=pw_fuzz_initialize_${name};LLVMFuzzerTestOneInput=pw_fuzz_test_${name}")
  string(APPEND replay_list "PW_FUZZ_TARGET(${name})\n")
endforeach()
set(replay_list_dir ${CMAKE_CURRENT_BINARY_DIR}/pw_fuzz_replay_targets)
file(CONFIGURE OUTPUT ${replay_list_dir}/FuzzReplayTargets.inc CONTENT "${replay_list}")
add_executable(pw_fuzz_replay ${replay_sources} ${CMAKE_CURRENT_LIST_DIR}/FuzzReplayTargets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FuzzSupport.h)
target_include_directories(pw_fuzz_replay PRIVATE ${replay_list_dir})
target_link_libraries(pw_fuzz_replay PRIVATE pw_fuzz_replay_main)
pw_skip_empty_moc_header(pw_fuzz_replay)
pw_test_program_link_options(pw_fuzz_replay)
pw_target_options(pw_fuzz_replay)
pw_driver_options(pw_fuzz_replay)
foreach(src IN LISTS replay_sources)
  get_filename_component(name ${src} NAME_WE)
  pw_fuzz_link_libraries(pw_fuzz_replay ${name})
  add_custom_command(TARGET pw_fuzz_replay POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink pw_fuzz_replay pw_${name}_replay
    WORKING_DIRECTORY $<TARGET_FILE_DIR:pw_fuzz_replay> VERBATIM)
endforeach()

foreach(src IN LISTS replay_sources)
  get_filename_component(name ${src} NAME_WE)
  set(seeds)
  foreach(folder IN LISTS seeds_${name})
    list(APPEND seeds ${PROJECT_SOURCE_DIR}/${folder})
  endforeach()
  set(changes 256)
  if(DEFINED changes_${name})
    set(changes ${changes_${name}})
  endif()
  set(parts 1)
  if(DEFINED parts_${name})
    set(parts ${parts_${name}})
  endif()
  foreach(part RANGE 1 ${parts})
    set(test fuzz_replay_${name})
    set(part_option)
    if(parts GREATER 1)
      set(test fuzz_replay_${name}_${part}of${parts})
      set(part_option --part=${part}/${parts})
    endif()
    add_test(NAME ${test} COMMAND $<TARGET_FILE_DIR:pw_fuzz_replay>/pw_${name}_replay --changes=${changes} --full-changes=256 ${part_option} ${seeds})
    # The design reader starts fontconfig, which keeps a few bytes to the end. A replay may take
    # a minute or two, so a run that has not yet timed its tests (a fresh clone's) starts the
    # replays first rather than leaving one to run alone at its end.
    # The bound leaves room for a full run's 256 copies of each seed (`make test-full`).
    set_tests_properties(${test} PROPERTIES TIMEOUT 1200 COST 1000
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endforeach()
