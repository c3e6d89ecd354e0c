# QML module "Velmora": the application itself — its window, the splash, the service registry that
# composes every feature, and the table of pages — over the modules of the shared widgets
# ("Velmora.Widgets") and of each feature's screens ("Velmora.Clients", ...). Screens reach the
# registry by importing "Velmora"; the registry's properties name the features' types, hence the
# dependencies below.
set(VELMORA_SCREEN_MODULES
  velmora_widgets velmora_backup_screens velmora_clients_screens velmora_dashboard_screens
  velmora_promissory_notes_screens velmora_quotes_screens velmora_receipts_screens velmora_company_screens
  velmora_settings_screens)
velmora_qml_module(NAME velmora_app URI Velmora
  SOURCES
    app/app_pages.cpp
    app/self_test.cpp
    app/self_test.h
    app/service_registry.cpp
    app/service_registry.h
    app/velmora_application.cpp
    app/velmora_application.h
  QML_FILES
    app/StartupSplash.qml
    app/VelmoraApp.qml
  LINKS
    velmora_core velmora_backup velmora_clients velmora_company velmora_dashboard velmora_promissory_notes velmora_quotes
    velmora_receipts velmora_settings ${VELMORA_SCREEN_MODULES}
    Qt6::Widgets Qt6::Pdf Qt6::PrintSupport Qt6::Concurrent
  DEPENDENCIES
    Velmora.Widgets Velmora.Backup Velmora.Clients Velmora.Dashboard Velmora.PromissoryNotes Velmora.Quotes
    Velmora.Receipts Velmora.Company Velmora.Settings)
# Whoever links the application's module gets every module registered with the QML engine.
foreach(module IN LISTS VELMORA_SCREEN_MODULES)
  target_link_libraries(velmora_app PUBLIC ${module}plugin)
endforeach()

# Fonts (copied from the system packages at configure time), our branding pictures and the window icon.
qt_add_resources(velmora_app "velmora_fonts"
  PREFIX "/"
  BASE ${PROJECT_BINARY_DIR}
  FILES
    ${PROJECT_BINARY_DIR}/assets/fonts/Roboto-Regular.ttf
    ${PROJECT_BINARY_DIR}/assets/fonts/Roboto-Bold.ttf
    ${PROJECT_BINARY_DIR}/assets/fonts/MaterialIcons-Regular.ttf
)
qt_add_resources(velmora_app "velmora_branding"
  PREFIX "/"
  BASE ${PROJECT_SOURCE_DIR}
  FILES
    ${PROJECT_SOURCE_DIR}/assets/branding/inicial_desktop.png
    ${PROJECT_SOURCE_DIR}/assets/branding/horizonatal2.png
    ${PROJECT_SOURCE_DIR}/assets/icons/velmora_16.png
    ${PROJECT_SOURCE_DIR}/assets/icons/velmora_32.png
    ${PROJECT_SOURCE_DIR}/assets/icons/velmora_48.png
    ${PROJECT_SOURCE_DIR}/assets/icons/velmora_64.png
    ${PROJECT_SOURCE_DIR}/assets/icons/velmora_128.png
    ${PROJECT_SOURCE_DIR}/assets/icons/velmora_256.png
)

target_compile_definitions(velmora_app PRIVATE
  VELMORA_VERSION="${PROJECT_VERSION}"
  VELMORA_BUILD_NUMBER="${VELMORA_BUILD_NUMBER}"
  VELMORA_APP_ID="${VELMORA_APP_ID}")
