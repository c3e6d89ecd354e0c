# Tests of the company and system settings repositories and the platform's device channels.
velmora_add_test(company_settings_repository_test
  SOURCES features/company/data/company_settings_repository_test.cpp
  LIBRARIES velmora_company LABELS unit)
velmora_add_test(system_settings_repository_test
  SOURCES features/settings/data/system_settings_repository_test.cpp
  LIBRARIES velmora_settings LABELS unit)
velmora_add_test(thermal_printer_channel_test
  SOURCES core/platform/thermal_printer_channel_test.cpp support/printer_capture.h
  LIBRARIES velmora_core LABELS unit)
velmora_add_test(external_apps_test
  SOURCES core/platform/external_apps_test.cpp
  LIBRARIES velmora_core LABELS unit)
velmora_add_test(single_instance_test
  SOURCES core/platform/single_instance_test.cpp
  LIBRARIES velmora_core LABELS unit)
# The other running copy that the single-instance test starts and kills.
add_executable(instance_lock_holder core/platform/instance_lock_holder.cpp)
target_link_libraries(instance_lock_holder PRIVATE velmora_core)
velmora_warnings(instance_lock_holder)
add_dependencies(single_instance_test instance_lock_holder)
target_compile_definitions(single_instance_test PRIVATE
  VELMORA_INSTANCE_LOCK_HOLDER="$<TARGET_FILE:instance_lock_holder>")
