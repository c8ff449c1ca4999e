/*
 * Keeps the addresses of its observers, without owning them, and calls update() on each with
 * itself as the subject.
 */
#include "fstb/util/ObservableMultiMixin.h"

#include "fstb/util/ObserverInterface.h"

#include <algorithm>

namespace fstb
{
namespace util
{

void ObservableMultiMixin::do_add_observer (ObserverInterface &observer)
{
   // An observer added twice keeps one entry, so it gets one update per notification.
   const auto it = std::find (_observer_list.begin (), _observer_list.end (), &observer);
   if (it == _observer_list.end ())
   {
      _observer_list.push_back (&observer);
   }
}

void ObservableMultiMixin::do_remove_observer (ObserverInterface &observer)
{
   const auto it = std::find (_observer_list.begin (), _observer_list.end (), &observer);
   if (it != _observer_list.end ())
   {
      _observer_list.erase (it);
   }
}

void ObservableMultiMixin::do_notify_observers ()
{
   // An update() must not add or remove observers here, as that can invalidate the loop's
   // iterators.
   for (ObserverInterface *observer_ptr : _observer_list)
   {
      observer_ptr->update (*this);
   }
}

} // namespace util
} // namespace fstb
