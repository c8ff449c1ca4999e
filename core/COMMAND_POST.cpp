/*
 * Decides who owns the memory of a message record: where its payload, text and state record live,
 * and how they are freed, copied or handed over. The code gives the payload its type, so it must
 * be right before a payload is freed and stay the same while one is held. Each of the three
 * pointers aims either at memory made with new or at the room of a pooled record, and the free and
 * take methods tell the two apart by address.
 */
#include "core/COMMAND_POST.h"

#include "core/COMMAND_POST_Pool.h"
#include "core/COMMAND_POST_Work.h"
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
   // A code not listed gives none, and its payload is then left unfreed, so a new code that
   // carries one needs a case above.
   default:
      return COMMAND_PAYLOAD::none;
   }
}

void COMMAND_POST_delete_Void_Pointer_From_Command (int code, void *payload)
{
   // The element list below is read before it is deleted, so null has to be turned away here.
   if (payload == nullptr)
   {
      return;
   }
   // A void pointer cannot be deleted as it stands: each kind is cast back to the type it was made
   // with, and the arrays need delete [].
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
   free_payload ();
   free_extra ();
   free_text ();
   delete work;
}

void COMMAND_POST_release (COMMAND_POST *record)
{
   if (record == nullptr)
      return;
   // Once given back, a pooled record may be taken by another thread at once, so the caller must
   // not touch it again.
   if (record->storage != nullptr)
      record->storage->pool->give_back (record);
   else
      delete record;
}

bool COMMAND_POST::payload_in_room () const
{
   // A lent shape room alone proves nothing: the record can keep one while its payload is null or
   // lies elsewhere, so the addresses decide.
   return storage != nullptr
       && ((storage->shape != nullptr && payload == &storage->shape->buffer->shape) || payload == &storage->editor_feed);
}

void COMMAND_POST::free_payload ()
{
   // Room memory is only let go of: a shape room stays lent to the record, ready for its next
   // shape.
   if (! payload_in_room ())
      COMMAND_POST_delete_Void_Pointer_From_Command (code, payload);
   payload = nullptr;
}

void COMMAND_POST::free_text ()
{
   if (storage == nullptr || text != storage->text)
      delete [] text;
   text = nullptr;
}

void COMMAND_POST::free_extra ()
{
   if (storage == nullptr || extra != &storage->extra)
      delete extra;
   extra = nullptr;
}

char *COMMAND_POST::take_text ()
{
   char *t = text;
   // Text in the room would be overwritten when the record is used again, so the caller gets a
   // copy made with new; text made with new changes hands as it is.
   if (storage != nullptr && t == storage->text)
      t = COMMAND_new_Text (t, TEXT_SIZE);
   text = nullptr;
   return t;
}

void *COMMAND_POST::take_payload ()
{
   void *p = payload;
   if (payload_in_room ())
   {
      if (p != &storage->editor_feed)
         p = new TAVO_SHAPE_Store (static_cast <const TAVO_SHAPE_Store *> (p));
      else
         p = new SG_EDITOR_SGC_FOR_GUI_UPDATE (storage->editor_feed);
   }
   payload = nullptr;
   return p;
}

FFX_SG_STATE *COMMAND_POST::take_extra ()
{
   FFX_SG_STATE *e = extra;
   if (storage != nullptr && e == &storage->extra)
      e = new FFX_SG_STATE (storage->extra);
   extra = nullptr;
   return e;
}

void COMMAND_POST::set_text_copy (const char *source)
{
   free_text ();
   if (source == nullptr)
      return;
   if (storage != nullptr)
   {
      fstb::txt::utf8::strncpy_0 (storage->text, source, TEXT_SIZE);
      text = storage->text;
   }
   else
      text = COMMAND_new_Text (source, TEXT_SIZE);
}

bool COMMAND_POST::set_shape_copy (const TAVO_SHAPE_Store *source)
{
   if (source == nullptr)
   {
      free_payload ();
      return false;
   }
   if (storage == nullptr)
   {
      free_payload ();
      payload = new TAVO_SHAPE_Store (source);
      return true;
   }
   // An engine record never allocates: a room too short for the shape goes
   // back for one that holds it, and without one the record goes without
   // this shape, as a dropped record would.
   const size_t n = source->segments.size ();
   // For example, a room of 256 segments is handed back for a shape of 300. The payload goes
   // first: once storage->shape is null, payload_in_room would no longer know the address, and the
   // room's own shape would be deleted.
   if (storage->shape != nullptr && storage->shape->buffer->capacity () < n)
   {
      free_payload ();
      storage->pool->give_back_shape (storage->shape);
      storage->shape = nullptr;
   }
   if (storage->shape == nullptr)
      storage->shape = storage->pool->take_shape (n);
   if (storage->shape == nullptr)
   {
      free_payload ();
      return false;
   }
   TAVO_SHAPE_Store &room = storage->shape->buffer->shape;
   // A payload already in this room is overwritten in place; any other is freed before the pointer
   // moves.
   if (payload != &room)
      free_payload ();
   storage->shape->buffer->copy_from (*source);
   payload = &room;
   return true;
}

void COMMAND_POST::set_editor_feed_copy (const SG_EDITOR_SGC_FOR_GUI_UPDATE &source)
{
   // A feed made with new is overwritten where it stands, so the record keeps its pointer.
   if (payload != nullptr && payload != &source && ! payload_in_room ())
   {
      *static_cast <SG_EDITOR_SGC_FOR_GUI_UPDATE *> (payload) = source;
      return;
   }
   if (storage == nullptr)
   {
      payload = new SG_EDITOR_SGC_FOR_GUI_UPDATE (source);
      return;
   }
   storage->editor_feed = source;
   payload = &storage->editor_feed;
}

FFX_SG_STATE &COMMAND_POST::state_extra ()
{
   if (extra == nullptr)
      extra = (storage != nullptr) ? &storage->extra : new FFX_SG_STATE;
   return *extra;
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
      COMMAND_POST_release (record);
   }
   list.clear ();
}

void COMMAND_POST_move_list (std::vector <COMMAND_POST *> &list, std::vector <COMMAND_POST *> &out)
{
   for (COMMAND_POST *record : list)
   {
      // Only the two ends of the range are checked: the default code 0 is released here, while an
      // unused 700 would pass.
      if (COMMAND_is_Exchanged (record->code))
      {
         out.push_back (record);
      }
      else
      {
         COMMAND_POST_release (record);
      }
   }
   list.clear ();
}
