# The two visual themes: generated Material 3 colour roles plus the brand's overrides.
# The app's QML module lists these sources to register AppTheme and ThemePalette.
add_library(velmora_theme STATIC
  core/theme/app_theme.cpp
  core/theme/app_theme.h
  core/theme/material_scheme.h
)
target_include_directories(velmora_theme PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_theme PUBLIC Qt6::Gui Qt6::Qml)
velmora_warnings(velmora_theme)
