# Tests of velmora_rules.
