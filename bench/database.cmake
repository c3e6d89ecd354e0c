# Benchmarks of the database.
velmora_add_benchmark(database_bench SOURCES database_bench.cpp LIBRARIES velmora_core Qt6::Core)
# The awaiting helpers are shared with the tests.
target_include_directories(database_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Not a benchmark: writes the large register into a documents folder (bench/startup_bench.sh).
velmora_add_benchmark(velmora_large_register SOURCES write_large_register.cpp
  LIBRARIES velmora_core SQLite::SQLite3 Qt6::Core)
