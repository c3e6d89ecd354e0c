#pragma once

// Process-wide settings made once at start-up, before any thread starts.
namespace ProcessSetup {
void initialise();
}
