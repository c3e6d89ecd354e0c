# The registry, themes and screens, as one QML module "Velmora".
qt_add_library(velmora_app STATIC)
qt_add_qml_module(velmora_app
  URI Velmora
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/Velmora
  SOURCES
    app/placeholder.cpp
  QML_FILES
    app/VelmoraApp.qml
)
target_include_directories(velmora_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_app PUBLIC velmora_database velmora_network velmora_rules
  Qt6::Quick Qt6::QuickControls2 Qt6::Widgets QCoro6::Qml)
velmora_warnings(velmora_app)
