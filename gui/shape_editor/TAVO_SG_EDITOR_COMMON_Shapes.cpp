#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"

void TAVO_SG_EDITOR_COMMON::shape_copy () {}
void TAVO_SG_EDITOR_COMMON::shape_paste () {}
void TAVO_SG_EDITOR_COMMON::capture_from_edit () {}
void TAVO_SG_EDITOR_COMMON::save_morph_set () {}
void TAVO_SG_EDITOR_COMMON::chop_all_shapes () {}
