# Tests of each feature's library: the repositories over real database files.
velmora_add_test(clients_repository_test
  SOURCES features/clients/data/clients_repository_test.cpp
  LIBRARIES velmora_clients LABELS unit)
velmora_add_test(quotes_repository_test
  SOURCES features/quotes/data/quotes_repository_test.cpp
  LIBRARIES velmora_quotes LABELS unit)
velmora_add_test(receipts_repository_test
  SOURCES features/receipts/data/receipts_repository_test.cpp
  LIBRARIES velmora_receipts velmora_quotes LABELS unit)
velmora_add_test(promissory_notes_repository_test
  SOURCES features/promissory_notes/data/promissory_notes_repository_test.cpp
  LIBRARIES velmora_promissory_notes LABELS unit)
velmora_add_test(dashboard_repository_test
  SOURCES features/dashboard/data/dashboard_repository_test.cpp
  LIBRARIES velmora_dashboard velmora_clients velmora_quotes velmora_receipts velmora_promissory_notes LABELS unit)
velmora_add_test(thermal_receipt_service_test
  SOURCES features/receipts/data/thermal_receipt_service_test.cpp support/printer_capture.h
  LIBRARIES velmora_receipts LABELS unit)
velmora_add_test(list_paging_test
  SOURCES features/list_paging_test.cpp
  LIBRARIES velmora_dashboard velmora_clients velmora_quotes velmora_receipts velmora_promissory_notes
  LABELS unit)
