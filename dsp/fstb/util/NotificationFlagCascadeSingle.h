#pragma once

#include "fstb/util/NotificationFlagCascadeMixin.h"
#include "fstb/util/ObservableSingleMixin.h"

namespace fstb
{
namespace util
{

class NotificationFlagCascadeSingle
:  public NotificationFlagCascadeMixin
,  public virtual ObservableSingleMixin
{
public:
   // Copy only: a defaulted move would move the virtual base twice.
   NotificationFlagCascadeSingle () = default;
   NotificationFlagCascadeSingle (const NotificationFlagCascadeSingle &other) = default;
   NotificationFlagCascadeSingle & operator = (const NotificationFlagCascadeSingle &other) = default;
};

} // namespace util
} // namespace fstb
