# Tests of velmora_database.
velmora_add_test(database_schema_test
  SOURCES core/database/schema_test.cpp
  LIBRARIES velmora_database
  LABELS unit)
velmora_add_test(database_bootstrap_test
  SOURCES core/database/bootstrap_test.cpp
  LIBRARIES velmora_database
  LABELS unit)
velmora_add_test(database_live_query_test
  SOURCES core/database/numbering_and_live_queries_test.cpp
  LIBRARIES velmora_database
  LABELS unit)
