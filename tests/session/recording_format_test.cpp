// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The recording file: what the keyboard's input points write into it, how
// it is read back, and where a damaged one stops being whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "machine/delay.h"
#include "devices/script/device_script.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/random.h"
#include "session/recording.h"
#include "support/files.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RecordingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    devices::script::Reset();
    machine::ResetMachine();
    path_ = support::ScratchFolder() / "recording.rec";
  }
  void TearDown() override { session::FinishRecording(0); }
  fs::path path_;
};

// Each blocking read that looks, each poll that looks and each delay is
// one input point; a key is written with the point that took it in, and
// every delay with a time line as it begins.
TEST_F(RecordingFile, EachKeyIsWrittenWithItsInputPointAndTime) {
  devices::script::PushKeyAt(7, devices::script::Char('a'));
  devices::script::PushKeyAt(150, devices::script::Extended(machine::kScanDown));
  devices::script::PushKeyAt(150, devices::script::Char('b'));
  devices::script::PushKeyAt(640, devices::script::Char(13));
  std::string why;
  ASSERT_TRUE(session::StartRecording(path_.string(), false, why)) << why;
  EXPECT_EQ(machine::TakeKeyCode(), 'a');  // point 1 waits until 7 ms
  machine::Pause(300);                     // point 2 from 7 ms takes in both keys at 150 ms
  EXPECT_TRUE(machine::KeyWaiting());      // keys are queued: no look, no point
  EXPECT_EQ(machine::TakeKeyCode(), 0);    // point 3
  EXPECT_EQ(machine::TakeKeyCode(), machine::kScanDown);  // the second code: no look
  EXPECT_EQ(machine::TakeKeyCode(), 'b');  // point 4
  EXPECT_FALSE(machine::KeyWaiting());     // point 5
  machine::SeedRandomFromClock();
  EXPECT_EQ(machine::TakeKeyCode(), 13);   // point 6, at 640 ms
  machine::Pause(400);                     // point 7
  machine::Pause(100);                     // point 8
  machine::Pause(100);                     // point 9
  session::FinishRecording(3);
  EXPECT_EQ(ReadAll(path_),
            "mozaikon-recording 1\n"
            "key 1 @7 97\n"
            "time 2 @7\n"
            "key 2 @150 0 80\n"
            "key 2 @150 98\n"
            "time-of-day 5 @307 43200307\n"
            "key 6 @640 13\n"
            "time 7 @640\n"
            "time 8 @1040\n"
            "time 9 @1140\n"
            "end 9 @1240 3\n");
  EXPECT_FALSE(session::IsRecording());
}

TEST_F(RecordingFile, AWholeRecordingReadsBack) {
  session::Recording r;
  std::string error;
  ASSERT_TRUE(session::ParseRecording("mozaikon-recording 1\r\n"
                                  "key 1 @7 97\n"
                                  "key 2 @150  0 80\n"
                                  "time-of-day 5 @307 86399999\n"
                                  "time 6 @307\n"
                                  "end 6 @640 255\n",
                                  r, error))
      << error;
  EXPECT_TRUE(r.whole);
  EXPECT_EQ(r.problem, "");
  ASSERT_EQ(r.events.size(), 5u);
  EXPECT_EQ(r.events[1].kind, session::Event::kKey);
  EXPECT_EQ(r.events[1].point, 2u);
  EXPECT_EQ(r.events[1].atMs, 150u);
  EXPECT_EQ(r.events[1].key.code, 0);
  EXPECT_EQ(r.events[1].key.scan, 80);
  EXPECT_EQ(r.events[1].line, 3);
  EXPECT_EQ(r.events[2].value, 86399999u);
  EXPECT_EQ(r.events[3].kind, session::Event::kTime);
  EXPECT_EQ(r.events[3].atMs, 307u);
  EXPECT_EQ(r.events[4].kind, session::Event::kEnd);
  EXPECT_EQ(r.events[4].value, 255u);
}

// A file read as it is played says what the text read whole says: the same
// refusal, the same stop and the same events.
void ReadsAsPlayedAsWhole(const fs::path& path, const std::string& text) {
  support::WriteFile(path, text);
  session::Recording whole, played;
  std::string wholeError, playedError;
  bool regular = false;
  const bool parsed = session::ParseRecording(text, whole, wholeError);
  ASSERT_EQ(session::OpenRecordingFile(path.string(), played, playedError, regular), parsed) << text;
  ASSERT_TRUE(regular);
  EXPECT_EQ(playedError, wholeError) << text;
  if (!parsed) return;
  EXPECT_TRUE(played.events.empty()) << "its events are read as they are played";
  EXPECT_EQ(played.whole, whole.whole) << text;
  EXPECT_EQ(played.stopLine, whole.stopLine) << text;
  EXPECT_EQ(played.problem, whole.problem) << text;
  ASSERT_EQ(played.count, whole.events.size()) << text;
  if (!whole.events.empty() && whole.events[0].kind == session::Event::kKey) {
    const std::uint64_t point = whole.events[0].point;
    EXPECT_EQ(played.LastKeyMs(0, point), whole.LastKeyMs(0, point)) << text << " (nothing read yet)";
    ASSERT_NE(played.At(0), nullptr);
    EXPECT_EQ(played.LastKeyMs(0, point), whole.LastKeyMs(0, point)) << text << " (one event read)";
  }
  for (std::size_t i = 0; i < whole.events.size(); ++i) {
    const session::Event* e = played.At(i);
    ASSERT_NE(e, nullptr) << text;
    EXPECT_EQ(std::tie(e->kind, e->point, e->atMs, e->value, e->line, e->key.code, e->key.scan),
              std::tie(whole.events[i].kind, whole.events[i].point, whole.events[i].atMs, whole.events[i].value,
                       whole.events[i].line, whole.events[i].key.code, whole.events[i].key.scan))
        << text << " event " << i;
    played.Forget(i);
  }
  EXPECT_EQ(played.At(whole.events.size()), nullptr);
}

TEST_F(RecordingFile, AFileReadAsPlayedSaysWhatTheWholeTextSays) {
  std::string longRun = "mozaikon-recording 1\n";
  for (int i = 1; i <= 20000; ++i) longRun += "key 5 @" + std::to_string(i) + " 97\n";  // pieces of the file apart
  const std::string cases[] = {
      "mozaikon-recording 1\r\ntime-of-day 0 @0 5\r\nkey 1 @3 0 80\r\ntime 2 @9\r\nend 3 @12 4\r\n",
      "mozaikon-recording 1\nkey 1 @7 97\nend 1 @9 0\nkey 2 @10 1\n",
      "mozaikon-recording 1\nkey 1 @7 97\nkey 2 @9 1",
      "mozaikon-recording 1\nkey 1 @7 97\n",
      "mozaikon-recording 1",
      "",
      "Enter\n",
      "mozaikon-recording 2\nend 0 @0 0\n",
      std::string(3, '\0') + "time 9 @50\n",
      "mozaikon-recording 1\nkey 1 @7 97\nkey 0 @9 1\n",
      longRun + "end 6 @20001 0\n",
      longRun + "key 6 @20001\n",
  };
  for (const std::string& text : cases) ReadsAsPlayedAsWhole(path_, text);
}

// A recording keeps every whole event before its first bad line.
TEST_F(RecordingFile, ADamagedRecordingStopsAtItsFirstBadLine) {
  const std::string head = "mozaikon-recording 1\nkey 1 @7 97\n";
  const std::pair<std::string, std::string> cases[] = {
      {"", "line 3: the end line is missing (the recording is cut short)"},
      {"key 2 @9 1", "line 3: cut short (the line has no end)"},
      {"end 2 @9 0", "line 3: cut short (the line has no end)"},
      {"\n", "line 3: an empty line"},
      {"press 2 @9 1\n", "line 3: unknown event \"press\""},
      {"key 2 @9\n", "line 3: a key line has the wrong number of words"},
      {"key 2 @9 0 80 1\n", "line 3: a key line has the wrong number of words"},
      {"end 2 @9\n", "line 3: a end line has the wrong number of words"},
      {"time 2 @9 1\n", "line 3: a time line has the wrong number of words"},
      {"key -2 @9 1\n", "line 3: \"-2\" is not an input point"},
      {"key 2 9 1\n", "line 3: \"9\" is not a time (@MS)"},
      {"key 2 @18446744073709551616 1\n", "line 3: \"@18446744073709551616\" is not a time (@MS)"},
      {"key 2 @9 256\n", "line 3: a key code is a number from 0 to 255"},
      {"key 2 @9 0 0x50\n", "line 3: a key code is a number from 0 to 255"},
      {"time-of-day 2 @9 86400000\n", "line 3: \"86400000\" is not a time of day (0 to 86399999 ms)"},
      {"end 2 @9 256\n", "line 3: \"256\" is not an exit code (0 to 255)"},
      {"key 0 @9 1\n", "line 3: input point 0 comes before the previous line's 1"},
      {"key 1 @6 1\n", "line 3: time 6 ms comes before the previous line's 7 ms"},
      {"end 1 @9 0\nkey 2 @10 1\n", "line 4: comes after the end line"},
      {"end 1 @9 0\nx", "line 4: comes after the end line"},
      {"end 1 @9 0\n\n", "line 4: comes after the end line"},
      {std::string("key 2 @9 \x01\xff") + std::string(60, 'x') + "\n", "line 3: a key code is a number from 0 to 255"},
      {"\x1b[31m" + std::string(60, 'y') + "\n", "line 3: unknown event \"?[31myyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...\""},
  };
  for (const auto& [tail, problem] : cases) {
    session::Recording r;
    std::string error;
    ASSERT_TRUE(session::ParseRecording(head + tail, r, error)) << tail;
    EXPECT_FALSE(r.whole) << tail;
    EXPECT_EQ(r.problem, problem) << tail;
    EXPECT_EQ(r.stopLine, problem[5] - '0') << tail;
    const std::size_t kept = tail.starts_with("end 1") ? 2u : 1u;
    ASSERT_EQ(r.events.size(), kept) << tail;
    EXPECT_EQ(r.events[0].key.code, 'a');
  }
}

TEST_F(RecordingFile, TextThatIsNoRecordingIsToldApart) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a recording (its first line is not \"mozaikon-recording 1\")"},
      {"Enter\nDown\n", "not a recording (its first line is not \"mozaikon-recording 1\")"},
      {"mozaikon-recordings 1\n", "not a recording (its first line is not \"mozaikon-recording 1\")"},
      {"mozaikon-recording 2\nend 0 @0 0\n",
       "a recording of version \"2\", which this game cannot play (it plays \"mozaikon-recording 1\")"},
      {"mozaikon-recording\n", "a recording of version \"\", which this game cannot play (it plays \"mozaikon-recording 1\")"},
      {"mozaikon-recording 1 x\n",
       "a recording of version \"1 x\", which this game cannot play (it plays \"mozaikon-recording 1\")"},
      {std::string(3, '\0') + "time 9 @50\nend 9 @60 0\n",
       "a damaged recording (it begins with NUL bytes, as a recording cut short while it was written does)"},
  };
  for (const auto& [text, error] : cases) {
    session::Recording r;
    std::string got;
    EXPECT_FALSE(session::ParseRecording(text, r, got)) << text;
    EXPECT_EQ(got, error) << text;
  }
  EXPECT_TRUE(session::LooksLikeRecording("mozaikon-recording 7\n"));
  EXPECT_TRUE(session::LooksLikeRecording("mozaikon-recording"));
  EXPECT_FALSE(session::LooksLikeRecording("mozaikon-recordings"));
  EXPECT_FALSE(session::LooksLikeRecording("# mozaikon-recording 1"));
  // Meant as one: the magic with at most two letters wrong, missing or added.
  for (const char* meant : {"mozaikon-recording 1", "mozaikon-recnrding 1\n", "mozaikon-rcording", "mozaikon-recordingss 1",
                            "Mozaikon-Recording 1"})
    EXPECT_TRUE(session::MeantAsRecording(meant)) << meant;
  // A recording cut to nothing while it was written, then written on.
  EXPECT_TRUE(session::MeantAsRecording(std::string("\0\0key 4 @20 13\n", 16)));
  for (const char* script : {"", "Enter\n", "mark title\n", "mozaikon-rec 1", "m0zaik0n-rec0rding 1", "# mozaikon-recording 1"})
    EXPECT_FALSE(session::MeantAsRecording(script)) << script;
}

// What --record is given, with and without --force: one reason each, and
// only a regular file counts as a recording to keep. A file size limit of
// a few bytes stands in for a full disk.
TEST_F(RecordingFile, FilesThatCannotBeMadeOrWritten) {
  std::ofstream(path_) << "keep\n";
  const fs::path dir = path_.parent_path();
  struct Case {
    std::string path;
    bool replace;
    const char* why;  // nullptr: it records
    bool diskFull = false;
  };
  const Case cases[] = {
      {path_.string(), false, "File exists (--force replaces it)"},
      {(dir / "no-such-folder" / "x.rec").string(), true, "No such file or directory"},
      {dir.string(), false, "Is a directory"},
      {dir.string(), true, "Is a directory"},
      {(dir / "new.rec").string(), false, "the header cannot be written (File too large)", true},
      {(dir / "new.rec").string(), true, "the header cannot be written (File too large)", true},
  };
  for (const Case& c : cases) {
    devices::script::Reset();
    std::string why;
    {
      std::optional<support::FileSizeLimit> full;
      if (c.diskFull) full.emplace(4);
      EXPECT_EQ(session::StartRecording(c.path, c.replace, why), c.why == nullptr) << c.path;
    }
    EXPECT_EQ(why, c.why ? c.why : "") << c.path;
    EXPECT_EQ(session::IsRecording(), c.why == nullptr) << c.path;
    EXPECT_EQ(devices::script::ErrorText(), "") << c.path << ": the reason is the caller's one line";
    session::FinishRecording(0);
  }
  EXPECT_EQ(ReadAll(path_), "keep\n");
  EXPECT_FALSE(fs::exists(dir / "new.rec")) << "a recording whose header could not be written is removed";
}

// A FIFO (a pipe to another program) is written to as it is: the header,
// the session, its end.
TEST_F(RecordingFile, AFifoIsWrittenToAsItIs) {
  support::DrainedFifo fifo(path_.parent_path() / "to-another-program");
  std::string why;
  ASSERT_TRUE(session::StartRecording(fifo.path().string(), false, why)) << why;
  machine::Pause(5);
  session::FinishRecording(0);
  EXPECT_EQ(fifo.Read(), "mozaikon-recording 1\ntime 1 @0\nend 1 @5 0\n");
  EXPECT_TRUE(fs::is_fifo(fifo.path())) << "left where it was";
}

// A recording that holds nothing leaves no file: a disk full before the
// header (here a file size limit of 0 bytes, in a child process), or a
// session that ended before its first input point (no display).
TEST_F(RecordingFile, AFailedRecordingLeavesNoFileBehind) {
  EXPECT_EQ(support::ExitUnderFileSizeLimit(0, [&] {
              std::string why;
              const bool started = session::StartRecording(path_.string(), false, why);
              return !started && why == "the header cannot be written (File too large)" ? 0 : 1;
            }),
            0);
  EXPECT_FALSE(fs::exists(path_)) << "the header could not be written";

  std::string why;
  ASSERT_TRUE(session::StartRecording(path_.string(), false, why)) << why;
  session::FinishRecording(1);
  EXPECT_FALSE(fs::exists(path_)) << "ended before its first input point";
  ASSERT_TRUE(session::StartRecording(path_.string(), false, why)) << why;
  machine::Pause(5);
  session::FinishRecording(1);
  EXPECT_EQ(ReadAll(path_), "mozaikon-recording 1\ntime 1 @0\nend 1 @5 1\n");
}

// --play reads a file that is no recording only as far as the bytes of its
// first word.
TEST_F(RecordingFile, ARecordingFileIsReadWholeAnythingElseOnlyToItsFirstWord) {
  std::string text, why;
  EXPECT_TRUE(session::ReadRecordingFile("/dev/zero", text, why));
  EXPECT_EQ(text, std::string(session::kMagic.size(), '\0'));
  std::ofstream(path_, std::ios::binary) << "mozaikon-recnrding 1\n" << std::string(100000, 'x');
  EXPECT_TRUE(session::ReadRecordingFile(path_.string(), text, why));
  EXPECT_EQ(text, "mozaikon-recnrding");
  std::ofstream(path_, std::ios::binary) << "mozaikon-recording 1\n" << std::string(100000, 'x');
  EXPECT_TRUE(session::ReadRecordingFile(path_.string(), text, why));
  EXPECT_EQ(text.size(), 100021u);
  EXPECT_FALSE(session::ReadRecordingFile((path_.string() + "-missing"), text, why));
  EXPECT_EQ(why, "No such file or directory");
}

// Only a file this session made is removed when nothing was recorded: not
// one --force replaced, and not a FIFO (here in a scratch folder, with a
// reader of its own) that it wrote to.
TEST_F(RecordingFile, OnlyAFileItMadeItselfIsRemoved) {
  const fs::path dir = support::ScratchFolder();
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::ofstream(path_) << "an older recording\n";
  for (const fs::path& kept : {fifo, path_}) {
    std::string why;
    ASSERT_TRUE(session::StartRecording(kept.string(), true, why)) << why;
    session::FinishRecording(1);  // before the first input point
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
  }
  EXPECT_EQ(ReadAll(path_), "mozaikon-recording 1\n");
  close(reader);
  fs::remove_all(dir);
}

// --force empties a longer recording before its own lines: no tail of the
// old one stays after the new end line.
TEST_F(RecordingFile, ReplacingALongerRecordingLeavesNothingOfIt) {
  std::ofstream(path_) << "mozaikon-recording 1\n" << std::string(500, '#') << "\n";
  std::string why;
  ASSERT_TRUE(session::StartRecording(path_.string(), true, why)) << why;
  machine::Pause(5);
  session::FinishRecording(0);
  EXPECT_EQ(ReadAll(path_), "mozaikon-recording 1\ntime 1 @0\nend 1 @5 0\n");
}

// A file another session records to is locked: a second session, even
// with --force, says so, records nothing and leaves the file as it is.
TEST_F(RecordingFile, AFileAnotherSessionRecordsToIsLeftToIt) {
  std::ofstream(path_) << "mozaikon-recording 1\ntime 1 @0\n";
  const int other = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  for (const bool replace : {false, true}) {
    std::string why;
    EXPECT_FALSE(session::StartRecording(path_.string(), replace, why));
    EXPECT_EQ(why, replace ? "another session is recording to it" : "File exists (--force replaces it)");
    EXPECT_FALSE(session::IsRecording());
  }
  EXPECT_EQ(ReadAll(path_), "mozaikon-recording 1\ntime 1 @0\n");
  close(other);
  std::string why;
  EXPECT_TRUE(session::StartRecording(path_.string(), true, why)) << "the other session has ended: " << why;
}

// A recording that another program cuts short, removes or replaces while it
// is written says so once, at the next line, and stops there.
TEST_F(RecordingFile, AFileTakenAwayWhileItIsWrittenIsSaidOnce) {
  const struct {
    const char* said;
    std::function<void(const fs::path&)> takeAway;
  } cases[] = {
      {"was cut short by another program", [](const fs::path& p) { fs::resize_file(p, 0); }},
      {"was removed while it was written", [](const fs::path& p) { fs::remove(p); }},
      {"was replaced while it was written",
       [](const fs::path& p) {
         std::ofstream(p.string() + ".new") << "another file\n";
         fs::rename(p.string() + ".new", p);
       }},
  };
  for (const auto& c : cases) {
    devices::script::Reset();
    fs::remove(path_);
    std::string why;
    ASSERT_TRUE(session::StartRecording(path_.string(), false, why)) << why;
    machine::Pause(5);
    c.takeAway(path_);
    for (int i = 0; i < 3; ++i) machine::Pause(5);
    EXPECT_FALSE(session::IsRecording()) << c.said;
    EXPECT_EQ(devices::script::ErrorText(), "mozaikon: the recording " + path_.string() + " " + c.said + "; it stops after line 2\n");
    session::FinishRecording(0);
  }
}

// A write that fails (the file grown to the size limit, in a child process
// that ignores SIGXFSZ as the game does) ends the recording with one line,
// not one for every later event, and the session goes on.
TEST_F(RecordingFile, AFailedWriteEndsTheRecordingWithOneLine) {
  EXPECT_EQ(support::ExitUnderFileSizeLimit(60, [&] {
              std::string why;
              if (!session::StartRecording(path_.string(), false, why)) return 2;
              for (int i = 0; i < 20; ++i) machine::Pause(5);
              const std::string said = devices::script::ErrorText();
              const bool one = said.starts_with("mozaikon: the recording " + path_.string() +
                                                " cannot be written (File too large)") &&
                               said.find('\n') == said.size() - 1;
              return !session::IsRecording() && one ? 0 : 1;
            }),
            0)
      << "the child's exit code (over 128: ended by a signal)";
  const std::string left = ReadAll(path_);
  EXPECT_TRUE(left.starts_with("mozaikon-recording 1\ntime 1 @0\n")) << left;
}

}  // namespace
