/*
 * Holds a flag raised by notifications; being a single bool, it merges several updates before a
 * reset into one.
 */
#pragma once

#include "fstb/util/NotificationFlagInterface.h"

namespace fstb
{
namespace util
{

class NotificationFlag : public NotificationFlagInterface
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
