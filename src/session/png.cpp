// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas as a palette PNG, written here whole: its chunks (with zlib's
// CRC) and its pixels, compressed by zlib at the canvas's own size. See png.h.
//
// A scaled picture is written without zlib's search, whose cost grows with
// the picture's pixels. The canvas is flat colour in runs, and a scaled
// picture's rows come in runs of `scale` equal rows (more where the canvas
// repeats a row). So its rows go into one deflate block of the fixed codes,
// each row as its runs (a byte, then a copy of the byte before it) and each
// row that equals the one above as one copy of that row: the cost follows
// the canvas's runs, never the picture's pixels.
#include "session/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace session {
namespace {

constexpr int kWidth = devices::kCanvasWidth, kHeight = devices::kCanvasHeight;
constexpr int kMaxScale = 8;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Starts a chunk of `type`: its length, still to come, and its type. Returns
// where it starts, for CloseChunk.
std::size_t OpenChunk(std::vector<std::uint8_t>& out, const char* type) {
  const std::size_t at = out.size();
  Put32(out, 0);
  out.insert(out.end(), type, type + 4);
  return at;
}

// Ends the chunk that starts at `at` with the data since: its length in
// front, its CRC (of the type and the data) behind.
void CloseChunk(std::vector<std::uint8_t>& out, std::size_t at) {
  const std::size_t length = out.size() - at - 8;
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  Put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + at + 4, static_cast<uInt>(length + 4))));
}

// The canvas's rows at its own size, two pixels a byte after each row's
// filter byte (none), as zlib compresses them: run-length matching, the
// quickest of its ways, loses little against its slow searches on flat
// colour. False when zlib fails (it has no memory).
bool CompressRows(std::vector<std::uint8_t>& out, const std::uint8_t* pixels) {
  constexpr std::size_t kRowBytes = 1 + kWidth / 2;
  std::vector<std::uint8_t> rows(kRowBytes * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* src = pixels + y * kWidth;
    std::uint8_t* row = &rows[y * kRowBytes];
    row[0] = 0;
    for (int x = 0; x < kWidth; x += 2) row[1 + x / 2] = static_cast<std::uint8_t>((src[x] & 15) << 4 | (src[x + 1] & 15));
  }
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  const std::size_t at = out.size();
  out.resize(at + deflateBound(&z, static_cast<uLong>(rows.size())));
  z.next_in = rows.data();
  z.avail_in = static_cast<uInt>(rows.size());
  z.next_out = out.data() + at;
  z.avail_out = static_cast<uInt>(out.size() - at);
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return done;
}

// A code of deflate's fixed tables with any extra bits after it, as the
// stream takes it (low bit first, the code's own bits reversed), and its
// length in bits.
struct Code {
  std::uint32_t code = 0;
  int bits = 0;
};

// `code` of `bits` with its bits reversed, for the stream.
constexpr std::uint32_t Reversed(std::uint32_t code, int bits) {
  std::uint32_t r = 0;
  for (int i = 0; i < bits; ++i) r |= (code >> i & 1) << (bits - 1 - i);
  return r;
}

// The fixed literal/length codes 0..287.
constexpr std::array<Code, 288> FixedCodes() {
  std::array<Code, 288> t{};
  for (int v = 0; v < 288; ++v) {
    int bits = 8, code = 0x30 + v;
    if (v >= 144 && v < 256) bits = 9, code = 0x190 + v - 144;
    else if (v >= 256 && v < 280) bits = 7, code = v - 256;
    else if (v >= 280) code = 0xc0 + v - 280;
    t[v] = {Reversed(static_cast<std::uint32_t>(code), bits), bits};
  }
  return t;
}
constexpr std::array<Code, 288> kFixed = FixedCodes();

constexpr int kMaxMatch = 258, kMinMatch = 3;

// Each length of a copy (3..258) as its code (257..285) and extra bits.
constexpr std::array<Code, kMaxMatch + 1> LengthCodes() {
  constexpr int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  std::array<Code, kMaxMatch + 1> t{};
  for (int length = kMinMatch, l = 0; length <= kMaxMatch; ++length) {
    while (l < 28 && kBase[l + 1] <= length) ++l;
    const Code symbol = kFixed[257 + l];
    t[length] = {symbol.code | static_cast<std::uint32_t>(length - kBase[l]) << symbol.bits, symbol.bits + kExtra[l]};
  }
  return t;
}
constexpr std::array<Code, kMaxMatch + 1> kLengths = LengthCodes();

// A distance back (1..32768) as its code (five bits, fixed) and extra
// bits: 1..4 alone, then two codes for each power of two.
Code DistanceCode(int distance) {
  int d = 0, base = 1, extra = 0;
  while (base + (1 << extra) <= distance) {
    base += 1 << extra;
    ++d;
    extra = d < 4 ? 0 : d / 2 - 1;
  }
  return {Reversed(static_cast<std::uint32_t>(d), 5) | static_cast<std::uint32_t>(distance - base) << 5, 5 + extra};
}

// The deflate stream's bits, low bit first, into `out`.
class Bits {
 public:
  explicit Bits(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(Code c) {
    buffer_ |= static_cast<std::uint64_t>(c.code) << count_;
    count_ += c.bits;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(buffer_ >> 8 * i));
      buffer_ >>= 32;
      count_ -= 32;
    }
  }
  void Symbol(int v) { Put(kFixed[v]); }
  // The bits still held, and the rest of their last byte as zeros.
  void Finish() {
    for (; count_ > 0; count_ -= 8, buffer_ >>= 8) out_.push_back(static_cast<std::uint8_t>(buffer_));
    count_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t buffer_ = 0;
  int count_ = 0;
};

// `count` more bytes, each the byte `distance` back: copies of at most 258,
// the last two split so that neither is shorter than 3. A count under 3
// can only be a run's (a distance of 1), written as literals of `value`.
void Repeat(Bits& bits, long long count, Code distance, int value) {
  while (count >= kMinMatch) {
    long long length = count < kMaxMatch ? count : kMaxMatch;
    if (count - length > 0 && count - length < kMinMatch) length = count - kMinMatch;
    bits.Put(kLengths[static_cast<std::size_t>(length)]);
    bits.Put(distance);
    count -= length;
  }
  for (; count > 0; --count) bits.Symbol(value);
}

// Adler-32 of the stream, updated by whole runs: after n more bytes x1..xn,
// a grows by their sum and b by n * a + the sum of (n + 1 - i) * xi.
struct Adler {
  static constexpr std::uint64_t kMod = 65521;
  std::uint64_t a = 1, b = 0;
  // `n` bytes of `v`, left unreduced: a row's runs (a row has at most 640,
  // of at most 15 x 5121 each) stay far inside 64 bits.
  void Run(std::uint64_t v, std::uint64_t n) {
    b += n * a + v * (n * (n + 1) / 2);
    a += v * n;
  }
  void Reduce() { a %= kMod, b %= kMod; }
  // `k` times `n` bytes (each count under 2^20) whose own sums, from a = 0
  // and b = 0, are `bytes` (reduced): a grows by k sums, and b by k times
  // n * a, of an a that grows by a sum each time.
  void Repeated(const Adler& bytes, std::uint64_t n, std::uint64_t k) {
    b = (b + k * bytes.b + k * n % kMod * a + k * (k - 1) / 2 % kMod * n % kMod * bytes.a) % kMod;
    a = (a + k * bytes.a) % kMod;
  }
};

// Where the run of `v` that starts at `x` ends: eight pixels at a time
// while all eight are `v`, then one at a time.
int RunEnd(const std::uint8_t* row, int x, int v) {
  constexpr std::uint64_t kEach = 0x0101010101010101u;
  int end = x + 1;
  for (std::uint64_t eight; end + 8 <= kWidth; end += 8) {
    std::memcpy(&eight, row + end, 8);
    if (((eight ^ kEach * static_cast<std::uint64_t>(v)) & kEach * 15) != 0) break;
  }
  while (end < kWidth && (row[end] & 15) == v) ++end;
  return end;
}

// The scaled rows as a zlib stream of one block of fixed codes: each row
// by its runs, each row equal to the row above as copies of it. A row is
// its filter byte (none), then each pixel `scale` times, a byte each.
void CompressScaledRows(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, int scale) {
  const int rowBytes = 1 + kWidth * scale;
  const Code back = DistanceCode(1), up = DistanceCode(rowBytes);
  out.push_back(0x78), out.push_back(0x01);  // deflate, a 32 KiB window
  Bits bits(out);
  bits.Put({0b011, 3});  // the last block, fixed codes
  Adler adler;
  for (int y = 0; y < kHeight;) {
    const std::uint8_t* src = pixels + y * kWidth;
    Adler row{0, 0};
    bits.Symbol(0);
    row.Run(0, 1);
    int previous = 0;  // the filter byte
    for (int x = 0; x < kWidth;) {
      const int v = src[x] & 15;
      const int end = RunEnd(src, x, v);
      const long long n = static_cast<long long>(end - x) * scale;
      if (v == previous) {
        Repeat(bits, n, back, v);
      } else {
        bits.Symbol(v);
        Repeat(bits, n - 1, back, v);
      }
      row.Run(static_cast<std::uint64_t>(v), static_cast<std::uint64_t>(n));
      previous = v;
      x = end;
    }
    // The rows below that show the same canvas row: its scale, and every
    // canvas row after it that is the same.
    int same = y + 1;
    while (same < kHeight && std::memcmp(pixels + same * kWidth, src, kWidth) == 0) ++same;
    const long long copies = static_cast<long long>(same - y) * scale - 1;
    Repeat(bits, copies * rowBytes, up, 0);
    row.Reduce();
    adler.Repeated(row, static_cast<std::uint64_t>(rowBytes), static_cast<std::uint64_t>(copies + 1));
    y = same;
  }
  bits.Symbol(256);  // the block's end
  bits.Finish();
  Put32(out, static_cast<std::uint32_t>(adler.b << 16 | adler.a));
}

}  // namespace

bool WriteCanvasPng(std::FILE* f, const std::uint8_t* pixels, const std::uint32_t* palette, int scale) {
  // A scaled row must lie within deflate's 32 KiB window, for its copies.
  scale = std::clamp(scale, 1, kMaxScale);
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> out(kSignature, kSignature + 8);
  std::size_t chunk = OpenChunk(out, "IHDR");
  Put32(out, static_cast<std::uint32_t>(kWidth * scale));
  Put32(out, static_cast<std::uint32_t>(kHeight * scale));
  // Bit depth 4 (two pixels a byte) at scale 1, else 8; palette colours;
  // deflate, the basic filters, no interlace.
  for (int b : {scale == 1 ? 4 : 8, 3, 0, 0, 0}) out.push_back(static_cast<std::uint8_t>(b));
  CloseChunk(out, chunk);
  chunk = OpenChunk(out, "PLTE");
  for (int c = 0; c < 16; ++c)
    for (int shift = 16; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(palette[c] >> shift));
  CloseChunk(out, chunk);
  chunk = OpenChunk(out, "IDAT");
  if (scale > 1) {
    CompressScaledRows(out, pixels, scale);
  } else if (!CompressRows(out, pixels)) {
    errno = ENOMEM;
    return false;
  }
  CloseChunk(out, chunk);
  CloseChunk(out, OpenChunk(out, "IEND"));
  return std::fwrite(out.data(), 1, out.size(), f) == out.size() && std::fflush(f) == 0 && std::ferror(f) == 0;
}

}  // namespace session
