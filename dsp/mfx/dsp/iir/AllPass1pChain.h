#pragma once

#include <vector>

namespace mfx
{
namespace dsp
{
namespace iir
{

// A chain of first-order all-pass sections (c + z^-1) / (1 + c z^-1).
// The phasers write the coefficients and run the chain sample by sample.
class AllPass1pChain
{
public:
   class Stage
   {
   public:
      float _coef = 0;
      float _mem  = 0;   // Last output
   };

   // Storage reserved here is reused by set_length.
   void reserve (int nbr_stages);
   // New stages are (0, 0); removed stages are dropped.
   void set_length (int nbr_stages);
   int get_length () const { return int (_stage_arr.size ()); }

   void set_coef (int stage, float coef);
   void set_coef_all (float coef);
   float get_coef (int stage) const;
   Stage & use_stage (int stage);
   float & use_mem_x () { return _mem_x; }
   void clear_buffers ();

   inline float process_sample (float x);

private:
   std::vector <Stage> _stage_arr;
   float _mem_x = 0;   // Last input of the chain
};

float AllPass1pChain::process_sample (float x)
{
   float x_prev = _mem_x;
   _mem_x = x;
   for (auto &stage : _stage_arr)
   {
      const float y = stage._coef * (x - stage._mem) + x_prev;
      x_prev      = stage._mem;
      stage._mem  = y;
      x           = y;
   }

   return x;
}

} // namespace iir
} // namespace dsp
} // namespace mfx
