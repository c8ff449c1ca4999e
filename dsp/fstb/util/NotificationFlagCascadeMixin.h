#pragma once

#include "fstb/util/NotificationFlagInterface.h"
#include "fstb/util/ObservableInterface.h"

namespace fstb
{
namespace util
{

// A flag that passes every notification on to its own observers, so that
// flags can be chained: parameter -> group flag -> main flag.
class NotificationFlagCascadeMixin
:  public NotificationFlagInterface
,  public virtual ObservableInterface
{
protected:
   void do_update (ObservableInterface &subject) override;
   bool do_get_state () const override;
   void do_reset () override;
   void do_set () override;

private:
   bool _flag = false;
};

} // namespace util
} // namespace fstb
