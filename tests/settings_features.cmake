# Tests of the company and system settings repositories and the device channels.
velmora_add_test(company_settings_repository_test
  SOURCES features/company/data/company_settings_repository_test.cpp
  LIBRARIES velmora_features LABELS unit)
