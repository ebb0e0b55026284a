# zymwlan_add_output_test(NAME TARGET [ARGUMENTS...]): a test of what a
# program prints (its PASS_REGULAR_EXPRESSION set by the caller).  Under Wine
# the program runs through tests/support/wine_output.py, so that the pattern
# sees the program's standard output, then its standard error without Wine's
# own lines ("wine client error:...", "fixme:", "err:").
function(zymwlan_add_output_test name target)
  if(WIN32)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    # A plain path, not the imported target: no emulator around the interpreter.
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE}
             ${PROJECT_SOURCE_DIR}/tests/support/wine_output.py
             ${PROJECT_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${target}> ${ARGN})
  else()
    add_test(NAME ${name} COMMAND ${target} ${ARGN})
  endif()
endfunction()
