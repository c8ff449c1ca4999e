#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

// The block editor's selection and snap lists. The view's own gestures call
// them where a block or the grid changes; they keep no block and build no
// list until the block editor brings its own.

void TAVO_SG_EDITOR_CURVE_GL::Reselect ()
{
}

void TAVO_SG_EDITOR_CURVE_GL::Generate_Move_All_Select_Grid (bool)
{
}

void TAVO_SG_EDITOR_CURVE_GL::Generate_Move_All_Block_Grid ()
{
}
