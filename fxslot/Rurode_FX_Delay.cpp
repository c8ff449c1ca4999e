#include "fxslot/Rurode_FX_Delay.h"

#include <cstdlib>
#include <new>

Rurode_FX_Delay::Rurode_FX_Delay (double sample_rate)
{
   alloc_lines (sample_rate);
}

Rurode_FX_Delay::~Rurode_FX_Delay ()
{
   std::free (_line_left);
   std::free (_line_right);
}

void Rurode_FX_Delay::set_Samplerate (double sample_rate)
{
   alloc_lines (sample_rate);
}

void Rurode_FX_Delay::alloc_lines (double sample_rate)
{
   // Eight seconds and ten samples, in single precision.
   const float len_flt = float (_max_time) * float (sample_rate) + 10.0f;
   const int64_t len = int64_t (len_flt);
   const size_t nbr_flt = size_t (len + 2);
   float *left = static_cast <float *> (std::calloc (nbr_flt, sizeof (float)));
   float *right = static_cast <float *> (std::calloc (nbr_flt, sizeof (float)));
   if (left == nullptr || right == nullptr)
   {
      std::free (left);
      std::free (right);
      throw std::bad_alloc ();
   }
   std::free (_line_left);
   std::free (_line_right);
   _line_left    = left;
   _line_right   = right;
   _sample_rate  = sample_rate;
   _line_len     = len;
   _line_len_flt = len_flt;
}
