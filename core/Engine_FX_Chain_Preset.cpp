// Preset documents and preset files on the root node.

#include "core/Engine_FX_Chain.h"

#include "core/COMMAND_POST.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_Preset_File.h"
#include "core/VELQ_Preset_Stage.h"
#include "modulation/SG.h"

#include <memory>

namespace
{

// A document's editor restore values, when it carries them, for the next
// editor; the label is swapped in, so the audio thread allocates nothing.
void take_editor_restore (Engine_FX_Chain &root, VELQ_Preset_Stage::Data_Header &header)
{
   // A document without restore values leaves what the root holds from an earlier load as it is.
   if (! header.editor_restore)
   {
      return;
   }
   root.editor_restore = true;
   root.editor_restore_height = header.editor_restore_height;
   root.editor_restore_label.swapWith (header.editor_restore_label);
}

// Bit m: applied in load mode m, for lock values 0 to 6.
constexpr unsigned LOAD_MODE_TABLE [7] = { 0b110, 0b101, 0b011, 0b100, 0b010, 0b001, 0b000 };

} // namespace

// Tells whether a control with this lock value takes part in a load. Lock 1 has the bits 101, so
// it loads in modes 0 and 2 but not in mode 1; lock 6 has no bit set and loads in no mode.
bool Engine_FX_Chain::load_mode_applies (int load_mode, int lock)
{
   // Values outside the table count as applying, which also keeps the index and the shift below in
   // range.
   if (load_mode < 0 || load_mode > 2 || lock < 0 || lock > 6)
   {
      return true;
   }
   return (LOAD_MODE_TABLE [lock] >> load_mode) & 1u;
}

void Engine_FX_Chain::Load_XML_TAVO_PRESET (const juce::XmlElement *preset_data, bool apply_load_mode)
{
   written_between_slices = true;
   if (preset_data == nullptr)
   {
      return;
   }
   VELQ_Preset_Stage::Data_Header header = VELQ_Preset_Stage::read_data_header (*preset_data);
   take_editor_restore (*this, header);

   for (const juce::XmlElement *element : preset_data->getChildIterator ())
   {
      // Numbers start at 1, as preset_target subtracts one; a smaller number stands for no
      // control.
      const int64_t k = VELQ_Preset_Stage::element_number (element->getTagName ());
      if (k < 1)
      {
         continue;
      }
      const SG *copy = nullptr;
      SG *target = preset_target (k, &copy);
      if (target == nullptr)
      {
         continue;
      }
      // A non-null target implies a non-null copy, so the lock can be read from the master copy
      // here.
      if (apply_load_mode && ! load_mode_applies (load_mode, copy->data->SG_VPG [TAVO_VPG_LOCK]))
      {
         continue;
      }
      target->load_XML_this_PRESET (element, header.short_keys);
   }
}

// A null name falls back to the device's own name; the name "X" gives "X_PRESET".
juce::String Engine_FX_Chain::VELQ_Preset_Header (const char *header_name) const
{
   return juce::String::fromUTF8 ((header_name != nullptr) ? header_name : TEMP_DEV_NAME_FOR_PRESET) + "_PRESET";
}

bool Engine_FX_Chain::Load_VELQ_Preset (const char *path, const char *header_name)
{
   const std::unique_ptr <VELQ_Preset_Stage> stage
      = VELQ_Preset_Stage::read ((path != nullptr) ? juce::String::fromUTF8 (path) : juce::String (),
                                 VELQ_Preset_Header (header_name));
   return Load_VELQ_Preset_Stage (*stage);
}

// Number 1 stands for preset slot 0. The first connected generator with the slot decides: without
// a master copy the result is null, and no later generator is tried.
SG *Engine_FX_Chain::preset_target (int64_t number, const SG **copy) const
{
   for (SG *g : SG_CHAIN)
   {
      if (g->data->SG_IS_CONNECTED_TO_MASTER && int64_t (g->data->SG_VPG [TAVO_VPG_PRESET]) == number - 1)
      {
         const SG_DATA &d = *g->data;
         *copy = find_MASTER_SG (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, nullptr);
         return (*copy != nullptr) ? g : nullptr;
      }
   }
   return nullptr;
}

bool Engine_FX_Chain::Load_VELQ_Preset_Stage (VELQ_Preset_Stage &stage)
{
   COMMAND_POST *none = nullptr;
   return Load_VELQ_Preset_Stage (stage, none);
}

// Applies a stage in a fixed order: defaults first, then the entries over them, then the host
// parameters, which read the result.
bool Engine_FX_Chain::Load_VELQ_Preset_Stage (VELQ_Preset_Stage &stage, COMMAND_POST *&failure_record)
{
   // A failed read is posted and left here, before a position has been touched.
   if (stage.code != 0)
   {
      ___POST_Taken (failure_record, false, stage.code, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
      return false;
   }

   if (stage.is_preset)
   {
      // What the preset does not carry starts from its default position.
      if (HOST_PARAM != nullptr)
      {
         for (const TAVO_HOST_PARAM *record : *HOST_PARAM)
         {
            if (record == nullptr || record->get_parameter () == nullptr)
            {
               continue;
            }
            const int k = record->master_index;
            if (k < 0 || size_t (k) >= MASTER_SG_CHAIN.size () || MASTER_SG_CHAIN [size_t (k)] == nullptr)
            {
               continue;
            }
            SG_DATA &copy = *MASTER_SG_CHAIN [size_t (k)]->data;
            // The lock that would keep a control from being loaded also keeps it from being reset.
            if (! load_mode_applies (load_mode, copy.SG_VPG [TAVO_VPG_LOCK]))
            {
               continue;
            }
            // The live generator needs the default as well: the host update at the end reads the
            // live position and writes it back over the copy.
            copy.SG_GUI_POS_CURRENT_IN = copy.SG_GUI_POS_DEFAULT;
            if (SG *live = find_SG_or_FX_Param (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG))
            {
               live->data->SG_GUI_POS_CURRENT_IN = copy.SG_GUI_POS_DEFAULT;
            }
         }
      }
      written_between_slices = true;
      if (stage.has_data)
      {
         take_editor_restore (*this, stage.data_header);
         for (VELQ_Preset_Stage::Entry &entry : stage.entries)
         {
            const SG *copy = nullptr;
            SG *target = preset_target (entry.number, &copy);
            if (target == nullptr || ! load_mode_applies (load_mode, copy->data->SG_VPG [TAVO_VPG_LOCK]))
            {
               continue;
            }
            target->take_PRESET_from (*entry.values, entry.has_shape, entry.with_shapes);
         }
      }
   }
   // This must come last, since it takes the final positions for the host. It also runs for a
   // stage that is no preset.
   HOST_PARAM_update_all_values_after_preset_Load ();
   return true;
}

bool Engine_FX_Chain::Save_VELQ_Preset (const juce::XmlElement &preset, const juce::String &path) const
{
   // The same text that VELQ_Preset_Header gives for a null name, so a load without a name expects
   // this header.
   const juce::String header = juce::String::fromUTF8 (TEMP_DEV_NAME_FOR_PRESET) + "_PRESET";
   return _write_VELQ_Preset_File (preset, header, path);
}
