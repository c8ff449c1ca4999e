#pragma once

#include "mfx/piapi/ParamCateg.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace piapi
{

// A module's identity, channel configuration and parameter descriptors.
class PluginDescInterface
{
public:
   PluginDescInterface () = default;
   PluginDescInterface (const PluginDescInterface &other) = default;
   PluginDescInterface (PluginDescInterface &&other) = default;
   virtual ~PluginDescInterface () = default;
   virtual PluginDescInterface & operator = (const PluginDescInterface &other) = default;
   virtual PluginDescInterface & operator = (PluginDescInterface &&other) = default;

   PluginInfo get_info () const;
   void get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const;
   int get_nbr_param (ParamCateg categ) const;
   const ParamDescInterface & get_param_info (ParamCateg categ, int index) const;

protected:
   virtual PluginInfo do_get_info () const = 0;
   // Input pins, output pins, signal ports
   virtual void do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const = 0;
   virtual int do_get_nbr_param (ParamCateg categ) const = 0;
   // The index is not checked
   virtual const ParamDescInterface & do_get_param_info (ParamCateg categ, int index) const = 0;
};

} // namespace piapi
} // namespace mfx
