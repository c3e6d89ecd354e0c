# Benchmarks of the document PDFs.
