#pragma once
// The app tests' helpers live in tests/support; this name stays for the tests that include it.
#include "support/AppHarness.h"
