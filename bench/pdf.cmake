# Benchmarks of the document PDFs and the thermal receipt.
velmora_add_benchmark(pdf_bench SOURCES pdf_bench.cpp LIBRARIES velmora_quotes velmora_promissory_notes)
# The awaiting helpers are shared with the tests.
target_include_directories(pdf_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
velmora_add_benchmark(receipt_bench SOURCES receipt_bench.cpp LIBRARIES velmora_receipts)
target_include_directories(receipt_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
