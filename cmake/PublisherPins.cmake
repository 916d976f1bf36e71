# The pinned package publishers (QV_PUBLISHER_PINS) are checked when the
# build is configured: a mistyped pin stops it, and so does a release build
# that still pins the test publisher of tools/signing.
#
# Also runs as a script, for tests:
#   cmake -DPINS=... -DRELEASE=ON|OFF -DALLOW_TEST=ON|OFF -P cmake/PublisherPins.cmake

set(QV_TEST_PUBLISHER_PIN "OrvanSoft Test|16202465c5a20085574f5cb6a52198ab37a05bbd614a86dc36f895e66bfd9622")

function(qv_check_publisher_pins pins release allow_test)
  set(ok TRUE)
  set(count 0)
  foreach(pin IN LISTS pins)
    string(STRIP "${pin}" pin)
    if(pin STREQUAL "")
      continue()
    endif()
    math(EXPR count "${count} + 1")
    # The digest follows the last '|'; the organisation may hold one itself.
    if(NOT pin MATCHES "^(.*)\\|[ ]*[0-9a-fA-F]+$")
      set(ok FALSE)
    else()
      string(STRIP "${CMAKE_MATCH_1}" organisation)
      if(organisation STREQUAL "")
        set(ok FALSE)
      endif()
    endif()
    string(REGEX REPLACE "^.*\\|[ ]*" "" digest "${pin}")
    string(LENGTH "${digest}" len)
    if(NOT len EQUAL 64)
      set(ok FALSE)
    endif()
  endforeach()
  if(NOT ok OR count EQUAL 0)
    message(FATAL_ERROR "QV_PUBLISHER_PINS must hold one or more \"organisation|<64 hex digits>\" entries, got: ${pins}")
  endif()
  if(release AND NOT allow_test)
    string(TOLOWER "${pins}" lower)
    string(REGEX REPLACE "^.*\\|" "" test_digest "${QV_TEST_PUBLISHER_PIN}")
    if(lower MATCHES "${test_digest}")
      message(FATAL_ERROR "QV_RELEASE: QV_PUBLISHER_PINS still trusts the test publisher of tools/signing. "
                          "Set the real publisher's pin (bash tools/signing/pin.sh publisher.pem), "
                          "or pass -DQV_ALLOW_TEST_PIN=ON to build a release for testing.")
    endif()
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED RELEASE)
    set(RELEASE OFF)
  endif()
  if(NOT DEFINED ALLOW_TEST)
    set(ALLOW_TEST OFF)
  endif()
  qv_check_publisher_pins("${PINS}" ${RELEASE} ${ALLOW_TEST})
  message(STATUS "pins accepted")
endif()
