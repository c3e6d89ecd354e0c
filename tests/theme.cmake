# Tests of velmora_theme.
velmora_add_test(app_theme_test
  SOURCES core/theme/app_theme_test.cpp
  LIBRARIES velmora_theme LABELS unit)
