# Company profile and system settings repositories, and the device channels; their sources join velmora_features.
target_sources(velmora_features PRIVATE
  core/platform/background_job.h
  features/company/domain/company_settings.h
  features/company/data/company_settings_repository.cpp
  features/company/data/company_settings_repository.h
)
target_link_libraries(velmora_features PUBLIC Qt6::Concurrent)
target_sources(velmora_features PRIVATE
  core/platform/external_apps.cpp
  core/platform/external_apps.h
  core/platform/single_instance.cpp
  core/platform/single_instance.h
  core/platform/thermal_printer_channel.cpp
  core/platform/thermal_printer_channel.h
  features/settings/data/system_settings_repository.cpp
  features/settings/data/system_settings_repository.h
)
target_link_libraries(velmora_features PUBLIC Qt6::SerialPort Qt6::Network Qt6::Gui)
