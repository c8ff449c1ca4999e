#pragma once

namespace mfx
{
namespace dsp
{
namespace dly
{

// What a reader needs of a delay line. Delays are in seconds.
class DelayLineReadInterface
{
public:
   DelayLineReadInterface () = default;
   DelayLineReadInterface (const DelayLineReadInterface &other) = default;
   DelayLineReadInterface (DelayLineReadInterface &&other) = default;
   virtual ~DelayLineReadInterface () = default;
   virtual DelayLineReadInterface & operator = (const DelayLineReadInterface &other) = default;
   virtual DelayLineReadInterface & operator = (DelayLineReadInterface &&other) = default;

   double get_sample_freq () const;
   int get_ovrspl_l2 () const;
   double get_min_delay_time () const;
   double get_max_delay_time () const;
   // The longest block that can be read at delay dly while the output is
   // written back into the line.
   int estimate_max_one_shot_proc_w_feedback (double dly) const;
   // Reads nbr_spl samples with the delay moving linearly from dly_beg to
   // dly_end. pos_in_block: offset of the first output sample from the
   // write position, negative when the block was written first.
   void read_block (float dst [], int nbr_spl, double dly_beg, double dly_end, int pos_in_block) const;
   float read_sample (float dly) const;

protected:
   virtual double do_get_sample_freq () const = 0;
   virtual int do_get_ovrspl_l2 () const = 0;
   virtual double do_get_min_delay_time () const = 0;
   virtual double do_get_max_delay_time () const = 0;
   virtual int do_estimate_max_one_shot_proc_w_feedback (double dly) const = 0;
   virtual void do_read_block (float dst [], int nbr_spl, double dly_beg, double dly_end, int pos_in_block) const = 0;
   virtual float do_read_sample (float dly) const = 0;
};

} // namespace dly
} // namespace dsp
} // namespace mfx
