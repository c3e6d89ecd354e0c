# Tests of velmora_app: the theme holder, the registry and the root application.
velmora_add_test(app_theme_mode_test
  SOURCES core/theme/theme_mode_notifier_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(app_service_registry_test
  SOURCES app/service_registry_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(app_root_smoke_test
  SOURCES app/root_application_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin
  LABELS qml)
velmora_add_test(dashboard_controller_test
  SOURCES features/dashboard/presentation/dashboard_controller_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(forms_test
  SOURCES app/forms_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(clients_controllers_test
  SOURCES
    features/clients/presentation/client_form_controller_test.cpp
    features/clients/presentation/clients_page_controller_test.cpp
  LIBRARIES velmora_app velmora_test_loopback_http
  LABELS unit)
velmora_add_test(clients_pages_smoke_test
  SOURCES features/clients/presentation/clients_pages_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin
  LABELS qml)
velmora_add_test(receipts_controllers_test
  SOURCES
    features/receipts/presentation/receipt_form_controller_test.cpp
    features/receipts/presentation/receipts_page_controller_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(receipts_pages_smoke_test
  SOURCES features/receipts/presentation/receipts_pages_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin
  LABELS qml)
# The document preview screens: their controller, then both pages in the application window.
velmora_add_test(pdf_preview_controller_test
  SOURCES core/widgets/pdf_preview_controller_test.cpp
  LIBRARIES velmora_app Qt6::Pdf Qt6::PrintSupport
  LABELS unit)
velmora_add_test(pdf_preview_pages_smoke_test
  SOURCES core/widgets/pdf_preview_pages_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin Qt6::Pdf
  LABELS qml)
velmora_add_test(page_registry_test
  SOURCES core/widgets/page_registry_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(dashboard_page_smoke_test
  SOURCES features/dashboard/presentation/dashboard_page_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin
  LABELS qml)
velmora_add_test(shared_frames_smoke_test
  SOURCES core/widgets/shared_frames_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin
  LABELS qml)
velmora_add_test(form_state_test
  SOURCES core/state/address_fields_test.cpp core/state/search_picker_model_test.cpp
  LIBRARIES velmora_widgets velmora_test_loopback_http
  LABELS unit)
velmora_add_test(live_list_model_test
  SOURCES core/state/live_list_model_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(receipt_pdf_source_test
  SOURCES features/receipts/presentation/receipt_pdf_source_test.cpp support/pdf_reading.h
  LIBRARIES velmora_app Qt6::Pdf
  LABELS unit)
velmora_add_test(promissory_note_pdf_source_test
  SOURCES features/promissory_notes/presentation/promissory_note_pdf_source_test.cpp support/pdf_reading.h
  LIBRARIES velmora_app velmora_appplugin Qt6::Pdf
  LABELS unit)
velmora_add_test(quotes_controllers_test
  SOURCES
    features/quotes/presentation/quote_form_controller_test.cpp
    features/quotes/presentation/quotes_page_controller_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(quotes_pages_smoke_test
  SOURCES features/quotes/presentation/quotes_pages_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin Qt6::Pdf
  LABELS qml)
# Pictures of the quote screens for a look before merging; not part of the suite.
add_executable(quotes_screens_capture features/quotes/presentation/quotes_screens_capture.cpp)
target_link_libraries(quotes_screens_capture PRIVATE velmora_test_main velmora_app velmora_appplugin)
add_executable(documents_screens_capture app/documents_screens_capture.cpp)
target_link_libraries(documents_screens_capture PRIVATE velmora_test_main velmora_app velmora_appplugin)
add_executable(screens_capture app/screens_capture.cpp)
target_link_libraries(screens_capture PRIVATE velmora_test_main velmora_app velmora_appplugin)
velmora_add_test(company_settings_controllers_test
  SOURCES
    features/company/presentation/company_settings_controller_test.cpp
    features/company/presentation/signature_pad_test.cpp
  LIBRARIES velmora_app velmora_test_loopback_http
  LABELS unit)
velmora_add_test(system_settings_controller_test
  SOURCES features/settings/presentation/system_settings_controller_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(settings_pages_smoke_test
  SOURCES features/settings/presentation/settings_pages_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin
  LABELS qml)
velmora_add_test(promissory_notes_controllers_test
  SOURCES
    features/promissory_notes/presentation/promissory_note_form_controller_test.cpp
    features/promissory_notes/presentation/promissory_notes_page_controller_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
velmora_add_test(promissory_notes_pages_smoke_test
  SOURCES features/promissory_notes/presentation/promissory_notes_pages_smoke_test.cpp
  LIBRARIES velmora_app velmora_appplugin
  LABELS qml)
# `velmora --version` and `velmora --self-test`, run on the built program itself.
velmora_add_test(app_self_test_test
  SOURCES app/self_test_test.cpp
  LIBRARIES velmora_app
  LABELS unit)
add_dependencies(app_self_test_test velmora)
target_compile_definitions(app_self_test_test PRIVATE
  VELMORA_PROGRAM="$<TARGET_FILE:velmora>"
  VELMORA_EXPECTED_VERSION="${PROJECT_VERSION}+${VELMORA_BUILD_NUMBER}")
