# CEP and CNPJ look-ups over HTTPS.
add_library(velmora_network STATIC
  core/network/cnpj_lookup_service.cpp
  core/network/cnpj_lookup_service.h
  core/network/lookup_endpoints.cpp
  core/network/lookup_endpoints.h
  core/network/lookup_http.cpp
  core/network/lookup_http.h
  core/network/postal_code_lookup_service.cpp
  core/network/postal_code_lookup_service.h
)
target_include_directories(velmora_network PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_network PUBLIC velmora_rules Qt6::Core Qt6::Network QCoro6::Core QCoro6::Network)
velmora_warnings(velmora_network)
