// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Key mapping shared by the devices. See keys.h.
#include "base/keys.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace base {
namespace {

// PC scan codes of the letters a..z, for Alt with a letter.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Unicode of code page 437 codes 128..255.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

constexpr KeyAction Char(std::uint8_t code) { return {KeyAction::kKey, {code, 0}}; }
// Code 0 tells whoever reads the press that the key is in `scan`, so Alt+A becomes {0, 30}.
constexpr KeyAction TwoCode(std::uint8_t scan) { return {KeyAction::kKey, {0, scan}}; }

// PressOf looks a key up by its place in the table.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kNamedKeys); ++i)
    if (static_cast<std::size_t>(kNamedKeys[i].key) != i) return false;
  // The loop alone would pass a table that lacks its last entries; the count catches that, and
  // PressOf indexes without a bounds check.
  return std::size(kNamedKeys) == static_cast<std::size_t>(NamedKey::kF12) + 1;
}
static_assert(InOrder(), "kNamedKeys follows NamedKey's order");

// Three bytes are enough here: the characters come from UnicodeFromCp437, whose largest is 0x25A0.
// For example 0x2592 becomes E2 96 92, and 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

KeyAction MapNamedKey(NamedKey key, bool alt, bool ctrl) {
  if (key == NamedKey::kEnter && alt && !ctrl) return {KeyAction::kToggleFullscreen, {}};
  return {KeyAction::kKey, PressOf(key)};
}

std::optional<NamedKey> NamedKeyByName(std::string_view name) {
  const auto same = [name](std::string_view other) {
    // The sizes must match first, since std::equal reads as many characters of `other` as `name`
    // has.
    return name.size() == other.size() && std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) {
             // std::tolower is undefined for negative values other than EOF, which a plain char
             // above 127 can be.
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (const NamedKeyEntry& k : kNamedKeys)
    if (same(k.name)) return k.key;
  // These second names stay out of kNamedKeys, which has room for just one entry per key.
  if (same("Return")) return NamedKey::kEnter;
  if (same("Esc")) return NamedKey::kEscape;
  return std::nullopt;
}

KeyAction MapLetterKey(char letter, bool alt, bool ctrl) {
  // This also keeps the index inside kLetterScan; a capital letter gives kNone.
  if (letter < 'a' || letter > 'z') return {};
  const int index = letter - 'a';
  // With 'c' the index is 2: Alt gives {0, 46}, Ctrl gives {3, 0}.
  if (alt && !ctrl) return TwoCode(kLetterScan[index]);
  if (ctrl && !alt) return Char(static_cast<std::uint8_t>(index + 1));
  return {};
}

std::uint8_t Cp437FromUnicode(char32_t c) {
  if (c < 128) return static_cast<std::uint8_t>(c);
  // The place in the table is the code less 128: 0x00E9 stands at 2, so it gives 130.
  for (int i = 0; i < 128; ++i)
    if (kCp437High[i] == c) return static_cast<std::uint8_t>(128 + i);
  return 0;
}

char32_t UnicodeFromCp437(std::uint8_t code) { return code < 128 ? code : kCp437High[code - 128]; }

std::vector<KeyPress> MapText(std::string_view utf8) {
  std::vector<KeyPress> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits tell how many continuation bytes follow; a continuation byte in
    // the lead's place gives -1.
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    if (extra < 0 || i + extra >= utf8.size()) {  // a bad lead byte, or cut short
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: five, four or three for one, two or three extra
    // bytes. C3 A9 starts as 3, then (3 << 6) | 0x29 makes 0xE9.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (b & 0x3F);
    }
    if (!ok) {
      // Only the lead is skipped, so a good character right after it survives: C3 41 still gives
      // 'A'.
      ++i;
      continue;
    }
    // The step comes before the filters below, so a dropped character cannot hold the loop in
    // place.
    i += extra + 1;
    if (c < 32 || c == 127) continue;  // control characters come by their keys
    // Zero was dropped above, so a 0 here can only mean that the code page lacks the character.
    if (const std::uint8_t code = Cp437FromUnicode(c)) out.push_back({code, 0});
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // A lower bound: each code from 128 up takes two or three bytes, and the string grows as needed.
  out.reserve(text.size());
  // Codes below 128 pass unchanged, control characters included, so line ends stay line ends.
  for (const char ch : text) AppendUtf8(out, UnicodeFromCp437(static_cast<std::uint8_t>(ch)));
  return out;
}

}  // namespace base
