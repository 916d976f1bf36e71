# The configure-time check of QV_PUBLISHER_PINS: which settings a build
# accepts and which stop it.
#   cmake -DSOURCE=<source dir> -P check_publisher_pins.cmake
set(test_pin "OrvanSoft Test|16202465c5a20085574f5cb6a52198ab37a05bbd614a86dc36f895e66bfd9622")
set(real_pin "OrvanSoft|0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")
set(failures 0)
function(expect outcome pins release allow_test)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DPINS=${pins}" -DRELEASE=${release} -DALLOW_TEST=${allow_test}
                          -P ${SOURCE}/cmake/PublisherPins.cmake
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if((outcome STREQUAL "accept" AND NOT rc EQUAL 0) OR (outcome STREQUAL "refuse" AND rc EQUAL 0))
    message(SEND_ERROR "expected ${outcome}: pins='${pins}' release=${release} allow=${allow_test}\n${err}")
  endif()
endfunction()
expect(accept "${test_pin}" OFF OFF)
expect(refuse "${test_pin}" ON OFF)                    # a release never trusts the test publisher by accident
expect(accept "${test_pin}" ON ON)                     # ... unless asked explicitly
expect(accept "${real_pin}" ON OFF)
expect(refuse "${real_pin};${test_pin}" ON OFF)        # nor beside the real one
string(TOUPPER "${test_pin}" upper_test_pin)
expect(refuse "${upper_test_pin}" ON OFF)              # nor written in capitals
expect(accept "${real_pin};A|B Ltd|0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef" OFF OFF)
expect(refuse "" OFF OFF)                              # nothing pinned
expect(refuse "OrvanSoft" OFF OFF)
expect(refuse "OrvanSoft|0123" OFF OFF)
expect(refuse "|0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef" OFF OFF)
expect(refuse " |0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef" OFF OFF)
expect(refuse "${real_pin};OrvanSoft|xyz" OFF OFF)
