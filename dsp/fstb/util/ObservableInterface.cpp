/*
 * Passes registration and notification on to the protected virtual functions; the derived class
 * decides how many observers it keeps.
 */
#include "fstb/util/ObservableInterface.h"

namespace fstb
{
namespace util
{

void ObservableInterface::add_observer (ObserverInterface &observer)
{
   do_add_observer (observer);
}

void ObservableInterface::remove_observer (ObserverInterface &observer)
{
   do_remove_observer (observer);
}

void ObservableInterface::notify_observers ()
{
   do_notify_observers ();
}

} // namespace util
} // namespace fstb
