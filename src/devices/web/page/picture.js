// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Pictures of the screen, as the window's F12 saves them: the 640 x 480
// screen the program shows, in its 16 colours, as a 4-bit palette PNG
// named mozaikon-YYYYMMDD-HHMMSS.png, whatever size the picture has on the
// page and undimmed during a pause. The PNG's zlib stream is the browser's
// own (CompressionStream). Also the page's downloads and their names.

const WIDTH = 640, HEIGHT = 480;

// "mozaikon-YYYYMMDD-HHMMSS" and `extension`, in local time; as the
// window's pictures, the n-th file of one second gets "-n" before it.
const lastStamp = new Map();  // extension -> [stamp, files of that second]
export function stampedName(extension, when = new Date()) {
  const two = (n) => String(n).padStart(2, "0");
  const stamp = `mozaikon-${when.getFullYear()}${two(when.getMonth() + 1)}${two(when.getDate())}-` +
    `${two(when.getHours())}${two(when.getMinutes())}${two(when.getSeconds())}`;
  const [last, count] = lastStamp.get(extension) || ["", 0];
  const n = last === stamp ? count + 1 : 1;
  lastStamp.set(extension, [stamp, n]);
  return stamp + (n > 1 ? `-${n}` : "") + extension;
}

// Hands `blob` to the browser as a file to keep, named `name`.
export function download(blob, name) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

// Every byte of a stream, as one array.
export async function readAll(stream) {
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

let crcTable = null;
function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c;
    }
  }
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// One PNG chunk: length, type, data and the CRC of type and data.
function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

// The PNG of 640 x 480 colour indices (low four bits) in `palette` (16
// entries of 0xRRGGBB): two pixels a byte, no row filter.
export async function palettePng(pixels, palette) {
  const stride = 1 + WIDTH / 2;
  const rows = new Uint8Array(stride * HEIGHT);
  for (let y = 0; y < HEIGHT; ++y) {
    const p = y * WIDTH, o = y * stride + 1;
    for (let x = 0; x < WIDTH; x += 2) rows[o + x / 2] = (pixels[p + x] & 15) << 4 | (pixels[p + x + 1] & 15);
  }
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, WIDTH);
  new DataView(header.buffer).setUint32(4, HEIGHT);
  header.set([4, 3, 0, 0, 0], 8);  // 4 bits, palette, deflate, no filter method, no interlace
  const colours = new Uint8Array(48);
  palette.forEach((c, i) => colours.set([(c >> 16) & 255, (c >> 8) & 255, c & 255], i * 3));
  const zlib = await readAll(new Blob([rows]).stream().pipeThrough(new CompressionStream("deflate")));
  const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
  return new Blob([signature, chunk("IHDR", header), chunk("PLTE", colours), chunk("IDAT", zlib),
    chunk("IEND", new Uint8Array(0))], { type: "image/png" });
}

// Saves the screen the program shows (moz_web_picture: its palette, then
// its colour indices) as a picture file.
export async function savePicture() {
  const at = Module._moz_web_picture();
  const heap = Module.HEAPU8;
  const words = new DataView(heap.buffer, at, 64);
  const palette = Array.from({ length: 16 }, (_, i) => words.getUint32(i * 4, true));
  const pixels = heap.slice(at + 64, at + 64 + WIDTH * HEIGHT);
  const name = stampedName(".png");
  download(await palettePng(pixels, palette), name);
  return name;
}
