/*
 * Starts the engine through Processor_Stand_In inside a temporary user folder and checks what that
 * leaves behind: the design taken, the files and folders made, the latency told to the host, and
 * parameters that outlast the processor. The start-up tests put their update, preset folder or
 * preference in place first and construct the processor afterwards, because construction is when
 * the engine looks for them. The update tests recognise the design taken by its preset header,
 * which the helpers below write into the design and read back from the engine. A LogCatcher is
 * likewise set up before the processor, so that it hears a refusal made during construction.
 */
#include "support/engine/Processor_Stand_In.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/VELQ_PREFERENCES.h"
#include "core/VELQ_Preset_File.h"
#include "core/files/BinaryXml.h"
#include "core/files/VELQ_PATHS.h"
#include "modulation/SG.h"
#include "support/ChildProcess.h"
#include "support/FolderSnapshot.h"
#include "support/HeapBytes.h"
#include "support/LogCatcher.h"
#include "support/TempUserFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using velq_test::Processor_Stand_In;
using velq_test::TempUserFolder;

namespace
{

// A matching file name begins with exactly this text, letter case included: the table below
// expects no file for the same words in other case, and passes over a name with an "x" in front.
const juce::String PREFIX = "VELQ Variz Vostane_UPDATE_";
// Two instances of the built-in design hold some 10 MB at 192 kHz.
constexpr size_t MAX_HELD = 64 * 1024 * 1024;

// Asking for the path also makes the folder, which the test of an existing presets folder relies
// on when it calls this and drops the result.
juce::File presets_folder ()
{
   juce::String path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (path);
   return juce::File (path);
}

// The built-in design under another preset header name, so that a test
// can tell which design the plug-in took.
juce::String design_named (const juce::String &name)
{
   const auto design = velq_test::built_in_design ();
   // "H" of PGUI is the name that preset_header_of reads back from the running engine. Nothing is
   // checked for null here, so the built-in design must keep PGUI under the root's first child.
   design->getFirstChildElement ()->getChildByName ("PGUI")->setAttribute ("H", name);
   return velq_test::design_text (*design);
}

// The built-in design renamed, with one generator's label ("F") holding an
// overlong NUL: the bytes are put into the binary form itself, which the
// framework's own writer would never make.
juce::String label_design ()
{
   const auto design = velq_test::built_in_design ();
   design->getFirstChildElement ()->getChildByName ("PGUI")->setAttribute ("H", "UPDATED");
   juce::XmlElement *generator = velq_test::find_design_generator (*design, "E", "META 1:Variz Vostane");
   if (generator == nullptr)
      return {};
   // A marker of plain characters, so that the writer stores it unchanged and it can be found
   // again in the binary form.
   generator->setAttribute ("F", "QQ@@QQ");
   juce::MemoryBlock bytes;
   _copyXmlToBinary (*design, bytes);
   auto *b = static_cast <char *> (bytes.getData ());
   // Written as i + 6 <= size, because size - 6 would wrap round for a block shorter than the
   // marker. With a match at i, the two "@" lie at i + 2 and i + 3; two bytes replace two bytes,
   // so the lengths in the binary form still hold.
   for (size_t i = 0; i + 6 <= bytes.getSize (); ++i)
      if (std::memcmp (b + i, "QQ@@QQ", 6) == 0)
      {
         b [i + 2] = char (0xC0);
         b [i + 3] = char (0x80);
      }
   return juce::Base64::toBase64 (bytes.getData (), bytes.getSize ());
}

juce::String preset_header_of (const Processor_Stand_In &p)
{
   return juce::String::fromUTF8 (p.root_node->TEMP_DEV_NAME_FOR_PRESET);
}

} // namespace

// Calls the search directly on a folder, with no engine started. The range includes both ends: 101
// and 199 are taken, 100 and 200 are not.
TEST (TAVO_Engine_Lifecycle, UpdateFileWithTheGreatestNumberFrom101To199)
{
   struct Case
   {
      std::vector <std::string> names;
      std::string chosen;   // empty: none, the built-in design
   };
   const std::string p = PREFIX.toStdString ();
   // Two kinds of excess differ: 250 beside 150 and 120 yields no file, while 1050 beside 120 is
   // passed over and 120 is taken. 4294967446 is 2^32 + 150, so cut to 32 bits it would read 150
   // and wrongly beat 120. Text after the number is accepted, as in "150b.txt", unless it says
   // readme in some letter case.
   const std::vector <Case> cases =
   {
      { { p + "150.txt", p + "120.txt" }, p + "150.txt" },
      // The greatest number decides, also when a smaller one would count.
      { { p + "150.txt", p + "120.txt", p + "250.txt" }, "" },
      { { p + "199.txt" }, p + "199.txt" },
      { { p + "101.txt" }, p + "101.txt" },
      { { p + "100.txt" }, "" },
      { { p + "200.txt" }, "" },
      { { p + "150 ReadMe.txt", p + "120.txt" }, p + "120.txt" },
      { { p + "150_readme.txt" }, "" },
      { { "velq variz vostane_UPDATE_150.txt", "VELQ Variz Vostane_update_160.txt" }, "" },
      { { p + "150.xml" }, "" },
      { { p + "new.txt" }, "" },
      { { p + "150b.txt", "x" + p + "170.txt" }, p + "150b.txt" },
      // Read as atoi reads, without wrapping.
      { { p + "0105.txt" }, p + "0105.txt" },
      { { p + " 105.txt" }, p + " 105.txt" },
      { { p + "+105.txt" }, p + "+105.txt" },
      { { p + "0000000105.txt", p + "104.txt" }, p + "0000000105.txt" },
      { { p + "-105.txt" }, "" },
      { { p + "1050.txt", p + "120.txt" }, p + "120.txt" },
      { { p + "4294967446.txt", p + "120.txt" }, p + "120.txt" },
      { { p + "99999999999999999999.txt", p + "120.txt" }, p + "120.txt" },
      // Names that are no text are never read, whatever their number.
      { { p + "190\xFF.txt", p + "120.txt" }, p + "120.txt" },
      { { p + "190\xC0\x80.txt", p + "120.txt" }, p + "120.txt" },
      { { p + "190\xE0 la carte.txt", p + "120.txt" }, p + "120.txt" },
   };
   for (const Case &c : cases)
   {
      // A new folder for each case, so that files of an earlier row can't win a later one.
      TempUserFolder user;
      const juce::File folder = juce::File (user.path ()).getChildFile ("Updates");
      ASSERT_TRUE (folder.createDirectory ());
      // Made without framework strings: some names are no text.
      for (const std::string &name : c.names)
      {
         const std::string path = folder.getFullPathName ().toStdString () + "/" + name;
         std::FILE *f = std::fopen (path.c_str (), "wb");
         ASSERT_NE (f, nullptr);
         // The content is no design, yet such files are expected to be chosen: the search goes by
         // name, and judging the content comes later, at the start of an engine.
         std::fputs ("x", f);
         std::fclose (f);
      }
      const juce::File chosen = TAVO_Engine_Lifecycle::Engine_Find_Update_File (folder);
      // A default juce::File has an empty path, so comparing with "" checks that no file was
      // chosen.
      EXPECT_EQ (chosen.getFullPathName ().toStdString (), c.chosen.empty () ? "" : folder.getFullPathName ().toStdString () + "/" + c.chosen)
         << c.names.front ();
   }
}

TEST (TAVO_Engine_Lifecycle, AnUpdateThatIsNoDesignLeavesTheBuiltInOne)
{
   // Still a design in its outer form, but without the element that holds the preset header; the
   // true passed on removal deletes the element as well.
   auto without_pgui = velq_test::built_in_design ();
   juce::XmlElement *body = without_pgui->getFirstChildElement ();
   body->removeChildElement (body->getChildByName ("PGUI"), true);
   const juce::XmlElement preset ("PRESET");
   // Cut to 32 bits the count would read 2147483647: the start would loop.
   auto negative = velq_test::built_in_design ();
   // Renamed so that the header would give it away if the engine took this design after all.
   negative->getFirstChildElement ()->getChildByName ("PGUI")->setAttribute ("H", "UPDATED");
   juce::XmlElement *chain = negative->getFirstChildElement ()->getChildByName ("FXC")->getFirstChildElement ();
   ASSERT_NE (chain, nullptr);
   // The slot count is stored under one of two attribute names; the one the design already uses is
   // overwritten, so that no second, conflicting count appears.
   chain->setAttribute (chain->hasAttribute ("A") ? "A" : "FXCHAIN_size", "-2147483649");

   struct Case
   {
      // "what" labels a failure, "text" is the content of the update file, with empty meaning that
      // no file is written, and "header" is the preset header expected after the start.
      const char *what;
      juce::String text;
      const char *header;
   };
   const std::vector <Case> cases =
   {
      { "a design ending in a line break", design_named ("UPDATED") + "\r\n", "UPDATED" },
      { "no update", {}, "VELQ Variz Vostane" },
      { "no Base64", "not a design!", "VELQ Variz Vostane" },
      { "another document", velq_test::design_text (preset), "VELQ Variz Vostane" },
      { "a design the loader refuses", velq_test::design_text (*without_pgui), "VELQ Variz Vostane" },
      { "a negative slot count", velq_test::design_text (*negative), "VELQ Variz Vostane" },
      { "a label that is no text", label_design (), "VELQ Variz Vostane" },
   };
   for (const Case &c : cases)
   {
      TempUserFolder user;
      juce::File update;
      // With no text, "update" stays a default File, which the test for a refusal below takes as
      // "there was nothing to refuse".
      if (c.text.isNotEmpty ())
         update = velq_test::write_update ("150", c.text);
      velq_test::LogCatcher log;
      const Processor_Stand_In p;
      EXPECT_EQ (preset_header_of (p), c.header) << c.what;
      // The same counts hold for every row, since the one design that is accepted differs from the
      // built-in one by its name alone.
      EXPECT_EQ (p.parameters.size (), 21u) << c.what;
      EXPECT_EQ (p.root_node->FX_CHAIN.size (), 1u) << c.what;
      // A refused update is named, once.
      const bool refused = update != juce::File () && preset_header_of (p) != "UPDATED";
      // Worked through: the first row wrote a file and shows "UPDATED", so no line; "no update"
      // wrote no file, so no line; the other rows wrote a file and kept the built-in header, so
      // one line. It is an ASSERT because lines [0] is read next.
      ASSERT_EQ (log.lines.size (), refused ? 1u : 0u) << c.what;
      if (refused)
      {
         EXPECT_TRUE (log.lines [0].startsWith ("Update " + update.getFileName () + " ignored:")) << log.lines [0];
      }
   }

   // A design followed by bytes that are no text.
   TempUserFolder user;
   const juce::File update = velq_test::write_update ("150", design_named ("UPDATED"));
   // The line break in the first row above is accepted after a design, but one byte 0xFF in the
   // same place makes the engine refuse the whole file.
   ASSERT_TRUE (update.appendData ("\xFF", 1));
   const Processor_Stand_In p;
   EXPECT_EQ (preset_header_of (p), "VELQ Variz Vostane");
}

TEST (TAVO_Engine_Lifecycle, AnUpdateThatWouldTakeAllMemoryLeavesTheBuiltInOne)
{
   TempUserFolder user;
   // The built-in design with only its slot count raised to the largest
   // allowed: every added slot, having no element, is a Delay.
   auto design = velq_test::built_in_design ();
   juce::XmlElement *chain = design->getFirstChildElement ()->getChildByName ("FXC")->getFirstChildElement ();
   ASSERT_NE (chain, nullptr);
   // The largest count that the slot limit itself lets through, so the refusal has to come from
   // the estimate of memory and not from the limit.
   chain->setAttribute (chain->hasAttribute ("A") ? "A" : "FXCHAIN_size", Engine_FX_Chain::MAX_DESIGN_SLOTS);
   const juce::File update = velq_test::write_update ("150", velq_test::design_text (*design));
   // Taken before an engine runs, to be compared at the end: refusing an update must not delete,
   // rename or rewrite it.
   const auto updates = velq_test::snapshot_folder (update.getParentDirectory ().getFullPathName ().toStdString ());

   // Two instances at 192 kHz, as a host starts them, each refusing the
   // design before building it; the log names the file once.
   const auto start_two = [] (size_t &slots, size_t &held) {
      // Both processors are locals of this lambda, so "held" must be worked out before it returns,
      // while they still live; their destructors would give the memory back.
      const size_t before = velq_test::heap_bytes_in_use ();
      Processor_Stand_In first;
      first.TAVO_prepareToPlay (192000.0);
      Processor_Stand_In second;
      second.TAVO_prepareToPlay (192000.0);
      held = velq_test::heap_bytes_in_use () - before;
      // The built-in design has one slot, so two instances that both fell back to it give 2.
      slots = first.root_node->FX_CHAIN.size () + second.root_node->FX_CHAIN.size ();
   };
   // Held in a child first: building the design would take gigabytes.
   const velq_test::Child_Result bounded = velq_test::run_in_child ([&] {
      velq_test::LogCatcher log;
      size_t slots = 0;
      size_t held = 0;
      start_two (slots, held);
      ::_exit (slots == 2 && held < MAX_HELD && log.lines.size () == 1 ? 0 : 1);
   }, 60, 1024);
   // Stops the test here if the child failed, so that the run below doesn't take that memory in
   // the test process itself.
   ASSERT_EQ (bounded, velq_test::Child_Result::returned);

   // The child's log lines and counts stay in the child, so the same start is repeated here, where
   // the wording can be checked too.
   velq_test::LogCatcher log;
   size_t slots = 0;
   size_t held = 0;
   start_two (slots, held);
   EXPECT_EQ (slots, 2u);
   EXPECT_LT (held, MAX_HELD);
   ASSERT_EQ (log.lines.size (), 1u);
   EXPECT_TRUE (log.lines [0].startsWith ("Update " + update.getFileName () + " ignored: its design would need about "))
      << log.lines [0];
   EXPECT_TRUE (log.lines [0].endsWith ("MB allowed; the built-in design is used")) << log.lines [0];
   // The file stays for the user to see, as it was.
   EXPECT_EQ (velq_test::snapshot_folder (update.getParentDirectory ().getFullPathName ().toStdString ()), updates);
}

TEST (TAVO_Engine_Lifecycle, FirstStartSeedsTheInitialPresetAndLoadsIt)
{
   TempUserFolder user;
   // META 1 starts at 0 here; the initial preset sets it to 1.
   auto design = velq_test::built_in_design ();
   juce::XmlElement *meta = velq_test::find_design_generator (*design, "E", "META 1:Variz Vostane");
   ASSERT_NE (meta, nullptr);
   // With 0 in the design, a value of 1 after the start can come from the preset alone, which
   // proves that it was loaded and not just written.
   meta->setAttribute ("PW0", 0);
   velq_test::write_update ("150", velq_test::design_text (*design));

   const Processor_Stand_In p;
   const juce::File init = presets_folder ().getChildFile ("INIT.txt");
   ASSERT_TRUE (init.existsAsFile ());
   const juce::String text = init.loadFileAsString ();
   EXPECT_TRUE (text.startsWith ("VELQ Variz Vostane_PRESET:"));
   EXPECT_TRUE (text.endsWith (":ENDINIT"));

   // One entry, "INIT.xml".
   juce::MemoryOutputStream zip;
   // The file reads "VELQ Variz Vostane_PRESET:", then the Base64 text, then ":ENDINIT". Base64
   // has no colon, so cutting after the first ":" and before the last ":END" leaves exactly the
   // encoded archive.
   ASSERT_TRUE (juce::Base64::convertFromBase64 (zip, text.fromFirstOccurrenceOf (":", false, false)
                                                        .upToLastOccurrenceOf (":END", false, false)));
   // The false means that the stream reads the memory of "zip" without copying it, and the archive
   // in turn reads from the stream, so the three must stay declared in this order.
   juce::MemoryInputStream zip_in (zip.getData (), zip.getDataSize (), false);
   juce::ZipFile archive (zip_in);
   ASSERT_EQ (archive.getNumEntries (), 1);
   EXPECT_EQ (archive.getEntry (0)->filename, "INIT.xml");

   std::unique_ptr <juce::XmlElement> document;
   ASSERT_EQ (_read_VELQ_Preset_File (init.getFullPathName (), "VELQ Variz Vostane_PRESET", document), 0);
   ASSERT_NE (document, nullptr);
   EXPECT_EQ (document->getTagName (), "PRESET");
   const juce::XmlElement *data = document->getChildByName ("Preset_Data");
   ASSERT_NE (data, nullptr);
   EXPECT_EQ (data->getStringAttribute ("SHO"), "1");
   // Together with the loop, which finds PR1 to PR29 by name, this count shows that there are no
   // other children.
   EXPECT_EQ (data->getNumChildElements (), 29);
   for (int k = 1; k <= 29; ++k)
   {
      const juce::XmlElement *slot = data->getChildByName ("PR" + juce::String (k));
      ASSERT_NE (slot, nullptr) << k;
      EXPECT_EQ (slot->getStringAttribute ("HS"), "0") << k;
      // Holds for slot 22 and slots 24 to 29, seven in all. The other slots are expected to read
      // as "", which is what getStringAttribute gives for a missing attribute.
      const bool meta_one = (k == 22 || k >= 24);
      EXPECT_EQ (slot->getStringAttribute ("PW0"), meta_one ? "100000" : "") << k;
   }

   const SG *loaded = nullptr;
   for (const SG *g : p.root_node->SG_CHAIN)
   {
      if (juce::String (g->data->SG_NAME) == "META 1:Variz Vostane")
         loaded = g;
   }
   ASSERT_NE (loaded, nullptr);
   EXPECT_EQ (loaded->data->METAFLOAT [0], 1.f);
   EXPECT_FALSE (p.root_node->editor_restore);
}

TEST (TAVO_Engine_Lifecycle, AnExistingPresetsFolderGetsNothing)
{
   TempUserFolder user;
   // Called for its effect: the folder now exists but is empty, and that is what tells the engine
   // that this isn't a first start.
   presets_folder ();
   const Processor_Stand_In p;
   EXPECT_FALSE (presets_folder ().getChildFile ("INIT.txt").exists ());
   // Nothing to load is no failure to report.
   for (const COMMAND_POST *r : p.root_node->POST_list)
      EXPECT_FALSE (r->code >= CMD_GUI_PRESET_HEADER && r->code <= CMD_GUI_PRESET_TOO_SHORT) << r->code;
}

TEST (TAVO_Engine_Lifecycle, StartCreatesTheUserFolders)
{
   TempUserFolder user;
   const Processor_Stand_In p;
   // The shapes lie directly under the maker's folder, beside the plug-in's own folder, while
   // presets and updates lie inside it.
   const juce::File maker = juce::File (user.path ()).getChildFile ("Application Support/VELQ");
   EXPECT_TRUE (maker.getChildFile ("Shapes/LFO").isDirectory ());
   EXPECT_TRUE (maker.getChildFile ("VELQ Variz Vostane/Presets").isDirectory ());
   EXPECT_TRUE (maker.getChildFile ("VELQ Variz Vostane/Updates").isDirectory ());
}

TEST (TAVO_Engine_Lifecycle, LatencyFromThePreferenceToldOnlyWhenItChanges)
{
   struct Case
   {
      double host_rate;
      bool look_ahead;
      double rate;
      int latency;
   };
   // The latencies fit 19 ms cut to whole samples: 0.019 * 44100 = 837.9 gives 837, 0.019 * 48000
   // gives 912 and 0.019 * 96000 gives 1824. Host rates of 0 and 22050 are both raised to 44100,
   // so they share its latency.
   const std::vector <Case> cases =
   {
      { 22050.0, true, 44100.0, 837 },
      { 0.0, true, 44100.0, 837 },
      { 44100.0, true, 44100.0, 837 },
      { 48000.0, true, 48000.0, 912 },
      { 96000.0, true, 96000.0, 1824 },
      { 48000.0, false, 48000.0, 0 },
   };
   for (const Case &c : cases)
   {
      TempUserFolder user;
      ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_Latency, c.look_ahead));
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (c.host_rate);
      // The second call with the same rate must add no report, so the list expected below has one
      // entry. With the look-ahead off it is empty, as the latency of 0 is no change from the
      // start.
      p.TAVO_prepareToPlay (c.host_rate);
      EXPECT_EQ (p.sample_rate, c.rate) << c.host_rate;
      EXPECT_EQ (p.root_node->sample_rate, c.rate) << c.host_rate;
      EXPECT_EQ (p.latency, c.latency) << c.host_rate;
      const std::vector <int> told = (c.latency == 0) ? std::vector <int> {} : std::vector <int> { c.latency };
      EXPECT_EQ (p.latency_reports, told) << c.host_rate;
      EXPECT_TRUE (p.resync_pending.load ());
   }
}

// "Latency.txt" written by hand, as a user of the file mode sets the look-
// ahead: the host is told 837 samples at 44.1 kHz when the file says ON,
// blanks and line ends aside, and no latency for anything else.
TEST (TAVO_Engine_Lifecycle, ALatencyFileWrittenByHandSetsTheLatencyAsItsWordSays)
{
   struct Case
   {
      std::string content;
      int latency;
   };
   // The word counts in capitals only, so "on" gives 0. The last row holds an O and an N with
   // other bytes between them, and its length of 6 is given because the text starts with a NUL,
   // which would otherwise end it at once.
   const std::vector <Case> cases =
   {
      { "ON", 837 }, { "ON\n", 837 }, { "ON\r\n", 837 }, { " ON \n", 837 },
      { "OFF", 0 }, { "OFF\n", 0 }, { "OFF\r\n", 0 },
      { "on", 0 }, { "", 0 }, { std::string ("\0\x01O\xFFN\x80", 6), 0 },
   };
   for (const Case &c : cases)
   {
      // PrintToString makes line ends and unprintable bytes readable in the message of a failure.
      SCOPED_TRACE (::testing::PrintToString (c.content));
      TempUserFolder user;
      juce::String folder;
      // Also provides the Preferences folder, without which the fopen below would fail.
      _get_path_VELQ_CURRENT_PLUGIN_Preferences (folder);
      const juce::File file = juce::File (folder).getChildFile ("Latency.txt");
      // Not through the framework, which deletes a file given no bytes.
      std::FILE *f = std::fopen (file.getFullPathName ().toRawUTF8 (), "wb");
      ASSERT_NE (f, nullptr);
      ASSERT_EQ (std::fwrite (c.content.data (), 1, c.content.size (), f), c.content.size ());
      // Buffered bytes may reach the file only on closing, so this is checked and the size is read
      // afterwards.
      ASSERT_EQ (std::fclose (f), 0);
      ASSERT_EQ (file.getSize (), juce::int64 (c.content.size ()));
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (44100.0);
      EXPECT_EQ (p.latency, c.latency);
      const std::vector <int> told = (c.latency == 0) ? std::vector <int> {} : std::vector <int> { c.latency };
      EXPECT_EQ (p.latency_reports, told);
   }
}

TEST (TAVO_Engine_Lifecycle, SwitchingTheLookAheadOffTellsTheHost)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_Latency, false));
   p.TAVO_prepareToPlay (48000.0);
   // The first report of 912 shows that the look-ahead is on when no preference was written. The 0
   // shows that prepareToPlay reads the preference again, and that going back to no latency is
   // reported like any other change.
   EXPECT_EQ (p.latency_reports, (std::vector <int> { 912, 0 }));
}

// The framework deletes its parameter objects after the processor's own
// members: a value written to one in between must not reach freed memory
// (the sanitizer build reports it).
TEST (TAVO_Engine_Lifecycle, AParameterOutlivingItsProcessorStillTakesValues)
{
   TempUserFolder user;
   // Declared outside the inner block, so that the parameters outlive the processor.
   std::vector <std::unique_ptr <juce::AudioProcessorParameter>> kept;
   {
      Processor_Stand_In p;
      ASSERT_FALSE (p.parameters.empty ());
      // Takes the parameters out of the processor, whose destructor then finds an empty list and
      // deletes none of them.
      kept.swap (p.parameters);
   }
   // The processor is gone by now, so setValue may touch nothing that belonged to it.
   for (auto &parameter : kept)
      parameter->setValue (0.25f);
}
