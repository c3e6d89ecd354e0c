# Benchmarks of the document PDFs.
velmora_add_benchmark(pdf_bench SOURCES pdf_bench.cpp LIBRARIES velmora_quotes velmora_promissory_notes)
# The awaiting helpers are shared with the tests.
target_include_directories(pdf_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
