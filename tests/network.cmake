# Tests of the CEP and CNPJ look-ups in velmora_core.

# The loopback HTTP server that look-up tests (and the screens' tests) answer requests with.
add_library(velmora_test_loopback_http STATIC
  support/loopback_http_server.cpp
  support/loopback_http_server.h
  support/task_outcome.h
)
target_include_directories(velmora_test_loopback_http PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_test_loopback_http PUBLIC velmora_core Qt6::Network QCoro6::Core)
velmora_warnings(velmora_test_loopback_http)

velmora_add_test(core_network_test
  SOURCES
    core/network/cnpj_lookup_service_test.cpp
    core/network/lookup_answers_test.cpp
    core/network/lookup_endpoints_test.cpp
    core/network/lookup_time_limits_test.cpp
    core/network/postal_code_lookup_service_test.cpp
  LIBRARIES velmora_core velmora_test_loopback_http Qt6::Network
  LABELS unit)
