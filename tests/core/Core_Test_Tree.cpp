#include "Core_Test_Tree.h"

#include "core/Engine_FX_Chain.h"
#include "core/TAVO_HOST_PARAM.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"
#include "modulation/fast_Bezier.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace velq_test
{

fast_Bezier *core_bezier ()
{
   static const std::unique_ptr <fast_Bezier> table = std::make_unique <fast_Bezier> ();
   return table.get ();
}

std::vector <SG_Processor *> *core_pool ()
{
   struct Pool
   {
      Pool ()
      {
         for (int i = 0; i < 18; ++i)
         {
            nodes.push_back (new SG_Processor ());
         }
      }
      ~Pool ()
      {
         for (SG_Processor *node : nodes)
         {
            delete node;
         }
      }
      std::vector <SG_Processor *> nodes;
   };
   static Pool pool;
   return &pool.nodes;
}

Engine_FX_Chain *new_root ()
{
   return new Engine_FX_Chain (0, 0, -1, core_bezier (), core_pool (), nullptr);
}

Engine_FX_Chain *add_child (Engine_FX_Chain &parent, int type)
{
   const int index = static_cast <int> (parent.FX_CHAIN.size ());
   auto *child = new Engine_FX_Chain (parent.ID_RK, -1, index, core_bezier (), parent.pool, parent.HOST_PARAM);
   if (type >= 0)
   {
      juce::XmlElement element ("FX");
      element.setAttribute ("ID_RK", parent.ID_RK);
      element.setAttribute ("ID_LV", -1);
      element.setAttribute ("ID_FX", index);
      element.setAttribute ("ID_SG", type);
      child->FX = new Engine_FX (&element, 44100.0, 0, false, core_bezier ());
   }
   parent.FX_CHAIN.push_back (child);
   return child;
}

SG *add_generator (Engine_FX_Chain &node, int lv, int sg, int mode)
{
   SG *g = new SG ();
   g->data->ID_LV = lv;
   g->data->ID_SG = sg;
   g->data->SG_MODE = mode;
   node.SG_CHAIN.push_back (g);
   return g;
}

void Root_Delete::operator () (Engine_FX_Chain *root) const
{
   HOST_PARAM_delete_vector (root->HOST_PARAM, false);
   delete root;
}

Root_Ptr make_root ()
{
   return Root_Ptr (new_root ());
}

} // namespace velq_test
