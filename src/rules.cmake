# Pure, stateless rules: money/date formats, masks, Brazilian documents, quote totals,
# amounts in words, promissory-note text and instalments. QtCore only.
add_library(velmora_rules STATIC
  core/format/placeholder.cpp
)
target_include_directories(velmora_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_rules PUBLIC Qt6::Core)
velmora_warnings(velmora_rules)
