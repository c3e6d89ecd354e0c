# Tests of the company and system settings repositories and the device channels.
