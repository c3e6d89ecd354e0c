# Tests of the company and system settings repositories and the device channels.
velmora_add_test(company_settings_repository_test
  SOURCES features/company/data/company_settings_repository_test.cpp
  LIBRARIES velmora_features LABELS unit)
velmora_add_test(system_settings_repository_test
  SOURCES features/settings/data/system_settings_repository_test.cpp
  LIBRARIES velmora_features LABELS unit)
velmora_add_test(thermal_printer_channel_test
  SOURCES core/platform/thermal_printer_channel_test.cpp
  LIBRARIES velmora_features LABELS unit)
velmora_add_test(external_apps_test
  SOURCES core/platform/external_apps_test.cpp
  LIBRARIES velmora_features LABELS unit)
