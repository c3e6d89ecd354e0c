# The PDF layout kit and the document PDFs.
add_library(velmora_pdf STATIC core/pdf/placeholder.cpp)
target_include_directories(velmora_pdf PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_pdf PUBLIC velmora_features velmora_database velmora_rules Qt6::Gui QCoro6::Core)
velmora_warnings(velmora_pdf)
