# Tests of velmora_database.
