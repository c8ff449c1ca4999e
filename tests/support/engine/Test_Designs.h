#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace velq_test
{

// The built-in design document, parsed.
std::unique_ptr <juce::XmlElement> built_in_design ();
// The design as an update file's text: Base64 of the binary XML wrapper.
juce::String design_text (const juce::XmlElement &design);
// The update folder's file "<product>_UPDATE_<suffix>.txt" with that text.
juce::File write_update (const juce::String &suffix, const juce::String &text);

// The first structure generator element (level "B" 0 or more) of the design
// whose attribute (such as "E", the name, or "F", the label) has that value;
// null when there is none.
juce::XmlElement *find_design_generator (juce::XmlElement &design, const char *attribute, const juce::String &value);

// The built-in design with one more slot of every other effect type that
// has an engine (40), each on and wet, after the noise slot, as an update
// file's text; slots, when given, receives the count of slots in the chain.
juce::String every_type_design (int *slots = nullptr);

// The built-in design whose "Dry/Wet" structure generator plays its shape
// as a free-running LFO (no sync to the host's bar), as an update file's
// text: the noise slot's mix swings with the generator's phase, so what the
// phase is shows in the audio.
juce::String free_running_design ();

// Update 150 holding a design while the object lives: the instances made
// meanwhile load it in place of the built-in one, later ones take the
// built-in design again.
class Update_File
{
public:
   explicit Update_File (const juce::String &text);
   ~Update_File ();
   Update_File (const Update_File &) = delete;
   Update_File &operator = (const Update_File &) = delete;

   bool written () const { return _file.existsAsFile (); }

private:
   juce::File _file;
};

} // namespace velq_test
