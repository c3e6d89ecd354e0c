# The developer tools, run as programs.
velmora_add_test(seed_demo_data_test
  SOURCES tools/seed_demo_data_test.cpp
  LIBRARIES velmora_core LABELS unit)
target_compile_definitions(seed_demo_data_test PRIVATE VELMORA_SEED_PROGRAM="$<TARGET_FILE:velmora_seed>")
add_dependencies(seed_demo_data_test velmora_seed)
