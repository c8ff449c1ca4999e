#pragma once

namespace mfx
{
namespace piapi
{

enum ParamCateg : int
{
   ParamCateg_GLOBAL = 0,
   ParamCateg_AUX,

   ParamCateg_NBR_ELT
};

} // namespace piapi
} // namespace mfx
