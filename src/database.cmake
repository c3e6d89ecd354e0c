# The SQLite access layer: one worker thread, typed tables, schema, migrations, live queries.
find_package(Boost REQUIRED)
add_library(velmora_database STATIC
  core/errors.h
  core/platform/app_paths.cpp
  core/platform/app_paths.h
  core/platform/diagnostics.cpp
  core/platform/diagnostics.h
  core/platform/process_setup.cpp
  core/platform/process_setup.h
  core/database/app_database.cpp
  core/database/app_database.h
  core/database/connection.cpp
  core/database/connection.h
  core/database/database_bootstrap.cpp
  core/database/database_bootstrap.h
  core/database/live_query.h
  core/database/migration_backup_service.cpp
  core/database/migration_backup_service.h
  core/database/schema.cpp
  core/database/schema.h
  core/database/tables.cpp
  core/database/tables.h
  core/database/value.h
)
target_include_directories(velmora_database PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(velmora_database PRIVATE BOOST_STACKTRACE_GNU_SOURCE_NOT_REQUIRED)
target_link_libraries(velmora_database PUBLIC velmora_rules Qt6::Core Qt6::Concurrent QCoro6::Core
  SQLiteCpp SQLite::SQLite3 Boost::headers ${CMAKE_DL_LIBS})
velmora_warnings(velmora_database)
