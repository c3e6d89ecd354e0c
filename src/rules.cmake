# Pure, stateless rules: money/date formats, masks, Brazilian documents, quote totals,
# amounts in words, promissory-note text and instalments. QtCore only.
add_library(velmora_rules STATIC
  core/format/formats.cpp
  core/format/formats.h
  core/input/brazilian_input_formatters.cpp
  core/input/brazilian_input_formatters.h
  core/input/brazilian_masks.cpp
  core/input/brazilian_masks.h
  features/company/domain/brazilian_document_validator.cpp
  features/company/domain/brazilian_document_validator.h
  features/promissory_notes/domain/promissory_note_rules.cpp
  features/promissory_notes/domain/promissory_note_rules.h
  features/quotes/domain/quote_draft.cpp
  features/quotes/domain/quote_draft.h
  features/receipts/domain/amount_in_words.cpp
  features/receipts/domain/amount_in_words.h
)
target_include_directories(velmora_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velmora_rules PUBLIC Qt6::Core)
velmora_warnings(velmora_rules)
