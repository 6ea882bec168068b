// Placeholder text renderer until the fonts arrive: draws nothing.
#include "platform/text.h"

namespace gfx::text {
void Draw(int, int, std::string_view, int, int, int) {}
bool FontAvailable(int) { return false; }
void ResetFonts() {}
std::string LastFontFile() { return "TRIP.CHR"; }
}  // namespace gfx::text
