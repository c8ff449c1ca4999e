#pragma once

#include "fstb/util/ObserverInterface.h"

namespace fstb
{
namespace util
{

// An observer that remembers it has been notified until it is reset.
class NotificationFlagInterface : public ObserverInterface
{
public:
   bool get_state () const;
   void reset ();
   void set ();

protected:
   virtual bool do_get_state () const = 0;
   virtual void do_reset () = 0;
   virtual void do_set () = 0;
};

} // namespace util
} // namespace fstb
