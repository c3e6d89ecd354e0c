# Benchmarks of the database.
