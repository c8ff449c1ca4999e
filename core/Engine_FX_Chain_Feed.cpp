#include "core/Engine_FX_Chain.h"

#include "core/COMMAND_POST.h"
#include "core/UNIT_get_LABEL.h"
#include "fstb/txt/utf8/fnc.h"
#include "modulation/SG.h"

void Engine_FX_Chain::resend_MASTER_VELQ_LOCK_WH_INFO ()
{
   // The window-lock message and the scene data come with the main surface's
   // control description; until then there is nothing to resend.
}

void Engine_FX_Chain::Send_Label_Value_for_this_sg (SG *sg, bool flag)
{
   if (sg == nullptr)
   {
      return;
   }
   const SG_DATA &d = *sg->data;
   // Only a master control copy shows a label; a slot node has none.
   if (! d.SG_IS_CONNECTED_TO_MASTER || find_MASTER_SG (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, nullptr) == nullptr)
   {
      return;
   }

   float value = d.SG_GUI_POS_CURRENT_IN;
   int unit = d.SG_UNIT;
   if (d.CONNECTED_TO_CHILD_FX_LABEL_SG != -1)
   {
      const SG *source = find_SG_or_FX_Param (0, d.CONNECTED_TO_CHILD_FX_LABEL_LV, d.CONNECTED_TO_CHILD_FX_LABEL_FX,
                                              d.CONNECTED_TO_CHILD_FX_LABEL_SG);
      if (source != nullptr)
      {
         value = source->data->SG_GUI_POS_CURRENT_IN;
         unit = source->data->SG_UNIT;
      }
   }
   if (d.SG_SYNC > 0)
   {
      unit = (d.SG_SYNC < int (UNIT_RATE_LABEL_KINDS.size ())) ? UNIT_RATE_LABEL_KINDS [size_t (d.SG_SYNC)] : 0;
   }

   // A slot's own texts would apply on a slot node, which has no master
   // control copies, so the label is always the unit's.
   juce::String label;
   UNIT_get_LABEL (label, unit, value);
   char *text = new char [TEXT_SIZE];
   fstb::txt::utf8::strncpy_0 (text, label.toRawUTF8 (), TEXT_SIZE);
   FX_SG_MASTER_KNOB_send_Label_Value_to_GUI (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, false, text, flag);
}

void Engine_FX_Chain::FX_SG_MASTER_KNOB_send_Label_Value_to_GUI (int ID_RK_, int ID_LV_, int ID_FX_, int ID_SG,
                                                                bool discard, char *text, bool flag)
{
   if (discard)
   {
      delete [] text;
      text = nullptr;
   }
   int position = -1;
   const SG *copy = find_MASTER_SG (ID_RK_, ID_LV_, ID_FX_, ID_SG, &position);
   if (copy == nullptr)
   {
      delete [] text;
      return;
   }
   const SG_DATA &d = *copy->data;
   ___POST (false, CMD_GUI_VALUE_LABEL, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f,
            position, flag ? 1 : 0, 0, nullptr, text);
}
