# Benchmarks of the features' list queries against the same SQL run straight through SQLite.
velmora_add_benchmark(list_queries_bench SOURCES list_queries_bench.cpp
  LIBRARIES velmora_clients velmora_dashboard velmora_promissory_notes velmora_quotes velmora_receipts SQLite::SQLite3 Qt6::Core)
# The awaiting helpers are shared with the tests.
target_include_directories(list_queries_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Saving a 20-item quote, and the quotes list delivered again after it, over 100 000 quotes.
velmora_add_benchmark(quote_save_bench SOURCES quote_save_bench.cpp
  LIBRARIES velmora_app SQLite::SQLite3 Qt6::Core)
target_include_directories(quote_save_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
