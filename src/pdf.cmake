# The PDF layout kit and the document PDFs.
add_library(velmora_pdf STATIC
  core/pdf/pdf_elements.cpp
  core/pdf/pdf_elements.h
  core/pdf/pdf_file.h
  core/pdf/pdf_flow.cpp
  core/pdf/pdf_flow.h
  core/pdf/pdf_fonts.cpp
  core/pdf/pdf_fonts.h
  features/quotes/data/quote_pdf_service.cpp
  features/quotes/data/quote_pdf_service.h
)
target_include_directories(velmora_pdf PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The faces are found beside the program (assets/fonts or ../assets/fonts); tests and benchmarks,
# which run from their own build directories, fall back on the build tree's copy.
target_compile_definitions(velmora_pdf PRIVATE VELMORA_BUILD_ASSETS_DIR="${VELMORA_ASSETS_DIR}")
target_link_libraries(velmora_pdf PUBLIC velmora_features velmora_database velmora_rules
  Qt6::Gui Qt6::Concurrent QCoro6::Core)
velmora_warnings(velmora_pdf)
