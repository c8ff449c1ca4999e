/*
 * Forwards the public flag calls to the protected virtual functions, where a derived class holds
 * the state.
 */
#include "fstb/util/NotificationFlagInterface.h"

namespace fstb
{
namespace util
{

bool NotificationFlagInterface::get_state () const
{
   return do_get_state ();
}

void NotificationFlagInterface::reset ()
{
   do_reset ();
}

void NotificationFlagInterface::set ()
{
   do_set ();
}

} // namespace util
} // namespace fstb
