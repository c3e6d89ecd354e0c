# Benchmarks of the database.
velmora_add_benchmark(database_bench SOURCES database_bench.cpp LIBRARIES velmora_core Qt6::Core)
# The awaiting helpers are shared with the tests.
target_include_directories(database_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
