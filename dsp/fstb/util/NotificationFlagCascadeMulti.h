#pragma once

#include "fstb/util/NotificationFlagCascadeMixin.h"
#include "fstb/util/ObservableMultiMixin.h"

namespace fstb
{
namespace util
{

class NotificationFlagCascadeMulti
:  public NotificationFlagCascadeMixin
,  public virtual ObservableMultiMixin
{
public:
   // Copy only: a defaulted move would move the virtual base twice.
   NotificationFlagCascadeMulti () = default;
   NotificationFlagCascadeMulti (const NotificationFlagCascadeMulti &other) = default;
   NotificationFlagCascadeMulti & operator = (const NotificationFlagCascadeMulti &other) = default;
};

} // namespace util
} // namespace fstb
