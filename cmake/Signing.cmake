# Authenticode signing with the test identities of tools/signing (osslsigncode).
#   qv_sign_after_build(target [AS test|other|untrusted])  signs the target's file in place after each link
set(QV_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/tools/signing/sign.sh)
if(QV_WIN32)
  find_program(QV_OSSLSIGNCODE osslsigncode)
  if(NOT QV_OSSLSIGNCODE)
    message(FATAL_ERROR "osslsigncode is needed to sign the stand-in programs (bash scripts/install-packages.sh)")
  endif()
endif()

function(qv_sign_after_build target)
  cmake_parse_arguments(S "" "AS" "" ${ARGN})
  if(NOT S_AS)
    set(S_AS test)
  endif()
  # New signing material relinks (and so re-signs) the program.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QV_SIGN_SCRIPT}
               ${PROJECT_SOURCE_DIR}/tools/signing/test-publisher.pem ${PROJECT_SOURCE_DIR}/tools/signing/test-ca.pem)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND bash ${QV_SIGN_SCRIPT} --as ${S_AS} $<TARGET_FILE:${target}>
                     VERBATIM)
endfunction()
