#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"
#include "gui/presets/PRESET_PACK.h"
#include "gui/presets/Preset_Browser_Menu.h"
#include "gui/presets/TAVO_SG_SELECTOR_ARROW.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The text field in which the name of a preset to save is typed. Return
// keeps the typed text and tells the parent instead of committing it.
class mylabel : public juce::Label
{
public:
   mylabel ();
   ~mylabel () override;

   // Opens the text editor without the modal state a label takes for it:
   // a host's VST wrapper that finds anything modal when it closes the
   // editor keeps the editor and its window alive past the close, and
   // deletes them later from the host's thread while the plug-in's
   // message thread still paints them. A press anywhere else in the
   // plug-in's windows discards the edit, as the modal state did.
   void begin_edit ();

   // The editor's text at the last Return.
   juce::String return_text;

   void resized () override;

protected:
   void textEditorReturnKeyPressed (juce::TextEditor &editor) override;
   void textEditorTextChanged (juce::TextEditor &editor) override;
   void editorShown (juce::TextEditor *editor) override;
   void editorAboutToBeHidden (juce::TextEditor *editor) override;

private:
   // The typed name centred in the whole field, in the label's font; a
   // field lower than that font gets it as high as the field, so that no
   // glyph is cut.
   void fit_editor ();

   struct Press_Elsewhere : public juce::MouseListener
   {
      explicit Press_Elsewhere (mylabel &l) : label (l) {}
      void mouseDown (const juce::MouseEvent &e) override;
      mylabel &label;
   };

   Press_Elsewhere press_elsewhere { *this };

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (mylabel)
};

// The editor's small choice widget. Mode 1 is an on/off switch with a
// text (the settings page); mode 3 is the preset browser's display, with
// previous and next arrows, a die and a name editor for saving. It reports
// every user action to its parent as a GUI command; its owner reads and
// writes its fields directly.
class TAVO_SG_SELECTOR : public juce::Component, public POST_COMMAND, public juce::Label::Listener, public juce::Timer
{
public:
   enum
   {
      MODE_SWITCH = 1,
      MODE_BROWSER = 3
   };
   static constexpr int TIMER_MS = 40;
   // In mode 3, indexes from here on name no preset item.
   static constexpr int FIRST_NON_PRESET = 10000;

   // Also sets the whole editor's default typeface and pop-up menu colours.
   TAVO_SG_SELECTOR (const Editor_Platform &platform, int command_id, int mode);
   ~TAVO_SG_SELECTOR () override;

   void mouseEnter (const juce::MouseEvent &) override;
   void mouseExit (const juce::MouseEvent &) override;
   void mouseDown (const juce::MouseEvent &) override;
   void mouseDrag (const juce::MouseEvent &) override {}
   void mouseUp (const juce::MouseEvent &) override {}
   void mouseDoubleClick (const juce::MouseEvent &) override {}
   void paint (juce::Graphics &g) override;
   void paintOverChildren (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   void labelTextChanged (juce::Label *label) override;
   void timerCallback () override;

   // Appends the item first + second.
   void add_selection (const juce::String &first, const juce::String &second);
   // Opens the name editor on the current preset's name, without its
   // folder and tag.
   void Set_Edit_Name_For_Save ();
   // The current item; in mode 3 a preset item without its tag (the blank
   // before the tag stays). Empty for an index outside the list.
   juce::String get_Current_Selected_char () const;
   // Takes a typed preset name: drops the characters a file name cannot
   // hold and the white space at both ends, closes the editor and posts
   // 5182, or, when nothing is left, tells the user and posts nothing.
   void User_entered_Text (const juce::String &text);

   // Whether the folder (0..9) admits the preset item; name becomes the
   // item without its tag and folder part. The bool is not read.
   static bool check_if_tagged (juce::String &name, int folder, bool);
   // The distance between folders and packs in selection codes and menu
   // ids: 1000, or the next power of ten when a list or pack reaches it, as
   // long as every pack's codes still fit a menu id (entries beyond the
   // stride are then left out of the menu).
   int code_stride () const;
   // Sorts the packs by name and builds the browser's menu.
   Preset_Browser_Menu build_preset_menu ();
   // What a choice in the menu does (ids as the menu gives them; 0 or less:
   // dismissed).
   void preset_menu_chosen (int id);
   // The item of the pack's i-th name: that pack's folder and that name,
   // case ignored; -1 when none.
   int find_pack_item (int pack, int i) const;

   int help_index = -1;
   juce::String entered_name;
   juce::String folder_title;
   bool choice_made = false;
   std::unique_ptr <mylabel> name_label;
   juce::StringArray selections;
   int current_selection = -1;
   int selection_code = -1;
   int command_id;
   int mode;
   bool mouse_over = false;
   bool modified = false;
   bool state_on = false;
   bool name_entered = false;
   // Whether the engine runs blocks; the editor keeps it current.
   bool audio_running = true;
   // Mode 3 only.
   std::unique_ptr <TAVO_SG_SELECTOR_ARROW> arrow_random;
   std::vector <std::unique_ptr <PRESET_PACK>> preset_packs;
   std::unique_ptr <TAVO_SG_SELECTOR_ARROW> arrow_previous;
   std::unique_ptr <TAVO_SG_SELECTOR_ARROW> arrow_next;

private:
   void paint_switch (juce::Graphics &g, int w, int h);
   void paint_browser (juce::Graphics &g, int w, int h);
   void step_preset (bool next);
   void post_choice ();

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_SELECTOR)
};
