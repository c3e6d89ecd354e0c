# Feature repositories and their domain records, over the database access layer.
add_library(velmora_features STATIC
  core/database/repository_support.cpp
  core/database/repository_support.h
  features/clients/data/clients_repository.cpp
  features/clients/data/clients_repository.h
  features/clients/domain/client_profile.h
  features/clients/domain/client_snapshot.h
  features/clients/domain/duplicate_client_document_exception.h
  features/dashboard/data/dashboard_repository.cpp
  features/dashboard/data/dashboard_repository.h
  features/dashboard/domain/dashboard_summary.h
  features/promissory_notes/data/promissory_notes_repository.cpp
  features/promissory_notes/data/promissory_notes_repository.h
  features/promissory_notes/domain/promissory_note_draft.h
  features/promissory_notes/domain/promissory_note_list_item.h
  features/quotes/data/quotes_repository.cpp
  features/quotes/data/quotes_repository.h
  features/quotes/domain/quote_list_item.h
  features/receipts/data/receipts_repository.cpp
  features/receipts/data/receipts_repository.h
  features/receipts/domain/receipt_draft.h
  features/receipts/domain/receipt_list_item.h
)
target_include_directories(velmora_features PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_features PUBLIC velmora_database velmora_rules QCoro6::Core)
velmora_warnings(velmora_features)
