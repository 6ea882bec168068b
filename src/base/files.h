// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Whole files in and out, for the devices and every layer above them: one
// write that does not stop half way, and one read of a whole file that
// stops at a size no good file reaches.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Writes all of `text` on `fd`, resuming after interruptions and short
// writes; false, with errno saying why (ENOSPC when nothing more would go),
// when it cannot.
bool WriteAll(int fd, std::string_view text);

// Which files ReadWholeFile takes: any that reads (a pipe, standard input as
// "-"), or only regular files, so that a pipe or a device in the file's place
// is refused at once instead of read or waited for.
enum class FileKinds { kAny, kRegularOnly };

// Reads the whole of `path` into `text`. False, with the reason in `why`,
// when it cannot be opened or read, is not of `kinds`, or is longer than
// `maxBytes`; a file too long leaves more than `maxBytes` bytes in `text`.
// A signal that interrupts the open or a read ends it with errno EINTR.
// With an `opening`, a file that does not begin with it is read no further
// than the opening's length (true: its caller refuses it by its start).
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why,
                   FileKinds kinds = FileKinds::kAny, std::string_view opening = {});

}  // namespace base
