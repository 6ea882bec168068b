// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Whole files in and out, for the devices and every layer above them: one
// write that does not stop half way, and one read of a whole file that
// stops at a size no good file reaches.
#pragma once
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Writes all of `text` on `fd`, resuming after interruptions and short
// writes; false, with errno saying why (ENOSPC when nothing more would go),
// when it cannot. Once a stop has come (see WatchForStop), a write never
// waits for a reader that does not read: it gives up with EINTR.
bool WriteAll(int fd, std::string_view text);

// Tells WriteAll how a stop shows: `stopped` is set, or `wakeFd` (a pipe the
// stop signal's handler writes to) is readable. A write to a pipe, a FIFO or
// a terminal then waits for room only until a stop, whichever thread the
// signal lands on, so a stalled reader cannot hold the program past it.
void WatchForStop(int wakeFd, const volatile std::sig_atomic_t* stopped);

// `text` as a message shows it: control characters and DEL as \xNN, so a
// name with an escape sequence or a line end prints as what it is.
std::string Printable(std::string_view text);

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
