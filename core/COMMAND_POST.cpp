#include "core/COMMAND_POST.h"

#include "core/FFX_Element.h"
#include "core/FFX_SG_STATE.h"
#include "fstb/txt/utf8/fnc.h"
#include "modulation/SG.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/TAVO_SHAPE_Store.h"

COMMAND_PAYLOAD COMMAND_get_Payload_Kind (int code)
{
   switch (code)
   {
   case CMD_GUI_SHAPE_PREVIEW:
   case CMD_GUI_MASTER_VALUE:
   // The display data of a request is a shape here; the editor takes it,
   // but a record dropped unhandled must not leak it.
   case CMD_GUI_DISPLAY_DATA:
   case CMD_GUI_EDITOR_SHAPE:
   case CMD_GUI_EDITOR_CURRENT_SHAPE:
   case CMD_ENGINE_INSERT_SHAPE:
   case CMD_ENGINE_REPLACE_ALL_SHAPES:
   case CMD_ENGINE_OVERWRITE_SHAPE:
   case CMD_ENGINE_OVERWRITE_SHAPE_2:
   case CMD_ENGINE_CHOP_SHAPE:
   case CMD_ENGINE_REPLACE_SHAPE:
   case CMD_ENGINE_APPEND_SHAPE:
      return COMMAND_PAYLOAD::shape;
   case CMD_GUI_EDITOR_GENERATOR:
   case CMD_GUI_GENERATOR_COPY:
   case CMD_ENGINE_SHAPES_FROM:
      return COMMAND_PAYLOAD::generator;
   case CMD_ENGINE_REORDER_SHAPES:
      return COMMAND_PAYLOAD::order;
   case CMD_GUI_EDITOR_CONTROLS:
      return COMMAND_PAYLOAD::editor_feed;
   case CMD_GUI_SCENE:
      return COMMAND_PAYLOAD::element_list;
   case CMD_ENGINE_LOAD_PRESET:
      return COMMAND_PAYLOAD::text;
   default:
      return COMMAND_PAYLOAD::none;
   }
}

void COMMAND_POST_delete_Void_Pointer_From_Command (int code, void *payload)
{
   if (payload == nullptr)
   {
      return;
   }
   switch (COMMAND_get_Payload_Kind (code))
   {
   case COMMAND_PAYLOAD::shape:
      delete static_cast <TAVO_SHAPE_Store *> (payload);
      break;
   case COMMAND_PAYLOAD::generator:
      delete static_cast <SG *> (payload);
      break;
   case COMMAND_PAYLOAD::order:
      delete [] static_cast <int32_t *> (payload);
      break;
   case COMMAND_PAYLOAD::editor_feed:
      delete static_cast <SG_EDITOR_SGC_FOR_GUI_UPDATE *> (payload);
      break;
   case COMMAND_PAYLOAD::element_list:
   {
      // The elements own their curves; freeing only the list would lose them.
      auto *list = static_cast <std::vector <FFX_Element *> *> (payload);
      for (FFX_Element *element : *list)
      {
         delete element;
      }
      delete list;
      break;
   }
   case COMMAND_PAYLOAD::text:
      delete [] static_cast <char *> (payload);
      break;
   case COMMAND_PAYLOAD::none:
      break;
   }
}

COMMAND_POST::~COMMAND_POST ()
{
   COMMAND_POST_delete_Void_Pointer_From_Command (code, payload);
   delete extra;
   delete [] text;
}

char *COMMAND_new_Text (const char *text, size_t size)
{
   char *buffer = new char [size];
   fstb::txt::utf8::strncpy_0 (buffer, text, size);
   return buffer;
}

void COMMAND_POST_delete_list (std::vector <COMMAND_POST *> &list)
{
   for (COMMAND_POST *record : list)
   {
      delete record;
   }
   list.clear ();
}

void COMMAND_POST_move_list (std::vector <COMMAND_POST *> &list, std::vector <COMMAND_POST *> &out)
{
   for (COMMAND_POST *record : list)
   {
      if (COMMAND_is_Exchanged (record->code))
      {
         out.push_back (record);
      }
      else
      {
         delete record;
      }
   }
   list.clear ();
}
