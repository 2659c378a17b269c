// What one console key event means to the keyboard line read: the platform-free key of
// runtime/keys.h, or nothing for releases and for the modifier and lock keys on their own.
// Used by the console keyboard; pure, so that its table of cases runs as a unit test.
#pragma once

#include <windows.h>

#include <optional>

#include "runtime/keys.h"

std::optional<Key> TranslateKeyEvent(const KEY_EVENT_RECORD& event);
