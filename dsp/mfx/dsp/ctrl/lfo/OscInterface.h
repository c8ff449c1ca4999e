#pragma once

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// A low-frequency oscillator as the LFO module drives it: advanced a block
// at a time, read once per block.
class OscInterface
{
public:
   OscInterface () = default;
   OscInterface (const OscInterface &other) = default;
   OscInterface (OscInterface &&other) = default;
   virtual ~OscInterface () = default;
   virtual OscInterface & operator = (const OscInterface &other) = default;
   virtual OscInterface & operator = (OscInterface &&other) = default;

   void set_sample_freq (double sample_freq) { do_set_sample_freq (sample_freq); }
   // Seconds per cycle.
   void set_period (double per) { do_set_period (per); }
   // Phase in [0, 1).
   void set_phase (double phase) { do_set_phase (phase); }
   // 0 .. 1: how often the phase makes random excursions.
   void set_chaos (double chaos) { do_set_chaos (chaos); }
   // The phase that is moved to the middle of the cycle; 0.5 leaves it as is.
   void set_phase_dist (double dist) { do_set_phase_dist (dist); }
   void set_phase_dist_offset (double ofs) { do_set_phase_dist_offset (ofs); }
   void set_sign (bool inv) { do_set_sign (inv); }
   // Unipolar output lies in 0 .. 1, bipolar in -1 .. 1.
   void set_polarity (bool unipolar) { do_set_polarity (unipolar); }
   void set_variation (int param, double val) { do_set_variation (param, val); }
   bool is_using_variation (int param) const { return do_is_using_variation (param); }
   void tick (int nbr_spl) { do_tick (nbr_spl); }
   double get_val () const { return do_get_val (); }
   double get_phase () const { return do_get_phase (); }
   void clear_buffers () { do_clear_buffers (); }

protected:
   // The sign and polarity switches applied to a bipolar value.
   static double apply_sign_polarity (double y, bool inv, bool unipolar)
   {
      if (inv)
      {
         y = -y;
      }
      return unipolar ? (y + 1) * 0.5 : y;
   }

   virtual void do_set_sample_freq (double sample_freq) = 0;
   virtual void do_set_period (double per) = 0;
   virtual void do_set_phase (double phase) = 0;
   virtual void do_set_chaos (double chaos) = 0;
   virtual void do_set_phase_dist (double dist) = 0;
   virtual void do_set_phase_dist_offset (double ofs) = 0;
   virtual void do_set_sign (bool inv) = 0;
   virtual void do_set_polarity (bool unipolar) = 0;
   virtual void do_set_variation (int param, double val) = 0;
   virtual bool do_is_using_variation (int param) const = 0;
   virtual void do_tick (int nbr_spl) = 0;
   virtual double do_get_val () const = 0;
   virtual double do_get_phase () const = 0;
   virtual void do_clear_buffers () = 0;
};

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
