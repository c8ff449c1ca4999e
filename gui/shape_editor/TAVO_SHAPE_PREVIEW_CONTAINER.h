#pragma once

#include "gui/platform/Editor_Platform.h"
#include "gui/widgets/TAVO_ARRAY_DRAG_SOURCE.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class SG;
class TAVO_SG_EDITOR_CLOSE;
class TAVO_SHAPE_PREVIEW_CONTAINER_RATE;
class TAVO_SHAPE_Store;
class fast_Bezier;

// The small picture of one shape, or of a morph set, drawn from a cache of
// one value per pixel column.
//
// Active (a browser thumbnail): it takes the mouse itself, animates a morph
// set while hovered, and shows a close button while Alt is held that
// deletes the set's files. Inactive (a morph slot in a row): the row takes
// the mouse; the slot highlights the generator's current shape, flashes,
// shows its close button when the row asks, and carries a rate field.
class TAVO_SHAPE_PREVIEW_CONTAINER : public juce::Component,
                                     public juce::Timer,
                                     public juce::DragAndDropTarget,
                                     public TAVO_ARRAY_DRAG_SOURCE
{
public:
   static constexpr int MAX_PIXELS = 1024;
   static constexpr int TIMER_MS = 10;

   // Posted to the parent (active) or the grandparent.
   static constexpr int CMD_RELEASED = 5185;
   static constexpr int CMD_FILES_DELETED = 5052;
   static constexpr int CMD_DELETE_SLOT = 5184;
   static constexpr int CMD_RATE_CHANGED = 5199;
   // Handled.
   static constexpr int CMD_CLOSE = 5000;
   static constexpr int CMD_SHOW_CLOSE = 5202;
   static constexpr int CMD_HIDE_CLOSE = 5203;

   // sg may be null and is not owned; neither is the table.
   TAVO_SHAPE_PREVIEW_CONTAINER (const Editor_Platform &platform, SG *sg, int ID_RK, int ID_LV, int ID_FX, int ID_SG,
                                 int index, fast_Bezier *bezier);
   ~TAVO_SHAPE_PREVIEW_CONTAINER () override;

   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   void mouseUp (const juce::MouseEvent &e) override;
   void mouseDoubleClick (const juce::MouseEvent &e) override;
   void paint (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   bool isInterestedInDragSource (const SourceDetails &) override { return false; }
   void itemDropped (const SourceDetails &) override {}
   void timerCallback () override;

   bool holds_Morph_Set () const override { return morphSet != nullptr; }
   int get_Drop_ID () const override { return dropId; }
   int get_Double_Click_ID () const override { return doubleClickId; }

   // Points at s (not null) and copies its identity; with redraw, shows a
   // copy of s's shape index when it has one.
   void update_SG_Current (SG *s, bool redraw);
   // Shows a copy of the shape (the caller keeps it) with its speed.
   void Update_Shape_from_engine (const TAVO_SHAPE_Store *source);
   // Adds the shape (ownership passes) to the thumbnail's morph set.
   void add_Container_LFO_SHAPE (TAVO_SHAPE_Store *source);
   // Samples the shape (a morph set at morphPos) into the columns; repaints.
   void Update_Shape_to_pixel ();

   // Lights the thumbnail up; it fades within half a second.
   void start_Flash ();

   // The files this thumbnail may delete: filePath names the first file of a
   // set ("_0.xml") directly in one of the three shapes folders.
   bool has_Deletable_Files () const;

   int32_t ID_RK;
   int32_t ID_LV;
   int32_t ID_FX;
   int32_t ID_SG;
   SG *sg;                        // not owned
   fast_Bezier *bezier;           // not owned
   // One value per column, -1 for a column without one.
   float pixels [MAX_PIXELS];
   int32_t pixelCount = 1;
   TAVO_SHAPE_Store *shape;       // owned
   SG *morphSet = nullptr;        // owned
   float morphPos = 0.f;
   bool morphAnimating = false;
   int32_t index;
   bool deleteRequested = false;
   bool active = false;
   bool hovered = false;
   juce::String filePath;
   juce::String fileName;
   int32_t selectId = -1;
   int32_t dropId = -1;
   int32_t doubleClickId = -1;
   uint32_t lastTimeMs = 0;
   float flash = 0.f;
   bool showPointCount = false;
   float speed = 1.f;
   bool showRateField = false;
   bool rateChanged = false;
   TAVO_SG_EDITOR_CLOSE *closeButton;                // owned
   TAVO_SHAPE_PREVIEW_CONTAINER_RATE *rateField;     // owned

private:
   void sample_pixels ();
   void set_column_count (int width);
   bool is_highlighted () const;
   void delete_files ();

   Editor_Platform platform;
   // The width the columns were counted for.
   int columnsWidth = -1;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SHAPE_PREVIEW_CONTAINER)
};
