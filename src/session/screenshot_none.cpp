// Screenshots in the browser edition: the page's device never asks for one
// (the browser takes pictures of its own pages), so there is nothing to save.
#include "session/screenshot.h"

namespace gfx {

void SaveScreenshot() {}

}  // namespace gfx
