// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Lines of words, as recordings and key scripts are written: the one rule
// for where a word ends.
#pragma once
#include <cctype>
#include <string_view>
#include <vector>

namespace session {

// The words of `line`: the runs of characters between blanks (spaces, tabs,
// and a carriage return left by a line end written as CR LF).
inline std::vector<std::string_view> Words(std::string_view line) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !blank(line[j])) ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

}  // namespace session
