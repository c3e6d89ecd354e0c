# The document preview scrolled in a window (run it under a virtual X server).
velmora_add_benchmark(preview_scroll_bench SOURCES preview_scroll_bench.cpp
  LIBRARIES velmora_app velmora_appplugin velmora_promissory_notes Qt6::Quick)
# Opening and searching the lists in the window over 3 000 and 100 000 rows (under a virtual X server).
velmora_add_benchmark(list_window_bench SOURCES list_window_bench.cpp
  LIBRARIES velmora_app velmora_appplugin SQLite::SQLite3 Qt6::Quick Qt6::Test)
target_include_directories(list_window_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
