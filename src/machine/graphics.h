// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Graphics services: one 640 x 480 canvas of 16-colour indices and the
// drawing the game does on it. x runs right and y down from (0, 0); end
// points are included and everything off the canvas is clipped. Drawing
// while graphics mode is off writes a console line and ends the program
// with exit code 1.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace machine {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The standard 16-colour palette, as 0xRRGGBB.
extern const std::uint32_t kPalette[16];

// --- graphics mode -------------------------------------------------------
// Enters graphics mode with the detected adapter: clears the canvas and
// restores every default (colour 15, solid fill in 15, font 0, direction 0,
// size 1, text left and top, copy mode). May be repeated while on.
void EnterGraphics();
// The last entry's result code, 0 for success.
int EntryResult();
// The message text for a result code.
std::string GraphicsErrorText(int code);
// Leaves graphics mode: the text screen comes back. Does nothing when off.
void LeaveGraphics();
bool GraphicsOn();

// --- drawing -------------------------------------------------------------
void ClearScreen();                          // canvas to black, settings kept
void SetColour(int colour);                  // only the low four bits count
void UseFont(int font, int direction, int size);  // fonts 0..10, direction 0 or 1
void DrawText(int x, int y, std::string_view text);    // code page 437, up to 255 characters
void DrawLine(int x1, int y1, int x2, int y2);
void DrawRect(int x1, int y1, int x2, int y2);          // outline
void DrawCircle(int x, int y, int r);                   // outline
void DrawSolidEllipse(int x, int y, int rx, int ry);    // fill colour inside, drawing colour outline

// --- images --------------------------------------------------------------
// Bytes to reserve for an image of the rectangle with corners (x1, y1), (x2, y2).
unsigned ImageBytes(int x1, int y1, int x2, int y2);
// Copies the rectangle into `store` (ImageBytes bytes): width, height, pixels.
void CaptureImage(int x1, int y1, int x2, int y2, void* store);
// Copies an image back with its top-left at (x, y), clipped at the edges.
void PasteImage(int x, int y, const void* store);
int ImageWidth(const void* store);
int ImageHeight(const void* store);

// --- for tests, tools and the devices -----------------------------------
const std::uint8_t* Pixels();           // 640 x 480 indices, row-major
std::uint8_t PixelAt(int x, int y);     // 0 off the canvas
int CurrentColour();
struct FontStyle { int font, direction, size; };
FontStyle CurrentFontStyle();
// Shows the canvas through the display device (only when it changed).
void PresentFrame();
// Back to the start-up state: graphics mode off, canvas black, defaults.
void ResetGraphics();

}  // namespace machine
