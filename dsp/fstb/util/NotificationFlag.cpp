/*
 * Latches notifications: an update from any subject raises the flag, which stays up until it is
 * reset.
 */
#include "fstb/util/NotificationFlag.h"

namespace fstb
{
namespace util
{

void NotificationFlag::do_update (ObservableInterface &/*subject*/)
{
   do_set ();
}

bool NotificationFlag::do_get_state () const
{
   return _flag;
}

void NotificationFlag::do_reset ()
{
   _flag = false;
}

void NotificationFlag::do_set ()
{
   _flag = true;
}

} // namespace util
} // namespace fstb
