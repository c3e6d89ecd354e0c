# Benchmarks of the features' list queries against the same SQL run straight through SQLite.
velmora_add_benchmark(list_queries_bench SOURCES list_queries_bench.cpp
  LIBRARIES velmora_clients velmora_dashboard velmora_promissory_notes velmora_quotes velmora_receipts SQLite::SQLite3 Qt6::Core)
# The awaiting helpers are shared with the tests.
target_include_directories(list_queries_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Saving a 20-item quote, and the quotes list delivered again after it, over 100 000 quotes.
velmora_add_benchmark(quote_save_bench SOURCES quote_save_bench.cpp
  LIBRARIES velmora_app SQLite::SQLite3 Qt6::Core)
target_include_directories(quote_save_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The client picker of the document forms, from a keystroke to its first screenful, over 100 000 clients.
velmora_add_benchmark(client_picker_bench SOURCES client_picker_bench.cpp
  LIBRARIES velmora_clients velmora_widgets SQLite::SQLite3 Qt6::Core Qt6::Test)
target_include_directories(client_picker_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
