# Helpers for tests, benchmarks and fuzz harnesses, so each area's CMakeLists.txt stays short.

# What the sanitizer build runs, and so all it needs to build: the unit tests and the fuzz
# harnesses (with what they depend on). `./test` builds this target there, not the games.
add_custom_target(tw_unit_and_fuzz)

# tw_add_test(NAME n SOURCES ... LIBS ... [LABELS unit|gl|content ...])
# A GoogleTest program linked with our test main. Tests labelled "content" need the generated
# content and are only registered when TW_GENERATE_CONTENT is on.
function(tw_add_test)
  cmake_parse_arguments(T "SERIAL" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if("content" IN_LIST T_LABELS AND NOT TW_GENERATE_CONTENT)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tw_test_main GTest::gtest GTest::gmock)
  if("unit" IN_LIST T_LABELS)
    add_dependencies(tw_unit_and_fuzz ${T_NAME})
  endif()
  # SERIAL: tests that need the X server's input focus run alone, so no other test's window
  # takes the focus from them.
  set(serial_property)
  if(T_SERIAL)
    set(serial_property RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # The properties go on the tests found from a file of our own, read after the discovered
  # tests: through gtest_discover_tests a list of labels is flattened into the property list,
  # so only the first label took, and whatever followed it (RUN_SERIAL too) was lost.
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${properties_file}
    "if(${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\" ${serial_property})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# tw_add_benchmark(NAME n SOURCES ... LIBS ...)
# A Google Benchmark program; a very short smoke run keeps it from rotting.
function(tw_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  if(NOT TW_SANITIZE)
    add_test(NAME ${B_NAME}_smoke COMMAND ${B_NAME} --benchmark_min_time=0.001)
    set_tests_properties(${B_NAME}_smoke PROPERTIES LABELS bench)
  endif()
endfunction()

# tw_add_fuzzer(NAME n SOURCES ... LIBS ... [CORPUS dir] [SECONDS s])
# A libFuzzer harness, built only with TW_FUZZ; a ctest test runs it briefly on its corpus.
function(tw_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT TW_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 5)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  add_dependencies(tw_unit_and_fuzz ${F_NAME})
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${F_NAME})
  set(args -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -timeout=10 ${work})
  if(F_CORPUS)
    list(APPEND args ${F_CORPUS})
  endif()
  add_test(NAME ${F_NAME}_run
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh -c "mkdir -p '${work}' && exec \"$0\" \"$@\"" $<TARGET_FILE:${F_NAME}> ${args})
  set_tests_properties(${F_NAME}_run PROPERTIES LABELS fuzz)
endfunction()
