#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class SG;
class TAVO_ARRAY;
class TAVO_SG_EDITOR_CLOSE;
class TAVO_SG_SELECTOR_ARROW;
class TAVO_SHAPE_PREVIEW_CONTAINER;
class TAVO_SHAPE_Store;
class fast_Bezier;

// The shape editor's browser page: the twelve factory shapes and the
// user's saved morph sets of the edited generator's mode as thumbnails,
// and the generator's own shapes as a reorderable column of morph slots.
// Drags and double-clicks become records to the engine; the browser never
// changes a shape itself.
class TAVO_SG_EDITOR_LOAD : public juce::Component,
                            public POST_COMMAND,
                            public juce::Timer,
                            public juce::DragAndDropContainer
{
public:
   static constexpr int TIMER_MS = 10;
   static constexpr int FACTORY_COUNT = 12;
   static constexpr int MORPH_SLOTS = 10;
   static constexpr int PER_ROW = 12;

   // Handled.
   static constexpr int CMD_CLOSE = 5000;
   static constexpr int CMD_PREVIOUS_PAGE = 5093;
   static constexpr int CMD_NEXT_PAGE = 5094;
   static constexpr int CMD_DELETE_SLOT = 5184;
   static constexpr int CMD_RELEASED = 5185;
   static constexpr int CMD_ORDER = 5190;
   static constexpr int CMD_SLOT_ENTERED = 5191;
   static constexpr int FACTORY_PRESS = 10000;
   static constexpr int FACTORY_DROP = 20000;
   static constexpr int FACTORY_DOUBLE_CLICK = 30000;
   static constexpr int SET_PRESS = 40000;
   static constexpr int SET_DROP = 50000;
   static constexpr int SET_DOUBLE_CLICK = 60000;
   // Posted to the panel once the closing paints have run.
   static constexpr int CMD_CLOSED = 5208;

   // sg may be null; neither it nor the table is owned.
   TAVO_SG_EDITOR_LOAD (const Editor_Platform &platform, SG *sg, fast_Bezier *bezier);
   // Frees the thumbnails, the row and the records still queued.
   ~TAVO_SG_EDITOR_LOAD () override;

   // Rebuilds the factory, file and set lists from the mode's shapes folder.
   void Load_All_Shapes ();
   void Delete_All_Shapes ();
   // A new morph column for s (not null), every thumbnail pointed at it.
   void update_SG_Current (SG *s);
   void resize_shapes (std::vector <TAVO_SHAPE_PREVIEW_CONTAINER *> &list, float top, bool paged);
   // The editor window's work on the morph column while the browser shows
   // it, as the tool panel's for its row: engine records 502 (flash slot
   // i), 503 (every slot deleted, the column left empty) and 504 (slot i
   // made when missing with the record's identity, then shown with a copy
   // of shape, which the caller keeps). Indices outside the slots do nothing.
   void flash_slot (int index);
   void clear_morph_row ();
   void morph_slot_from_engine (int index, int a, int b, int c, int d, const TAVO_SHAPE_Store *shape);
   // The function behind the sampled factory shapes (2, 3, 6 .. 9); 0.5
   // for the others.
   static float get_Factory_Shapes_Y (float x, int i);

   void paint (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   void timerCallback () override;

   int32_t ID_RK = -1;
   int32_t ID_LV = -1;
   int32_t ID_FX = -1;
   int32_t ID_SG = -1;
   SG *sg;                     // not owned
   fast_Bezier *bezier;        // not owned
   int32_t closingCount = -1;
   float factoryTop = 0.2f;
   float setsTop = 0.4f;
   int32_t factoryCount = 0;
   int32_t fileCount = 0;
   int32_t setCount = 0;
   int32_t page = 0;
   int32_t lastPage = 0;
   int32_t perPage = 1;
   int32_t sgMode = 0;
   float rowLeft = 0.85f;
   bool dragging = false;
   float hint = 0.f;
   float pulsePhase = 0.f;
   float pulse = 0.f;
   uint32_t lastTimeMs = 0;
   bool shiftDown = false;
   // The lists own their thumbnails.
   std::vector <TAVO_SHAPE_PREVIEW_CONTAINER *> factoryThumbnails;
   std::vector <TAVO_SHAPE_PREVIEW_CONTAINER *> fileThumbnails;
   std::vector <TAVO_SHAPE_PREVIEW_CONTAINER *> setThumbnails;
   TAVO_SHAPE_PREVIEW_CONTAINER *morphSlots [MORPH_SLOTS] = {};   // owned
   TAVO_SG_SELECTOR_ARROW *previousPage;     // owned
   TAVO_SG_SELECTOR_ARROW *nextPage;         // owned
   TAVO_SG_EDITOR_CLOSE *closeButton;        // owned
   TAVO_ARRAY *morphRow = nullptr;           // owned

private:
   TAVO_SHAPE_PREVIEW_CONTAINER *new_thumbnail (int index, int first_id);
   void load_factory_shapes ();
   void load_files (const juce::String &folder);
   void sort_files ();
   void build_sets ();
   void update_tops ();
   void delete_row ();
   void take_identity (const SG &s);
   void start_drag (TAVO_SHAPE_PREVIEW_CONTAINER *thumbnail);
   void post (int code, int i1, void *payload);
   int item_count () const;

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_LOAD)
};
