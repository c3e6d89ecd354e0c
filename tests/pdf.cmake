# Tests of the PDF layout kit and the document PDFs, read back with Qt PDF.
velmora_add_test(pdf_kit_test
  SOURCES core/pdf/pdf_kit_test.cpp support/pdf_reading.h
  LIBRARIES velmora_core Qt6::Pdf LABELS unit)
velmora_add_test(pdf_canvas_test
  SOURCES core/pdf/pdf_canvas_test.cpp support/pdf_reading.h
  LIBRARIES velmora_core Qt6::Pdf LABELS unit)
velmora_add_test(quote_pdf_service_test
  SOURCES features/quotes/data/quote_pdf_service_test.cpp support/pdf_reading.h
  LIBRARIES velmora_quotes Qt6::Pdf LABELS unit)
velmora_add_test(receipt_pdf_service_test
  SOURCES features/receipts/data/receipt_pdf_service_test.cpp support/pdf_reading.h
  LIBRARIES velmora_receipts Qt6::Pdf LABELS unit)
velmora_add_test(promissory_note_pdf_service_test
  SOURCES features/promissory_notes/data/promissory_note_pdf_service_test.cpp support/pdf_reading.h
  LIBRARIES velmora_promissory_notes Qt6::Pdf LABELS unit)
find_package(ZXing REQUIRED)
velmora_add_test(pdf_qr_code_test
  SOURCES core/pdf/pdf_qr_code_test.cpp support/pdf_reading.h support/qr_reading.h
  LIBRARIES velmora_core Qt6::Pdf ZXing::ZXing LABELS unit)
velmora_add_test(document_pdfs_test
  SOURCES features/document_pdfs_test.cpp support/pdf_reading.h
  LIBRARIES velmora_quotes velmora_receipts velmora_promissory_notes Qt6::Pdf LABELS unit)
velmora_add_test(document_pix_test
  SOURCES features/pix/document_pix_test.cpp support/pdf_reading.h support/qr_reading.h
  LIBRARIES velmora_quotes velmora_receipts velmora_promissory_notes Qt6::Pdf ZXing::ZXing LABELS unit)
