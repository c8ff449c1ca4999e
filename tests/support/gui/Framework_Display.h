#pragma once

struct _XDisplay;

namespace velq_test
{

// The framework's own connection to the display, which its message loop and
// the editor's OpenGL render threads share; null without a display.
_XDisplay *framework_display ();

} // namespace velq_test
