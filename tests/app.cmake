# Tests of velmora_app.
