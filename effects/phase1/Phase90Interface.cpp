/*
 * Forwards each public call to its protected virtual counterpart, so callers keep one fixed
 * interface while derived classes supply the network. Arguments are not checked here: that is left
 * to the derived class.
 */
#include "effects/phase1/Phase90Interface.h"

namespace mfx
{
namespace pi
{
namespace phase1
{

int   Phase90Interface::get_nbr_coefs () const
{
   return do_get_nbr_coefs ();
}



void  Phase90Interface::set_coefs (const double coef_arr [])
{
   do_set_coefs (coef_arr);
}



void  Phase90Interface::clear_buffers ()
{
   do_clear_buffers ();
}



void  Phase90Interface::process_block (float dst_re [], float dst_im [], const float src [], int nbr_spl)
{
   do_process_block (dst_re, dst_im, src, nbr_spl);
}



void  Phase90Interface::process_sample (float &re, float &im, float x)
{
   do_process_sample (re, im, x);
}

} // namespace phase1
} // namespace pi
} // namespace mfx
