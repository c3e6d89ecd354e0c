# Benchmarks of the features' list queries against the same SQL run straight through SQLite.
velmora_add_benchmark(list_queries_bench SOURCES list_queries_bench.cpp
  LIBRARIES velmora_clients velmora_dashboard velmora_promissory_notes velmora_quotes velmora_receipts SQLite::SQLite3 Qt6::Core)
# The awaiting helpers are shared with the tests.
target_include_directories(list_queries_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
