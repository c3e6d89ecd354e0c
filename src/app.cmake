# The registry, the shared QML pieces (core/state, core/theme, core/widgets) and every feature's
# screens, as one QML module "Velmora", over the QML-free libraries velmora_core and one per feature.
# QML files live beside their controllers but sit side by side at the module's root in the
# resources, so every page sees every shared component without imports by path.
set(VELMORA_QML_FILES
  app/StartupSplash.qml
  app/VelmoraApp.qml
  core/widgets/IconButton.qml
  features/dashboard/presentation/DashboardPage.qml
  core/widgets/SnackBar.qml
  core/widgets/StateMessage.qml
  features/clients/presentation/ClientCard.qml
  features/clients/presentation/ClientFormField.qml
  features/clients/presentation/ClientFormPage.qml
  features/clients/presentation/ClientsPage.qml
  core/widgets/SectionCard.qml
  core/widgets/PdfDocumentPreviewPage.qml
  core/widgets/ReceiptPdfPreviewPage.qml
  core/widgets/TopBar.qml
  core/widgets/CardFrame.qml
  core/widgets/InputFrame.qml
  core/widgets/FocusRing.qml
  core/widgets/CardButton.qml
  core/widgets/AppDialog.qml
  features/dashboard/presentation/DashboardTopBar.qml
  features/dashboard/presentation/QuickActionCard.qml
  features/dashboard/presentation/SummaryCard.qml
  features/dashboard/presentation/RecentClientsCard.qml
  features/dashboard/presentation/AlertsCard.qml
  features/dashboard/presentation/AboutDialog.qml
  features/dashboard/presentation/SectionTitle.qml
  features/dashboard/presentation/TintedIcon.qml
  features/dashboard/presentation/ListRowButton.qml
  features/dashboard/presentation/MoreOptionsItem.qml
  core/widgets/ChoiceChip.qml
  core/widgets/DatePickerDialog.qml
  features/quotes/presentation/QuotesPage.qml
  features/quotes/presentation/QuoteCard.qml
  features/quotes/presentation/QuoteFormPage.qml
  features/quotes/presentation/QuoteFormField.qml
  features/quotes/presentation/QuoteDateField.qml
  features/quotes/presentation/QuoteAdjustmentField.qml
  features/quotes/presentation/QuoteItemCard.qml
  features/quotes/presentation/QuoteItemDialog.qml
)
foreach(qml_file IN LISTS VELMORA_QML_FILES)
  get_filename_component(qml_name ${qml_file} NAME)
  set_source_files_properties(${qml_file} PROPERTIES QT_RESOURCE_ALIAS ${qml_name})
endforeach()

qt_add_library(velmora_app STATIC)
qt_add_qml_module(velmora_app
  URI Velmora
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/Velmora
  DEPENDENCIES QtQuick
  SOURCES
    app/app_pages.cpp
    features/dashboard/presentation/dashboard_models.cpp
    features/dashboard/presentation/dashboard_models.h
    core/state/live_list_model.cpp
    core/state/live_list_model.h
    core/state/live_watch.cpp
    core/state/live_watch.h
    features/dashboard/presentation/dashboard_controller.cpp
    features/dashboard/presentation/dashboard_controller.h
    features/dashboard/presentation/dashboard_summary_model.cpp
    features/dashboard/presentation/dashboard_summary_model.h
    features/clients/presentation/clients_list.cpp
    features/clients/presentation/clients_list.h
    features/quotes/presentation/quotes_list.cpp
    features/quotes/presentation/quotes_list.h
    features/receipts/presentation/receipts_list.cpp
    features/receipts/presentation/receipts_list.h
    features/promissory_notes/presentation/promissory_notes_list.cpp
    features/promissory_notes/presentation/promissory_notes_list.h
    app/service_registry.cpp
    app/service_registry.h
    app/velmora_application.cpp
    app/velmora_application.h
    core/theme/app_theme.cpp
    core/theme/app_theme.h
    core/theme/material_scheme.h
    core/theme/theme_mode_notifier.cpp
    core/theme/theme_mode_notifier.h
    features/clients/presentation/client_form_controller.cpp
    features/clients/presentation/client_form_controller.h
    features/clients/presentation/clients_page_controller.cpp
    features/clients/presentation/clients_page_controller.h
    core/widgets/document_source.h
    core/widgets/pdf_page_item.cpp
    core/widgets/pdf_page_item.h
    core/widgets/pdf_preview_controller.cpp
    core/widgets/pdf_preview_controller.h
    core/widgets/page_registry.cpp
    core/widgets/page_registry.h
    core/widgets/snack_bar_host.cpp
    core/widgets/snack_bar_host.h
    features/quotes/presentation/quote_pdf_source.cpp
    features/quotes/presentation/quote_pdf_source.h
    features/quotes/presentation/quote_form_controller.cpp
    features/quotes/presentation/quote_form_controller.h
    features/quotes/presentation/quotes_page_controller.cpp
    features/quotes/presentation/quotes_page_controller.h
    features/quotes/presentation/quote_pdf_service_type.h
  QML_FILES ${VELMORA_QML_FILES}
)

# Fonts (copied from the system packages at configure time) and our branding pictures.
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
)

# Whoever links the module includes its headers by their path from src/; the generated type
# registrations include the QML-facing headers by their file names alone.
get_target_property(velmora_app_sources velmora_app SOURCES)
list(FILTER velmora_app_sources INCLUDE REGEX "^[^$]*\\.h$")
velmora_forward_headers(velmora_app PUBLIC HEADERS ${velmora_app_sources})
velmora_forward_headers(velmora_app PRIVATE BARE HEADERS ${velmora_app_sources})
# qt_add_qml_module puts the module's source folder (src/) on its include path for those
# registrations; the forwarding headers above replace it, so that src/ stays off every include path.
get_target_property(velmora_app_include_dirs velmora_app INCLUDE_DIRECTORIES)
list(REMOVE_ITEM velmora_app_include_dirs "${CMAKE_CURRENT_SOURCE_DIR}")
set_target_properties(velmora_app PROPERTIES INCLUDE_DIRECTORIES "${velmora_app_include_dirs}")
target_link_libraries(velmora_app PUBLIC
  velmora_core velmora_clients velmora_company velmora_dashboard velmora_promissory_notes velmora_quotes
  velmora_receipts velmora_settings
  Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2 Qt6::Widgets Qt6::Pdf Qt6::PrintSupport Qt6::Concurrent QCoro6::Core QCoro6::Qml)
target_compile_definitions(velmora_app PRIVATE
  VELMORA_VERSION="${PROJECT_VERSION}"
  VELMORA_BUILD_NUMBER="${VELMORA_BUILD_NUMBER}")
velmora_warnings(velmora_app)
