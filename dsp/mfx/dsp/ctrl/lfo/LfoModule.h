#pragma once

#include "mfx/dsp/ctrl/lfo/OscInterface.h"

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// The effects' low-frequency oscillator: one control value per block from
// one of its waveforms, with an optional sample-and-hold and an optional
// three-pole smoothing. The oscillator lives inside the module, so changing
// the waveform allocates nothing.
class LfoModule
{
public:
   enum Type : int
   {
      Type_SINE = 0,
      Type_TRIANGLE,
      Type_SQUARE,
      Type_SAW,
      Type_PARABOLA,
      Type_N_PHASE,
      Type_BIPHASE,
      Type_VARISLOPE,
      Type_NOISE_FLT1,
      Type_NOISE_FLT2,
      Type_CUSTOM,

      Type_NBR_ELT
   };

   static constexpr size_t STORAGE_SIZE = 256;
   static constexpr size_t STORAGE_ALIGN = 16;

   LfoModule ();
   LfoModule (const LfoModule &other) = delete;
   LfoModule (LfoModule &&other) = delete;
   virtual ~LfoModule ();
   LfoModule & operator = (const LfoModule &other) = delete;
   LfoModule & operator = (LfoModule &&other) = delete;

   void set_sample_freq (double sample_freq);
   // Seconds per cycle.
   void set_period (double per);
   // Keeps the phase, the settings and the smoothing. A type without an
   // oscillator (custom while none is installed, or out of range) is
   // ignored.
   void set_type (Type type);
   Type get_type () const { return _type; }
   // The oscillator for Type_CUSTOM; the module owns it. While the custom
   // type runs, a new one takes over at the same phase (null is ignored).
   void set_custom_osc (std::unique_ptr <OscInterface> osc_uptr);
   void tick (int nbr_spl);
   double get_val () const;
   double get_phase () const;
   // Phase in [0, 1).
   void set_phase (double phase);
   void set_chaos (double chaos);
   void set_phase_dist (double dist);
   void set_phase_dist_offset (double ofs);
   void set_sign (bool inv);
   void set_polarity (bool unipolar);
   void set_variation (int param, double val);
   // Hold length in periods; 1e-6 or less switches the hold off.
   void set_snh (double ratio);
   // Smoothing time in periods; 0 or less switches the smoothing off.
   void set_smooth (double ratio);
   void clear_buffers ();
   // As construction leaves it, at the current rate: a sine with the
   // default settings at phase 0, nothing held or smoothed. Allocates
   // nothing.
   void restart ();

private:
   void build_osc (Type type);
   template <class T, class... Args>
   void place_osc (Args &&... args);
   void destroy_osc ();
   void apply_settings ();
   void advance (int nbr_spl);

   alignas (STORAGE_ALIGN) unsigned char _osc_storage [STORAGE_SIZE];
   double _sample_freq = 44100;
   double _period = 1.0;
   double _chaos = 0;
   double _phase_dist = 0.5;
   double _phase_dist_ofs = 0;
   bool _inv = false;
   bool _unipolar = false;
   double _variation [2] = { 0, 0 };
   double _snh_ratio = 0;
   double _smooth_ratio = 0;
   Type _type = Type_SINE;
   std::unique_ptr <OscInterface> _custom_osc_uptr;
   OscInterface * _osc_ptr = nullptr;
   bool _snh_flag = false;
   bool _smooth_flag = false;
   double _snh_pos = 0;
   double _snh_step = 0;
   double _snh_val = 0;
   double _smooth_state [3] = { 0, 0, 0 };
   double _smooth_coef = 0;
};

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
