# halyx_test_certificate(<host>): makes a self-signed certificate and key for <host> in the build
# tree (once), for the local https server of test and demo builds. Sets HALYX_TEST_CERT_PEM and
# HALYX_TEST_CERT_KEY in the caller's scope. Nothing is downloaded; openssl runs at configure time.
function(halyx_test_certificate host)
  set(dir "${PROJECT_BINARY_DIR}/test-certificate")
  set(pem "${dir}/cert.pem")
  set(key "${dir}/key.pem")
  if(NOT EXISTS "${pem}" OR NOT EXISTS "${key}")
    find_program(OPENSSL openssl REQUIRED)
    file(MAKE_DIRECTORY "${dir}")
    execute_process(
      COMMAND "${OPENSSL}" req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=${host}"
              -addext "subjectAltName=DNS:${host},IP:127.0.0.1" -keyout "${key}" -out "${pem}"
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "openssl could not make the test certificate")
    endif()
  endif()
  set(HALYX_TEST_CERT_PEM "${pem}" PARENT_SCOPE)
  set(HALYX_TEST_CERT_KEY "${key}" PARENT_SCOPE)
endfunction()
