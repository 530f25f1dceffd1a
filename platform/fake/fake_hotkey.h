#pragma once

// The test backend's own controls over the hot keys it made (only tests include
// this header, and only with this backend linked).
#include <QKeyCombination>

namespace platform::fake {

// A press of the global key: every registered fake hot key that still exists
// emits activated() from the event loop, as the real backend delivers it.
// Returns how many keys the press reaches.
int pressHotKey();

// How many fake hot keys are registered now.
int registeredHotKeys();

// The key the newest registered fake hot key was asked for.
QKeyCombination lastRegisteredKey();

}  // namespace platform::fake
