// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window device's key mapping: SDL key-down and text events to the
// codes of the keyboard queue.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "devices/window/device_window_keys.h"

using devices::window::KeyAction;
using devices::window::KeyTranslator;

namespace {

// One row of the key-down table: the key and modifiers that go in, and the action expected back.
// The rows whose kind is not kKey fill code and scan with zeros that are never compared.
struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  std::uint16_t mod;
  KeyAction::Kind kind;
  // In a kKey row exactly one of the two is non-zero. A key with a character value has it in code,
  // as Enter has 13; a key without one has code 0 and is told apart by scan, as Up is by 72.
  int code, scan;
};

// Shown by its name in test lists and failures.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// One-letter names keep each table row on a single line. They are visible to the end of the source
// file, so a test that wants one of these letters for something else has to declare it locally and
// hide this one.
constexpr auto K = KeyAction::kKey, N = KeyAction::kNone, F = KeyAction::kToggleFullscreen,
               S = KeyAction::kScreenshot, P = KeyAction::kPause;

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores. Ctrl with a letter expects the letter's place in the alphabet (A is 1, Z is 26),
// while Alt with a letter expects code 0 and the scan code of the key (Q is 16). Ctrl and Alt
// together expect kNone, which leaves the character to the text event.
const KeyCase kKeyCases[] = {
    {"Enter", SDLK_RETURN, 0, K, 13, 0},
    {"Escape", SDLK_ESCAPE, 0, K, 27, 0},
    {"Backspace", SDLK_BACKSPACE, 0, K, 8, 0},
    {"Tab", SDLK_TAB, KMOD_LSHIFT, K, 9, 0},
    {"Space", SDLK_SPACE, 0, K, 32, 0},
    {"Up", SDLK_UP, 0, K, 0, 72},
    {"Down", SDLK_DOWN, KMOD_NUM, K, 0, 80},
    {"Left", SDLK_LEFT, 0, K, 0, 75},
    {"RightWithShift", SDLK_RIGHT, KMOD_LSHIFT, K, 0, 77},
    {"Home", SDLK_HOME, 0, K, 0, 71},
    {"End", SDLK_END, 0, K, 0, 79},
    {"PageUp", SDLK_PAGEUP, 0, K, 0, 73},
    {"PageDown", SDLK_PAGEDOWN, 0, K, 0, 81},
    {"Insert", SDLK_INSERT, 0, K, 0, 82},
    {"Delete", SDLK_DELETE, 0, K, 0, 83},
    {"F1", SDLK_F1, 0, K, 0, 59},
    {"F5", SDLK_F5, 0, K, 0, 63},
    {"F10", SDLK_F10, 0, K, 0, 68},
    {"F11", SDLK_F11, 0, K, 0, 133},
    {"F12SavesAScreenshot", SDLK_F12, 0, S, 0, 0},
    {"ShiftF12TooIsTheWindows", SDLK_F12, KMOD_LSHIFT, S, 0, 0},
    {"PauseStandsStill", SDLK_PAUSE, 0, P, 0, 0},
    // The keypad without Num Lock is a second set of cursor keys (its 5 is
    // none of them); with Num Lock its digits and point come as text. Its
    // operators come as text either way, and its Enter is Enter.
    {"Keypad0WithoutNumLock", SDLK_KP_0, 0, K, 0, 82},
    {"Keypad1WithoutNumLock", SDLK_KP_1, 0, K, 0, 79},
    {"Keypad2WithoutNumLock", SDLK_KP_2, 0, K, 0, 80},
    {"Keypad3WithoutNumLock", SDLK_KP_3, 0, K, 0, 81},
    {"Keypad4WithoutNumLock", SDLK_KP_4, 0, K, 0, 75},
    {"Keypad5WithoutNumLock", SDLK_KP_5, 0, N, 0, 0},
    {"Keypad6WithoutNumLock", SDLK_KP_6, 0, K, 0, 77},
    {"Keypad7WithoutNumLock", SDLK_KP_7, 0, K, 0, 71},
    {"Keypad8WithoutNumLock", SDLK_KP_8, 0, K, 0, 72},
    {"Keypad9WithoutNumLock", SDLK_KP_9, 0, K, 0, 73},
    {"KeypadPointWithoutNumLock", SDLK_KP_PERIOD, 0, K, 0, 83},
    {"KeypadEnterWithoutNumLock", SDLK_KP_ENTER, 0, K, 13, 0},
    {"KeypadDivideWithoutNumLock", SDLK_KP_DIVIDE, 0, N, 0, 0},
    {"KeypadMultiplyWithoutNumLock", SDLK_KP_MULTIPLY, 0, N, 0, 0},
    {"KeypadMinusWithoutNumLock", SDLK_KP_MINUS, 0, N, 0, 0},
    {"KeypadPlusWithoutNumLock", SDLK_KP_PLUS, 0, N, 0, 0},
    {"Keypad0WithNumLock", SDLK_KP_0, KMOD_NUM, N, 0, 0},
    {"Keypad1WithNumLock", SDLK_KP_1, KMOD_NUM, N, 0, 0},
    {"Keypad2WithNumLock", SDLK_KP_2, KMOD_NUM, N, 0, 0},
    {"Keypad3WithNumLock", SDLK_KP_3, KMOD_NUM, N, 0, 0},
    {"Keypad4WithNumLock", SDLK_KP_4, KMOD_NUM, N, 0, 0},
    {"Keypad5WithNumLock", SDLK_KP_5, KMOD_NUM, N, 0, 0},
    {"Keypad6WithNumLock", SDLK_KP_6, KMOD_NUM, N, 0, 0},
    {"Keypad7WithNumLock", SDLK_KP_7, KMOD_NUM, N, 0, 0},
    {"Keypad8WithNumLock", SDLK_KP_8, KMOD_NUM, N, 0, 0},
    {"Keypad9WithNumLock", SDLK_KP_9, KMOD_NUM, N, 0, 0},
    {"KeypadPointWithNumLock", SDLK_KP_PERIOD, KMOD_NUM, N, 0, 0},
    {"KeypadEnterWithNumLock", SDLK_KP_ENTER, KMOD_NUM, K, 13, 0},
    {"KeypadDivideWithNumLock", SDLK_KP_DIVIDE, KMOD_NUM, N, 0, 0},
    {"KeypadMultiplyWithNumLock", SDLK_KP_MULTIPLY, KMOD_NUM, N, 0, 0},
    {"KeypadMinusWithNumLock", SDLK_KP_MINUS, KMOD_NUM, N, 0, 0},
    {"KeypadPlusWithNumLock", SDLK_KP_PLUS, KMOD_NUM, N, 0, 0},
    {"AltQ", SDLK_q, KMOD_LALT, K, 0, 16},
    {"AltShiftA", SDLK_a, KMOD_RALT | KMOD_LSHIFT, K, 0, 30},
    {"AltM", SDLK_m, KMOD_LALT, K, 0, 50},
    {"AltZ", SDLK_z, KMOD_LALT, K, 0, 44},
    {"CtrlA", SDLK_a, KMOD_LCTRL, K, 1, 0},
    {"CtrlShiftC", SDLK_c, KMOD_RCTRL | KMOD_LSHIFT, K, 3, 0},
    {"CtrlZ", SDLK_z, KMOD_LCTRL, K, 26, 0},
    {"CtrlAltLetterIsText", SDLK_q, KMOD_LCTRL | KMOD_RALT, N, 0, 0},
    {"PlainLetterIsText", SDLK_q, KMOD_CAPS, N, 0, 0},
    {"DigitIsText", SDLK_5, 0, N, 0, 0},
    {"ShiftAlone", SDLK_LSHIFT, KMOD_LSHIFT, N, 0, 0},
    {"AltEnterTogglesFullscreen", SDLK_RETURN, KMOD_LALT, F, 0, 0},
    {"AltKeypadEnterTogglesFullscreen", SDLK_KP_ENTER, KMOD_RALT, F, 0, 0},
};

// Holds no state of its own: MapKeyDown is called afresh for each row with nothing but the key and
// the modifiers, so the rows can run alone and in any order.
class KeyDownMapping : public ::testing::TestWithParam<KeyCase> {};

// Checks the mapping of a single key-down by itself. How a key-down and the text event after it
// combine is the business of the KeyTranslator tests further down.
TEST_P(KeyDownMapping, GivesTheKeyboardCodes) {
  const KeyCase& c = GetParam();
  const KeyAction a = devices::window::MapKeyDown(c.sym, c.mod);
  EXPECT_EQ(a.kind, c.kind);
  // Code and scan carry a meaning for kKey alone; for the other kinds the test asks nothing of
  // them.
  if (c.kind == K) {
    EXPECT_EQ(a.key.code, c.code);
    EXPECT_EQ(a.key.scan, c.scan);
  }
}

// Makes one separately named test per row, so a failure or a filter names the key, as in
// Keys/KeyDownMapping.GivesTheKeyboardCodes/AltQ, instead of an index that shifts when a row is
// inserted.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDownMapping, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reduces the keys to their codes so that they compare directly with a list of numbers. Scan codes
// take no part in the text mapping checks.
std::vector<int> Codes(const std::vector<devices::KeyPress>& keys) {
  std::vector<int> out;
  for (const auto& k : keys) out.push_back(k.code);
  return out;
}

// Each character of the text gives one key or none, in order, with no placeholder for one the code
// page lacks: x, euro sign, y gives 120, 121. In the broken sequence E2 28 A1 the first byte calls
// for continuation bytes and 28 is not one, so 28 counts as the character 40 and the stray A1
// gives nothing.
TEST(TextMapping, AsciiByValueOthersInCodePage437) {
  const struct {
    const char* utf8;
    std::vector<int> codes;
  } cases[] = {
      {"a", {97}},
      {"Q", {81}},
      {"~", {126}},
      {"ab1", {97, 98, 49}},
      {"\xC3\xA9", {130}},          // e acute
      {"\xC3\x87", {128}},          // C cedilla, first of the upper half
      {"\xC2\xA3", {156}},          // pound sign
      {"\xC3\x9F", {225}},          // sharp s
      {"\xE2\x96\x91", {176}},      // light shade
      {"\xC2\xA0", {255}},          // no-break space, last of the upper half
      {"\xE2\x82\xAC", {}},         // euro sign: not in the code page
      {"\xF0\x9F\x98\x80", {}},     // emoji: not in the code page
      {"x\xE2\x82\xAC" "y", {120, 121}},
      {"\x7F\x1B", {}},             // control characters come by their keys
      {"\xC3", {}},                 // cut short
      {"\xA9z", {122}},             // a stray continuation byte is skipped
      {"\xE2\x28\xA1", {40}},       // a broken sequence: the ASCII byte survives
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row, each
  // labelled with its text.
  for (const auto& c : cases) EXPECT_EQ(Codes(devices::window::MapText(c.utf8)), c.codes) << c.utf8;
}

// Walks the mapping backwards: instead of listing 128 pairs, it counts how many characters land on
// each code.
TEST(TextMapping, CodePageUpperHalfRoundTrips) {
  // Every code 128..255 is typed by exactly one character.
  int found[256] = {};
  // The result is an index into 256 counters, so it must lie in 0..255 even for a character
  // without a code, and such a character must give less than 128 or it would add to an upper
  // code's count. The range is wide enough because the highest character of the upper half, the
  // black square U+25A0, lies below 0x2600.
  for (char32_t u = 0x80; u < 0x2600; ++u) ++found[devices::window::Cp437FromUnicode(u)];
  // A count of 0 means a code that no character types, and 2 or more means characters that share
  // one; both fail here.
  for (int code = 128; code < 256; ++code) EXPECT_EQ(found[code], 1) << code;
}

// A stream of SDL events: 'd' key-down (sym, mod), 't' text.
struct Ev {
  // Translate compares this with 'd' alone, so any other letter is handled as text.
  char type;
  // Used with mod for key-downs; text rows put 0 in both.
  SDL_Keycode sym;
  std::uint16_t mod;
  // UTF-8, read for text events; key-down rows leave it empty.
  const char* text;
  // Passed on for key-downs and ignored for text events. Rows that leave it out run with an
  // unknown place, so no letter can be derived from the key's position in them.
  SDL_Scancode place = SDL_SCANCODE_UNKNOWN;  // the key's place on a US keyboard
};

// Runs a stream of events through one translator and gathers the keys in order of arrival. What a
// key-down leaves behind for the text after it carries over within the stream, so the order of
// events is part of each case.
std::vector<devices::KeyPress> Translate(const std::vector<Ev>& events) {
  // A new translator per call keeps a text still expected at the end of one case from affecting
  // the next.
  KeyTranslator t;
  std::vector<devices::KeyPress> out;
  for (const Ev& e : events) {
    if (e.type == 'd') {
      const KeyAction a = t.KeyDown(e.sym, e.mod, e.place);
      // Actions of other kinds put nothing in the queue, so they leave no trace in the result; a
      // case that expects an empty string relies on this.
      if (a.kind == KeyAction::kKey) out.push_back(a.key);
    } else {
      // One text event may hold several characters, or end up as no key at all.
      for (const auto& k : t.Text(e.text)) out.push_back(k);
    }
  }
  return out;
}

// Writes the keys as one string that is easy to compare and to read in a failure: the letter q is
// "113 ", the left arrow "0+75 ". Each key ends with a space, the last one too, so the expected
// strings need it as well.
std::string Show(const std::vector<devices::KeyPress>& keys) {
  std::string s;
  // The scan code is shown only when the code is 0, so for a key with a character code the scan
  // value is not checked.
  for (const auto& k : keys) s += std::to_string(k.code) + (k.code == 0 ? "+" + std::to_string(k.scan) : "") + " ";
  return s;
}

// SDL reports a printable key twice, as a key-down and as text, and only one of the two may count.
// Space counts by its key-down, so its text is dropped; a plain letter counts by its text. After
// Alt+Shift+Q the text "Q" is dropped, but a further "q" is a new key, which gives "0+16 113 ".
TEST(KeyTranslator, EachKeyArrivesOnceFromItsKeyDownAndText) {
  const struct {
    const char* name;
    std::vector<Ev> events;
    const char* keys;
  } cases[] = {
      {"space", {{'d', SDLK_SPACE, 0, ""}, {'t', 0, 0, " "}}, "32 "},
      {"letter", {{'d', SDLK_a, 0, ""}, {'t', 0, 0, "a"}}, "97 "},
      {"shifted letter", {{'d', SDLK_LSHIFT, KMOD_LSHIFT, ""}, {'d', SDLK_q, KMOD_LSHIFT, ""}, {'t', 0, 0, "Q"}},
       "81 "},
      {"alt letter drops its text", {{'d', SDLK_q, KMOD_LALT, ""}, {'t', 0, 0, "q"}}, "0+16 "},
      {"held space repeats",
       {{'d', SDLK_SPACE, 0, ""}, {'t', 0, 0, " "}, {'d', SDLK_SPACE, 0, ""}, {'t', 0, 0, " "}},
       "32 32 "},
      {"held alt letter repeats",
       {{'d', SDLK_x, KMOD_LALT, ""}, {'t', 0, 0, "x"}, {'d', SDLK_x, KMOD_LALT, ""}, {'t', 0, 0, "x"}},
       "0+45 0+45 "},
      {"ctrl letter sends no text; the next letter still counts",
       {{'d', SDLK_c, KMOD_LCTRL, ""}, {'d', SDLK_b, 0, ""}, {'t', 0, 0, "b"}},
       "3 98 "},
      {"arrow then letter", {{'d', SDLK_DOWN, 0, ""}, {'d', SDLK_q, 0, ""}, {'t', 0, 0, "q"}}, "0+80 113 "},
      {"text without a key-down (input method)", {{'t', 0, 0, "\xC3\xBC"}}, "129 "},
      {"text after Enter is not Enter's", {{'d', SDLK_RETURN, 0, ""}, {'t', 0, 0, "a"}}, "13 97 "},
      {"alt letter drops only its own letter",
       {{'d', SDLK_q, KMOD_LALT | KMOD_LSHIFT, ""}, {'t', 0, 0, "Q"}, {'t', 0, 0, "q"}},
       "0+16 113 "},
      {"keypad cursor key drops a stray digit", {{'d', SDLK_KP_4, 0, ""}, {'t', 0, 0, "4"}}, "0+75 "},
      {"Enter, Escape, Backspace, Tab",
       {{'d', SDLK_RETURN, 0, ""}, {'d', SDLK_ESCAPE, 0, ""}, {'d', SDLK_BACKSPACE, 0, ""}, {'d', SDLK_TAB, 0, ""}},
       "13 27 8 9 "},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(Translate(c.events)), c.keys) << c.name;
}

// Every keypad key arrives once: without Num Lock as its cursor key, whether
// or not its digit follows as text; with Num Lock as the digit its text types.
TEST(KeyTranslator, EveryKeypadKeyArrivesExactlyOnce) {
  // Holds the digit and point keys alone, as these change meaning with Num Lock. The keypad's 5
  // expects an empty string because it is no cursor key.
  const struct {
    SDL_Keycode sym;
    const char* text;
    const char* withoutNumLock;
  } keys[] = {
      {SDLK_KP_0, "0", "0+82 "}, {SDLK_KP_1, "1", "0+79 "}, {SDLK_KP_2, "2", "0+80 "}, {SDLK_KP_3, "3", "0+81 "},
      {SDLK_KP_4, "4", "0+75 "}, {SDLK_KP_5, "5", ""},      {SDLK_KP_6, "6", "0+77 "}, {SDLK_KP_7, "7", "0+71 "},
      {SDLK_KP_8, "8", "0+72 "}, {SDLK_KP_9, "9", "0+73 "}, {SDLK_KP_PERIOD, ".", "0+83 "},
  };
  for (const auto& k : keys) {
    // With Num Lock the expected key is the character's own value: "0" gives "48 " and the point
    // gives "46 ".
    const std::string digit = std::to_string(static_cast<unsigned char>(k.text[0])) + " ";
    // The key-down gives nothing here and the text supplies the key; if both counted, the string
    // would hold two entries.
    EXPECT_EQ(Show(Translate({{'d', k.sym, KMOD_NUM, ""}, {'t', 0, 0, k.text}})), digit) << k.text << " with Num Lock";
    EXPECT_EQ(Show(Translate({{'d', k.sym, 0, ""}})), k.withoutNumLock) << k.text << " without Num Lock";
    if (k.sym != SDLK_KP_5) {  // (its key-down is nothing: a digit after it is typed text)
      // The expected string is the same as without the text, which shows that the digit is
      // swallowed and not added after the cursor key.
      EXPECT_EQ(Show(Translate({{'d', k.sym, 0, ""}, {'t', 0, 0, k.text}})), k.withoutNumLock)
          << k.text << " without Num Lock, its digit as text too";
    }
  }
}

}  // namespace

namespace {

// A letter key whose layout types no letter of code page 437 counts by its
// place on a US keyboard, in the case Shift and Caps Lock give; a letter the
// code page has counts as typed. (SDL's key code is the layout's unshifted
// character.)
TEST(KeyTranslator, LetterKeysOfOtherScriptsCountByTheirPlace) {
  // These are Unicode code points, matching the UTF-8 in the rows: the bytes D0 B9 decode to
  // 0x439, the key code of the same Russian key.
  constexpr SDL_Keycode kCyrillicShortI = 0x439, kGreekPi = 0x3C0, kGreekEta = 0x3B7, kArabicDad = 0x636;
  // The local P hides the file's short name for kPause, so in this table it means the key's place.
  constexpr auto Q = SDL_SCANCODE_Q, P = SDL_SCANCODE_P, H = SDL_SCANCODE_H, A = SDL_SCANCODE_A;
  // The rows fix which source wins. A letter the code page has beats the place, so a on the Q
  // place stays 97, and with Alt it gives A's scan code 30. A semicolon there is no letter, so the
  // place decides and gives 113. Shift or Caps Lock alone makes that 81, and both together cancel
  // out to 113 again. A character picked with AltGr never falls back to the place: one the code
  // page lacks gives no key.
  const struct {
    const char* name;
    std::vector<Ev> events;
    const char* keys;
  } cases[] = {
      {"Russian Q place", {{'d', kCyrillicShortI, 0, "", Q}, {'t', 0, 0, "\xD0\xB9", Q}}, "113 "},
      {"Russian Q place with Shift", {{'d', kCyrillicShortI, KMOD_LSHIFT, "", Q}, {'t', 0, 0, "\xD0\x99"}}, "81 "},
      {"Russian Q place with Caps Lock", {{'d', kCyrillicShortI, KMOD_CAPS, "", Q}, {'t', 0, 0, "\xD0\x99"}}, "81 "},
      {"Russian Q place with Caps Lock and Shift",
       {{'d', kCyrillicShortI, KMOD_CAPS | KMOD_RSHIFT, "", Q}, {'t', 0, 0, "\xD0\xB9"}}, "113 "},
      {"Russian Alt+Q place", {{'d', kCyrillicShortI, KMOD_LALT, "", Q}, {'t', 0, 0, "\xD0\xB9"}}, "0+16 "},
      {"Russian Ctrl+Q place", {{'d', kCyrillicShortI, KMOD_LCTRL, "", Q}}, "17 "},
      {"Arabic Q place", {{'d', kArabicDad, 0, "", Q}, {'t', 0, 0, "\xD8\xB6"}}, "113 "},
      {"Greek Q place types a semicolon", {{'d', ';', 0, "", Q}, {'t', 0, 0, ";"}}, "113 "},
      {"Greek Alt+Q place", {{'d', ';', KMOD_LALT, "", Q}, {'t', 0, 0, ";"}}, "0+16 "},
      {"Hebrew Q place types a slash", {{'d', '/', 0, "", Q}, {'t', 0, 0, "/"}}, "113 "},
      {"Greek capital Pi is not in the code page", {{'d', kGreekPi, KMOD_LSHIFT, "", P}, {'t', 0, 0, "\xCE\xA0"}},
       "80 "},
      {"Greek small pi is", {{'d', kGreekPi, 0, "", P}, {'t', 0, 0, "\xCF\x80"}}, "227 "},
      {"Greek capital Eta", {{'d', kGreekEta, KMOD_LSHIFT, "", H}, {'t', 0, 0, "\xCE\x97"}}, "72 "},
      {"French A on the Q place", {{'d', SDLK_a, 0, "", Q}, {'t', 0, 0, "a"}}, "97 "},
      {"French Alt+A on the Q place", {{'d', SDLK_a, KMOD_LALT, "", Q}, {'t', 0, 0, "a"}}, "0+30 "},
      {"German a umlaut types as itself", {{'d', 0xE4, 0, "", A}, {'t', 0, 0, "\xC3\xA4"}}, "132 "},
      {"a layout SDL gives US codes types its own text", {{'d', SDLK_q, 0, "", Q}, {'t', 0, 0, "\xD0\xB9"}}, "113 "},
      {"AltGr picks its own character", {{'d', SDLK_q, KMOD_MODE, "", Q}, {'t', 0, 0, "@"}}, "64 "},
      {"AltGr's character the code page lacks", {{'d', SDLK_l, KMOD_MODE, "", SDL_SCANCODE_L}, {'t', 0, 0, "\xC5\x82"}},
       ""},
      {"text after another key is its own", {{'d', SDLK_RETURN, 0, "", SDL_SCANCODE_RETURN}, {'t', 0, 0, "\xD0\xB9"}},
       "13 "},
      {"a place letter once, even when two texts follow",
       {{'d', kCyrillicShortI, 0, "", Q}, {'t', 0, 0, "\xD0\xB9"}, {'t', 0, 0, "\xD0\xB9"}}, "113 "},
  };
  // Each row gets its own translator through Translate, so the rows can be reordered or added to
  // freely.
  for (const auto& c : cases) EXPECT_EQ(Show(Translate(c.events)), c.keys) << c.name;
}

}  // namespace
