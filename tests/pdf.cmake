# Tests of the PDF layout kit and the document PDFs.
