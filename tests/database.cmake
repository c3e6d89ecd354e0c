# Tests of the database access layer in velmora_core.
velmora_add_test(database_schema_test
  SOURCES core/database/schema_test.cpp
  LIBRARIES velmora_core
  LABELS unit)
velmora_add_test(database_bootstrap_test
  SOURCES core/database/bootstrap_test.cpp
  LIBRARIES velmora_core
  LABELS unit)
# Killed by the bootstrap test in the middle of a transaction.
add_executable(database_interrupted_writer core/database/interrupted_writer.cpp)
target_link_libraries(database_interrupted_writer PRIVATE velmora_core)
velmora_warnings(database_interrupted_writer)
add_dependencies(database_bootstrap_test database_interrupted_writer)
target_compile_definitions(database_bootstrap_test PRIVATE
  VELMORA_INTERRUPTED_WRITER="$<TARGET_FILE:database_interrupted_writer>"
  # A database written by the release of schema version 4 (its demo-data tool), kept as it came.
  VELMORA_SCHEMA4_DATABASE="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/velmora-schema4.sqlite"
  # The same of schema version 7, the last before the search index's end marks and the totals.
  VELMORA_SCHEMA7_DATABASE="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/velmora-schema7.sqlite")
velmora_add_test(database_live_query_test
  SOURCES core/database/numbering_and_live_queries_test.cpp
  LIBRARIES velmora_core
  LABELS unit)
velmora_add_test(search_folding_test
  SOURCES core/database/search_folding_test.cpp
  LIBRARIES velmora_core
  LABELS unit)
