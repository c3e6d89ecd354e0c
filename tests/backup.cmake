# Tests of the backup archive: creation, restore, hostile and damaged archives.
velmora_add_test(backup_service_test
  SOURCES features/backup/data/backup_service_test.cpp
  LIBRARIES velmora_backup velmora_clients PkgConfig::LIBZIP LABELS unit)
velmora_add_test(backup_mutation_test
  SOURCES features/backup/data/backup_mutation_test.cpp
  LIBRARIES velmora_backup PkgConfig::LIBZIP LABELS unit)
velmora_add_test(backup_page_controller_test
  SOURCES features/backup/presentation/backup_page_controller_test.cpp
  LIBRARIES velmora_app PkgConfig::LIBZIP LABELS unit)
velmora_add_test(backup_page_smoke_test
  SOURCES features/backup/presentation/backup_page_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin LABELS qml)
target_compile_definitions(backup_service_test PRIVATE
  VELMORA_SCHEMA4_DATABASE="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/velmora-schema4.sqlite"
  # An archive made by the release of schema version 7 (the backup screen's own, around its demo
  # data), kept as it came.
  VELMORA_SCHEMA7_ARCHIVE="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/velmora-schema7-backup.zip")
