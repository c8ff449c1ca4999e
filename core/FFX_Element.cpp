#include "core/FFX_Element.h"

#include "modulation/TAVO_SHAPE_Store.h"

FFX_Element::~FFX_Element ()
{
   delete FFX_CURVE;
}
