// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The web page's key mapping: a browser's key-down events (key value, code,
// modifiers) to the codes of the keyboard queue, and which keys the browser
// must leave alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "devices/web/device_web_keys.h"

namespace {

using base::KeyAction;

constexpr auto K = KeyAction::kKey, N = KeyAction::kNone, F = KeyAction::kToggleFullscreen;
constexpr auto P = KeyAction::kScreenshot, S = KeyAction::kPause;
enum Mods { kNoMods = 0, kAlt = 1, kCtrl = 2, kMeta = 4, kRepeat = 8 };

struct KeyCase {
  const char* name;
  const char* key;
  const char* code;
  int mods;
  KeyAction::Kind kind;
  int first, second;  // the codes a read gives
  bool keptFromPage;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const KeyCase kCases[] = {
    // Named keys, as the window's: the same codes with any modifiers.
    {"Enter", "Enter", "Enter", kNoMods, K, 13, 0, true},
    {"KeypadEnter", "Enter", "NumpadEnter", kNoMods, K, 13, 0, true},
    {"Escape", "Escape", "Escape", kNoMods, K, 27, 0, true},
    {"Backspace", "Backspace", "Backspace", kNoMods, K, 8, 0, true},
    {"TabKeepsTheFocus", "Tab", "Tab", kNoMods, K, 9, 0, true},
    {"SpaceDoesNotScroll", " ", "Space", kNoMods, K, 32, 0, true},
    {"Up", "ArrowUp", "ArrowUp", kNoMods, K, 0, 72, true},
    {"Down", "ArrowDown", "ArrowDown", kNoMods, K, 0, 80, true},
    {"Left", "ArrowLeft", "ArrowLeft", kNoMods, K, 0, 75, true},
    {"AltRightIsNotForward", "ArrowRight", "ArrowRight", kAlt, K, 0, 77, true},
    {"OldBrowsersDown", "Down", "", kNoMods, K, 0, 80, true},
    {"Home", "Home", "Home", kNoMods, K, 0, 71, true},
    {"End", "End", "End", kNoMods, K, 0, 79, true},
    {"PageUp", "PageUp", "PageUp", kNoMods, K, 0, 73, true},
    {"PageDown", "PageDown", "PageDown", kNoMods, K, 0, 81, true},
    {"Insert", "Insert", "Insert", kNoMods, K, 0, 82, true},
    {"Delete", "Delete", "Delete", kNoMods, K, 0, 83, true},
    {"F1", "F1", "F1", kNoMods, K, 0, 59, true},
    {"F5DoesNotReload", "F5", "F5", kNoMods, K, 0, 63, true},
    {"F10", "F10", "F10", kNoMods, K, 0, 68, true},
    {"F11", "F11", "F11", kNoMods, K, 0, 133, true},
    // The page's own keys, as the window's: a picture and standing still.
    {"F12SavesAPicture", "F12", "F12", kNoMods, P, 0, 0, true},
    {"CtrlF12SavesAPicture", "F12", "F12", kCtrl, P, 0, 0, true},
    {"PauseStandsStill", "Pause", "Pause", kNoMods, S, 0, 0, true},
    {"MetaF12IsTheSystems", "F12", "F12", kMeta, N, 0, 0, false},
    // The keypad without Num Lock: the browser names its cursor keys.
    {"KeypadUpWithoutNumLock", "ArrowUp", "Numpad8", kNoMods, K, 0, 72, true},
    {"KeypadDigitWithNumLock", "8", "Numpad8", kNoMods, K, 56, 0, true},
    // Characters: ASCII by value, the rest in code page 437.
    {"Letter", "q", "KeyQ", kNoMods, K, 113, 0, true},
    {"ShiftedLetter", "Q", "KeyQ", kNoMods, K, 81, 0, true},
    {"Digit", "5", "Digit5", kNoMods, K, 53, 0, true},
    {"AccentedLetter", "\xC3\xA9", "Digit2", kNoMods, K, 130, 0, true},
    {"SharpS", "\xC3\x9F", "Minus", kNoMods, K, 225, 0, true},
    {"EuroIsNotInTheCodePage", "\xE2\x82\xAC", "KeyE", kNoMods, N, 0, 0, false},
    {"AltGrCharacterFromCtrlAlt", "@", "KeyQ", kAlt | kCtrl, K, 64, 0, true},
    {"AltWithADigitTypesIt", "5", "Digit5", kAlt, K, 53, 0, true},
    // Alt and Ctrl with a letter.
    {"AltQ", "q", "KeyQ", kAlt, K, 0, 16, true},
    {"AltShiftA", "A", "KeyA", kAlt, K, 0, 30, true},
    {"AltLetterTheSystemTurnedIntoAnother", "\xC3\xA5", "KeyA", kAlt, K, 0, 30, true},
    {"AltLetterOfTheLayout", "a", "KeyQ", kAlt, K, 0, 30, true},
    {"CtrlAGoesToTheGameAndTheBrowser", "a", "KeyA", kCtrl, K, 1, 0, false},
    {"CtrlRStillReloads", "r", "KeyR", kCtrl, K, 18, 0, false},
    {"CtrlDigitTypesNothing", "5", "Digit5", kCtrl, N, 0, 0, false},
    {"CtrlDownDoesNotScroll", "ArrowDown", "ArrowDown", kCtrl, K, 0, 80, true},
    {"CtrlF5DoesNotReload", "F5", "F5", kCtrl, K, 0, 63, true},
    // The system key's combinations are the system's.
    {"MetaLetter", "q", "KeyQ", kMeta, N, 0, 0, false},
    {"MetaDown", "ArrowDown", "ArrowDown", kMeta, N, 0, 0, false},
    // Keys without a character or a code of their own.
    {"ShiftAlone", "Shift", "ShiftLeft", kNoMods, N, 0, 0, false},
    {"AltAlone", "Alt", "AltLeft", kAlt, N, 0, 0, false},
    {"DeadKey", "Dead", "BracketLeft", kNoMods, N, 0, 0, false},
    {"Unidentified", "Unidentified", "", kNoMods, N, 0, 0, false},
    {"Empty", "", "", kNoMods, N, 0, 0, false},
    {"CapsLock", "CapsLock", "CapsLock", kNoMods, N, 0, 0, false},
    {"TwoCharactersAreNoKey", "ab", "KeyA", kNoMods, N, 0, 0, false},
    // Full screen, once however long Alt+Enter is held.
    {"AltEnterTogglesFullScreen", "Enter", "Enter", kAlt, F, 0, 0, true},
    {"HeldAltEnterTogglesOnce", "Enter", "Enter", kAlt | kRepeat, N, 0, 0, true},
    {"CtrlAltEnterIsEnter", "Enter", "Enter", kAlt | kCtrl, K, 13, 0, true},
    {"HeldArrowRepeats", "ArrowDown", "ArrowDown", kRepeat, K, 0, 80, true},
};

class WebKeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WebKeyMapping, GivesTheKeyboardCodes) {
  const KeyCase& c = GetParam();
  devices::web::KeyDown e;
  e.key = c.key;
  e.code = c.code;
  e.alt = (c.mods & kAlt) != 0;
  e.ctrl = (c.mods & kCtrl) != 0;
  e.meta = (c.mods & kMeta) != 0;
  e.repeat = (c.mods & kRepeat) != 0;
  const devices::web::KeyResult r = devices::web::MapKeyDown(e);
  EXPECT_EQ(r.action.kind, c.kind);
  if (c.kind == K) {
    EXPECT_EQ(r.action.key.code, c.first);
    EXPECT_EQ(r.action.key.scan, c.second);
  }
  EXPECT_EQ(r.keepFromPage, c.keptFromPage);
}

INSTANTIATE_TEST_SUITE_P(Keys, WebKeyMapping, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleText, CodePage437BecomesUtf8) {
  EXPECT_EQ(base::Cp437ToUtf8("Graphics error: x\r\n"), "Graphics error: x\r\n");
  EXPECT_EQ(base::Cp437ToUtf8("\xE4nter"), "\xCE\xA3nter");  // the menus' capital sigma
  EXPECT_EQ(base::Cp437ToUtf8("\x82\xFF"), "\xC3\xA9\xC2\xA0");
  // Every code comes back from its character.
  for (int code = 1; code < 256; ++code) {
    const std::string utf8 = base::Cp437ToUtf8(std::string(1, static_cast<char>(code)));
    if (code < 32 || code == 127) continue;  // control characters are not typed
    const auto keys = base::MapText(utf8);
    ASSERT_EQ(keys.size(), 1u) << code;
    EXPECT_EQ(keys[0].code, code);
  }
}

}  // namespace
