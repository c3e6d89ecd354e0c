# Tests of velmora_app.
velmora_add_test(app_theme_test
  SOURCES core/theme/app_theme_test.cpp
  LIBRARIES velmora_app LABELS unit)
