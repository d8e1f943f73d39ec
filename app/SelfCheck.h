// A start-up check of the runtime layer, run by both hosts until the game's loop exists.
#pragma once

// Prints "self-check passed" and returns 0, or "self-check failed: <check>" and returns 1.
int RunSelfCheck();
