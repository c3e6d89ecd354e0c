# CEP and CNPJ look-ups over HTTPS.
add_library(velmora_network STATIC
  core/network/placeholder.cpp
)
target_include_directories(velmora_network PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_network PUBLIC velmora_rules Qt6::Core Qt6::Network QCoro6::Core QCoro6::Network)
velmora_warnings(velmora_network)
