# Tests of the pure rules: formats and masks (velmora_core), each feature's domain rules.
velmora_add_test(brazilian_document_validator_test
  SOURCES core/input/brazilian_document_validator_test.cpp
  LIBRARIES velmora_core LABELS unit)
velmora_add_test(brazilian_masks_test
  SOURCES core/input/brazilian_masks_test.cpp
  # The script engine checks that the input mask object is usable from QML.
  LIBRARIES velmora_core Qt6::Qml LABELS unit)
velmora_add_test(amount_in_words_test
  SOURCES core/format/amount_in_words_test.cpp
  LIBRARIES velmora_core LABELS unit)
velmora_add_test(quote_draft_test
  SOURCES features/quotes/domain/quote_draft_test.cpp
  LIBRARIES velmora_quotes LABELS unit)
velmora_add_test(formats_test
  SOURCES core/format/formats_test.cpp
  LIBRARIES velmora_core LABELS unit)
velmora_add_test(promissory_note_rules_test
  SOURCES features/promissory_notes/domain/promissory_note_rules_test.cpp
  LIBRARIES velmora_promissory_notes LABELS unit)
velmora_add_test(code_page_850_test
  SOURCES core/format/code_page_850_test.cpp
  LIBRARIES velmora_core LABELS unit)
velmora_add_test(network_printer_address_test
  SOURCES features/settings/domain/network_printer_address_test.cpp
  LIBRARIES velmora_settings LABELS unit)
velmora_add_test(errors_test
  SOURCES core/errors_test.cpp
  LIBRARIES velmora_core LABELS unit)
velmora_add_test(pix_test
  SOURCES core/input/pix_key_test.cpp core/format/pix_payload_test.cpp
  LIBRARIES velmora_core LABELS unit)
