// The one include of the GL ES 2 API for the render layer, plus a small error check helper.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace ve {

// Logs and clears pending GL errors; returns true when there were none.
bool checkGLError(const char* where);

}  // namespace ve
