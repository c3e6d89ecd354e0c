# The document preview scrolled in a window (run it under a virtual X server).
velmora_add_benchmark(preview_scroll_bench SOURCES preview_scroll_bench.cpp
  LIBRARIES velmora_app velmora_appplugin velmora_promissory_notes Qt6::Quick)
