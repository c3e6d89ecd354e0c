# The SQLite access layer: one worker thread, typed tables, schema, migrations, live queries.
add_library(velmora_database STATIC
  core/database/placeholder.cpp
)
target_include_directories(velmora_database PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_database PUBLIC velmora_rules Qt6::Core Qt6::Concurrent QCoro6::Core SQLiteCpp SQLite::SQLite3)
velmora_warnings(velmora_database)
