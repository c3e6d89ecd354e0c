# The backup archive's creation and restore against the sqlite3 and zip command-line tools.
velmora_add_benchmark(backup_bench SOURCES backup_bench.cpp LIBRARIES velmora_backup SQLiteCpp Qt6::Core)
# The awaiting helpers are shared with the tests.
target_include_directories(backup_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
