# Company profile and system settings repositories, and the device channels; their sources join velmora_features.
