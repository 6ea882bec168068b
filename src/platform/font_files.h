// The loaded stroke fonts, shared by the text renderer.
#pragma once
#include "platform/font_stroke.h"

namespace gfx::text {

// Stroke font `font` (1..10), loaded on first use; null when its file is
// missing or malformed (said once in a line on standard error, until the
// fonts are forgotten), or the number is not a stroke font's.
const StrokeFont* GetStrokeFont(int font);

}  // namespace gfx::text
