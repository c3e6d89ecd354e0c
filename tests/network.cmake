# Tests of velmora_network.
