#pragma once

namespace mfx
{
namespace pi
{
namespace phase1
{

// A pair of all-pass chains whose outputs are 90 degrees apart over most of
// the band. Coefficients come from a half-band polyphase design: even ones
// drive the first output, odd ones the second.
class Phase90Interface
{
public:
   Phase90Interface () = default;
   Phase90Interface (const Phase90Interface &other) = default;
   Phase90Interface (Phase90Interface &&other) = default;
   virtual ~Phase90Interface () = default;
   virtual Phase90Interface & operator = (const Phase90Interface &other) = default;
   virtual Phase90Interface & operator = (Phase90Interface &&other) = default;

   int            get_nbr_coefs () const;
   // get_nbr_coefs () values. Memories and the previous input stay.
   void           set_coefs (const double coef_arr []);
   // Memories only: the previous input is kept.
   void           clear_buffers ();
   // nbr_spl >= 1
   void           process_block (float dst_re [], float dst_im [], const float src [], int nbr_spl);
   void           process_sample (float &re, float &im, float x);

protected:
   virtual int    do_get_nbr_coefs () const = 0;
   virtual void   do_set_coefs (const double coef_arr []) = 0;
   virtual void   do_clear_buffers () = 0;
   virtual void   do_process_block (float dst_re [], float dst_im [], const float src [], int nbr_spl) = 0;
   virtual void   do_process_sample (float &re, float &im, float x) = 0;
};

} // namespace phase1
} // namespace pi
} // namespace mfx
