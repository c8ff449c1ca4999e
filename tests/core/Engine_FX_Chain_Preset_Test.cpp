/*
 * Checks that presets and host state survive saving and loading, and that a preset which cannot be
 * read leaves the tree as it was. Small trees are built from master generators, saved, changed and
 * loaded again, so that the loaded values stand out from the ones they replace. A preset is text:
 * a header, a colon, a zip archive in Base64, then ":END" and a name. Failures come back as codes
 * in the root's POST_list, which the tests read and empty after loading. Later tests run the same
 * documents through a preset file and through the host state, since both must give the same
 * result.
 */
#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/TAVO_Engine_State.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_Preset_File.h"
#include "core/files/BinaryXml.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/FolderSnapshot.h"
#include "support/TempUserFolder.h"
#include "support/ZipBuilders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using velq_test::add_generator;
using velq_test::load_built_in;
using velq_test::make_root;
using velq_test::preset_document;
using velq_test::Root_Ptr;
using velq_test::central_record;
using velq_test::Entry;
using velq_test::make_zip;
using velq_test::put32;

namespace
{

// The part before the first colon. It is the node name set in named_root plus "_PRESET", so the
// two have to change together.
const juce::String HEADER = "VELQ Variz Vostane_PRESET";

// A structure generator connected to the master, with its preset slot, host
// order and lock value.
SG *add_master (Engine_FX_Chain &root, int lv, int mode, int preset_slot, int host_order, int lock)
{
   // The generator index is fixed at 0, so callers must pass a different level for each generator
   // or two of them would share one identity. A slot or host order of -1 means none.
   SG *g = add_generator (root, lv, 0, mode);
   SG_DATA &d = *g->data;
   d.SG_IS_CONNECTED_TO_MASTER = true;
   d.SG_VPG [TAVO_VPG_PRESET] = preset_slot;
   d.SG_VPG [TAVO_VPG_VST] = host_order;
   d.SG_VPG [TAVO_VPG_LOCK] = lock;
   return g;
}

Root_Ptr named_root ()
{
   Root_Ptr root = make_root ();
   // The loader expects this name in the header when its caller passes none.
   std::strcpy (root->TEMP_DEV_NAME_FOR_PRESET, "VELQ Variz Vostane");
   return root;
}

// Returns the posted codes in order and empties the list, so the next call sees only what came
// later. On the way it checks that each post is pending, has no sender and carries no arguments,
// payload or text.
std::vector <int> posted_codes (Engine_FX_Chain &root)
{
   std::vector <int> codes;
   for (const COMMAND_POST *r : root.POST_list)
   {
      codes.push_back (r->code);
      EXPECT_FALSE (r->sender);
      EXPECT_TRUE (r->pending);
      EXPECT_EQ (r->a, -1);
      EXPECT_EQ (r->b, -1);
      EXPECT_EQ (r->c, -1);
      EXPECT_EQ (r->d, -1);
      EXPECT_EQ (r->payload, nullptr);
      EXPECT_EQ (r->text, nullptr);
   }
   COMMAND_POST_delete_list (root.POST_list);
   return codes;
}

// Shape i: two segments, one that ends on a third of the width.
void set_shapes (SG &g, int count)
{
   // The old shapes have to go first, as the new ones are appended to the list.
   g.clear_SG_LFO_SHAPE ();
   for (int i = 0; i < count; ++i)
   {
      auto *s = new TAVO_SHAPE_Store;
      s->clear_segments ();
      // A third has no exact form in binary or in decimal, which makes the shared X of the two
      // segments a strict test for the stored format. The Y values jump from 0.7 to 0.123456
      // there, so mixed-up segment ends would show.
      s->add_segment (0.f, 0.05f + 0.1f * float (i), 0.5f, 0.5f, 1.f / 3.f, 0.7f);
      s->add_segment (1.f / 3.f, 0.123456f, 0.25f + 0.1f * float (i), 0.75f, 1.f, 1.f);
      s->SP = 1.f + float (i);
      // The list holds plain pointers, and the generator owns the shape from here on.
      g.SG_LFO_SHAPE.push_back (s);
   }
   // The morph data depends on the list of shapes, so it is brought up to date after the last one
   // is added.
   g.Update_Morph ();
}

// The preset text around a zip archive's bytes.
std::string preset_text (const juce::MemoryBlock &zip, const std::string &name = "Test")
{
   // The text behind ":END" is a free name. The archive's bytes are encoded as they are, so a test
   // can pass in one that was altered by hand.
   return HEADER.toStdString () + ":" + juce::Base64::toBase64 (zip.getData (), zip.getSize ()).toStdString () + ":END" + name;
}

// Gives the binary form of a document, which serves both as the content of an archive entry and as
// the chunk a host keeps.
juce::MemoryBlock wrapped (const juce::XmlElement &doc)
{
   juce::MemoryBlock bytes;
   _copyXmlToBinary (doc, bytes);
   return bytes;
}

void write_text (const juce::File &f, const std::string &text)
{
   // In Google Test an ASSERT only leaves the current function, which must return void. The
   // calling test goes on after a failed write.
   ASSERT_TRUE (f.replaceWithData (text.data (), text.size ()));
}

// An LFO generator's positions and shape-editor settings.
struct Lfo_Values
{
   float in, out, follow;
   int link, grid_x, grid_y, snap, pencil, morph;

   void set (SG_DATA &d) const
   {
      d.SG_GUI_POS_CURRENT_IN = in;
      d.SG_GUI_POS_CURRENT_OUT = out;
      d.SG_GUI_POS_FOLLOW_OUT = follow;
      d.SG_GRID_XY_LINK = link;
      d.SG_GRID_X = grid_x;
      d.SG_GRID_Y = grid_y;
      d.SG_GRID_SNAP = snap;
      d.SG_PENCIL_MODE = pencil;
      d.SG_SHAPE_MORPH_MODE = morph;
   }

   void expect (const SG_DATA &d) const
   {
      // The stored positions are whole numbers in steps of 0.00001, for example 30000 for 0.3, so
      // they are compared as nearly equal floats, while the settings below must match exactly.
      EXPECT_FLOAT_EQ (d.SG_GUI_POS_CURRENT_IN, in);
      EXPECT_FLOAT_EQ (d.SG_GUI_POS_CURRENT_OUT, out);
      EXPECT_FLOAT_EQ (d.SG_GUI_POS_FOLLOW_OUT, follow);
      EXPECT_EQ (d.SG_GRID_XY_LINK, link);
      EXPECT_EQ (d.SG_GRID_X, grid_x);
      EXPECT_EQ (d.SG_GRID_Y, grid_y);
      EXPECT_EQ (d.SG_GRID_SNAP, snap);
      EXPECT_EQ (d.SG_PENCIL_MODE, pencil);
      EXPECT_EQ (d.SG_SHAPE_MORPH_MODE, morph);
   }
};

// One LFO master with host order 0 and one META master without.
struct Preset_Tree
{
   Root_Ptr root = named_root ();
   SG *lfo = nullptr;
   SG *meta = nullptr;

   Preset_Tree ()
   {
      // A preset element is named after its slot plus one, so this generator is PR1 in a document
      // and the META generator is PR2.
      lfo = add_master (*root, 0, SG_MODE_LFO, 0, 0, -1);
      meta = add_master (*root, 1, SG_MODE_META, 1, -1, -1);
      // The rebuild makes the master control copies and the one host parameter, so it has to come
      // after both generators are set up.
      root->MASTER_SG_CHAIN_Rebuild ();
   }

   // Whatever changes a preset may make.
   std::string state () const
   {
      // Comparing this text before and after a load covers what the generators write into a
      // preset. Fields that a preset does not store are not seen here.
      juce::XmlElement doc ("S");
      lfo->fill_XML_this_PRESET (&doc);
      meta->fill_XML_this_PRESET (&doc);
      return doc.toString ().toStdString ();
   }
};

TEST (Engine_FX_Chain_Preset, LfoMasterWithShapesAndMetaValuesRoundTrip)
{
   const velq_test::TempUserFolder user;
   Preset_Tree t;
   SG_DATA &l = *t.lfo->data;
   const Lfo_Values saved { 0.3f, 0.45f, 0.6f, 0, 8, 5, 1, 2, 2 };
   saved.set (l);
   set_shapes (*t.lfo, 3);
   SG_DATA &m = *t.meta->data;
   m.METAFLOAT [0] = 0.25f;
   m.METAFLOAT [1] = 0.8f;
   m.METAINT [0] = 3;
   m.METAINT [1] = 7;
   m.METABOOL = true;

   // Keeps the shapes for comparison. The copy must have shapes of its own, as those of the live
   // generator are deleted below.
   SG saved_lfo (t.lfo);
   const juce::File file = juce::File (user.path ()).getChildFile ("Round.txt");
   ASSERT_TRUE (t.root->Save_VELQ_Preset (*preset_document (*t.root), file.getFullPathName ()));

   // Each of the nine values differs from the saved one, so a value the load leaves out cannot
   // pass by chance.
   Lfo_Values { 0.9f, 0.9f, 0.9f, 1, 16, 16, 0, 0, 1 }.set (l);
   set_shapes (*t.lfo, 1);
   m.METAFLOAT [0] = m.METAFLOAT [1] = 0.f;
   m.METAINT [0] = m.METAINT [1] = -1;
   m.METABOOL = false;

   // With no header name given, the name from named_root is expected.
   t.root->Load_VELQ_Preset (file.getFullPathName ().toRawUTF8 (), nullptr);
   EXPECT_TRUE (posted_codes (*t.root).empty ());

   saved.expect (l);
   ASSERT_EQ (t.lfo->SG_LFO_SHAPE.size (), 3u);
   // Three shapes have two steps between neighbours, so the load must have refreshed the morph
   // data as well.
   EXPECT_EQ (t.lfo->SG_LFO_MORPH_START.size (), 2u);
   for (size_t i = 0; i < 3; ++i)
   {
      const TAVO_SHAPE_Store &a = *saved_lfo.SG_LFO_SHAPE [i];
      const TAVO_SHAPE_Store &b = *t.lfo->SG_LFO_SHAPE [i];
      EXPECT_EQ (b.SP, a.SP);
      ASSERT_EQ (b.segments.size (), a.segments.size ());
      for (size_t k = 0; k < a.segments.size (); ++k)
      {
         SCOPED_TRACE (testing::Message () << "shape " << i << " segment " << k);
         const TAVO_SHAPE_SEGMENT_Store &p = *a.segments [k];
         const TAVO_SHAPE_SEGMENT_Store &q = *b.segments [k];
         // Multiplying a float by 64 is exact, so X has to come back to the last bit, also for
         // 1/3. The Y and curve values may be off by 0.00001, the step of the stored numbers.
         EXPECT_EQ (q.X1 * 64.f, p.X1 * 64.f);
         EXPECT_EQ (q.X2 * 64.f, p.X2 * 64.f);
         EXPECT_NEAR (q.Y1, p.Y1, 1e-5);
         EXPECT_NEAR (q.Y2, p.Y2, 1e-5);
         EXPECT_NEAR (q.CX, p.CX, 1e-5);
         EXPECT_NEAR (q.CY, p.CY, 1e-5);
      }
   }
   EXPECT_FLOAT_EQ (m.METAFLOAT [0], 0.25f);
   EXPECT_FLOAT_EQ (m.METAFLOAT [1], 0.8f);
   EXPECT_EQ (m.METAINT [0], 3);
   EXPECT_EQ (m.METAINT [1], 7);
   EXPECT_TRUE (m.METABOOL);

   // The host parameter shows the loaded position.
   ASSERT_EQ (t.root->HOST_PARAM->size (), 1u);
   EXPECT_FLOAT_EQ (t.root->HOST_PARAM->front ()->get_parameter ()->getValue (), 0.3f);
}

TEST (Engine_FX_Chain_Preset, LoadModeDecidesWhichMastersTakeThePreset)
{
   // Applied per lock value 0 to 6 in load modes 0, 1, 2.
   const bool TABLE [7] [3] = { { 0, 1, 1 }, { 1, 0, 1 }, { 1, 1, 0 }, { 0, 0, 1 }, { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 0 } };
   // -1 and 9 lie outside the table, and generators with such a lock value take the preset in
   // every mode.
   const int LOCKS [] = { 0, 1, 2, 3, 4, 5, 6, -1, 9 };
   const float PRESET = 0.7f;
   const float DEFAULT = 0.2f;
   const float BEFORE = 0.4f;

   const velq_test::TempUserFolder user;
   Root_Ptr root = named_root ();
   // Per lock value: A is in the preset; B is not, so only its reset shows.
   std::vector <SG *> a;
   std::vector <SG *> b;
   for (int i = 0; i < int (std::size (LOCKS)); ++i)
   {
      // A uses the even levels and host orders and B the odd ones, so that no identity or order is
      // taken twice. Only A gets a preset slot.
      a.push_back (add_master (*root, 2 * i, SG_MODE_FLW, i, 2 * i, LOCKS [i]));
      b.push_back (add_master (*root, 2 * i + 1, SG_MODE_FLW, -1, 2 * i + 1, LOCKS [i]));
      a.back ()->data->SG_GUI_POS_DEFAULT = DEFAULT;
      b.back ()->data->SG_GUI_POS_DEFAULT = DEFAULT;
      // Only A is set to 0.7 before saving. B has no slot, so a load can only reset it to its
      // default of 0.2.
      a.back ()->data->SG_GUI_POS_CURRENT_IN = PRESET;
   }
   root->MASTER_SG_CHAIN_Rebuild ();
   const juce::File file = juce::File (user.path ()).getChildFile ("Modes.txt");
   ASSERT_TRUE (root->Save_VELQ_Preset (*preset_document (*root), file.getFullPathName ()));

   // Modes -1 and 3 lie outside the table and load everything, even into lock value 6, which modes
   // 0 to 2 leave alone.
   for (int mode : { -1, 0, 1, 2, 3 })
   {
      for (size_t i = 0; i < a.size (); ++i)
         a [i]->data->SG_GUI_POS_CURRENT_IN = b [i]->data->SG_GUI_POS_CURRENT_IN = BEFORE;
      root->load_mode = mode;
      root->Load_VELQ_Preset (file.getFullPathName ().toRawUTF8 (), nullptr);
      EXPECT_TRUE (posted_codes (*root).empty ());
      for (size_t i = 0; i < a.size (); ++i)
      {
         const int lock = LOCKS [i];
         // The range checks come first so that TABLE is not read outside its bounds. For example,
         // lock 1 takes the preset in mode 0, where A goes to 0.7 and B to 0.2, but in mode 1 its
         // row holds 0 and both stay at 0.4.
         const bool applied = (mode < 0 || mode > 2 || lock < 0 || lock > 6) || TABLE [lock] [mode];
         SCOPED_TRACE (testing::Message () << "mode " << mode << " lock " << lock);
         EXPECT_EQ (a [i]->data->SG_GUI_POS_CURRENT_IN, applied ? PRESET : BEFORE);
         EXPECT_EQ (b [i]->data->SG_GUI_POS_CURRENT_IN, applied ? DEFAULT : BEFORE);
      }
   }
}

TEST (Engine_FX_Chain_Preset, FailuresPostTheirCodeAndChangeNothing)
{
   const velq_test::TempUserFolder user;
   const juce::File folder = juce::File (user.path ()).getChildFile ("Presets");
   ASSERT_TRUE (folder.createDirectory ());
   Preset_Tree t;
   t.lfo->data->SG_GUI_POS_CURRENT_IN = 0.3f;
   const juce::File good = folder.getChildFile ("Good.txt");
   ASSERT_TRUE (t.root->Save_VELQ_Preset (*preset_document (*t.root), good.getFullPathName ()));
   const std::string text = good.loadFileAsString ().toStdString ();
   // The good text is cut into header, body and tail, so that a row can spoil one part and keep
   // the rest valid. The search for the end mark runs from the back.
   const size_t colon = text.find (':');
   const size_t end = text.rfind (":END");
   const std::string body = text.substr (colon + 1, end - colon - 1);
   // The live tree now differs from the good file in position and shapes, so a load that got part
   // of the way before failing would change the state text.
   t.lfo->data->SG_GUI_POS_CURRENT_IN = 0.9f;
   set_shapes (*t.lfo, 2);

   juce::XmlElement doc ("PRESET");
   doc.createNewChildElement ("Preset_Data");
   // Both entries are valid documents. The archive must be refused for their number alone, as a
   // preset holds exactly one.
   const juce::MemoryBlock two = make_zip ({ { "a.xml", wrapped (doc) }, { "b.xml", wrapped (doc) } });

   struct Case
   {
      const char *what;
      std::string content;   // empty: no file
      int code;
   };
   // The rows follow the stages of reading: file, length, end mark, header, Base64, archive. Each
   // spoils one stage and must post that stage's code and no other. In "END before the body ends"
   // the mark directly follows the header. "Base64 cut short" drops one character, so the length
   // is no longer a multiple of four. The row after it is well-formed Base64 that is no zip
   // archive.
   const Case cases [] =
   {
      { "missing file", "", CMD_GUI_PRESET_MISSING },
      { "nine characters", "123456789", CMD_GUI_PRESET_TOO_SHORT },
      { "no END", text.substr (0, end) + ":EN-Good", CMD_GUI_PRESET_NO_END },
      { "no end mark at all", text.substr (0, end), CMD_GUI_PRESET_NO_END },
      { "END before the body ends", HEADER.toStdString () + ":END" + body, CMD_GUI_PRESET_NO_END },
      { "header in other case", "velq Variz Vostane_PRESET" + text.substr (colon), CMD_GUI_PRESET_HEADER },
      { "another product", "VELQ Other_PRESET" + text.substr (colon), CMD_GUI_PRESET_HEADER },
      { "bad Base64", HEADER.toStdString () + ":@@@@" + text.substr (end), CMD_GUI_PRESET_BASE64 },
      { "Base64 cut short", HEADER.toStdString () + ":" + body.substr (0, body.size () - 1) + text.substr (end), CMD_GUI_PRESET_BASE64 },
      { "not an archive", HEADER.toStdString () + ":QUJDRA==" + text.substr (end), CMD_GUI_PRESET_ARCHIVE },
      { "two entries", preset_text (two), CMD_GUI_PRESET_ARCHIVE },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      const juce::File file = folder.getChildFile ("Case.txt");
      // Removes the file of the row before, which the "missing file" row depends on.
      file.deleteFile ();
      if (! c.content.empty ())
         write_text (file, c.content);
      // Taken after the file is written, so the later comparison shows only what the load itself
      // did to the folder.
      const auto files = velq_test::snapshot_folder (folder.getFullPathName ().toStdString ());
      const std::string before = t.state ();

      t.root->Load_VELQ_Preset (file.getFullPathName ().toRawUTF8 (), nullptr);

      EXPECT_EQ (posted_codes (*t.root), std::vector <int> { c.code });
      EXPECT_EQ (t.state (), before);
      // A failed load must not leave an unpacked file behind or touch the preset it read.
      EXPECT_EQ (velq_test::snapshot_folder (folder.getFullPathName ().toStdString ()), files);
   }

   // No path, an empty one, a relative one or a folder: missing too.
   for (const char *path : { static_cast <const char *> (nullptr), "", "Good.txt", folder.getFullPathName ().toRawUTF8 () })
   {
      // The relative name "Good.txt" is refused although a file of that name lies in the folder,
      // because only full paths are taken.
      t.root->Load_VELQ_Preset (path, nullptr);
      EXPECT_EQ (posted_codes (*t.root), std::vector <int> { CMD_GUI_PRESET_MISSING });
   }
   EXPECT_EQ (t.lfo->data->SG_GUI_POS_CURRENT_IN, 0.9f);

   // The caller's header name replaces the node's.
   t.root->Load_VELQ_Preset (good.getFullPathName ().toRawUTF8 (), "VELQ Other");
   EXPECT_EQ (posted_codes (*t.root), std::vector <int> { CMD_GUI_PRESET_HEADER });
   // The same name as the node's, now given by the caller: the load works, which shows that the
   // refusal above came from the name.
   t.root->Load_VELQ_Preset (good.getFullPathName ().toRawUTF8 (), "VELQ Variz Vostane");
   EXPECT_TRUE (posted_codes (*t.root).empty ());
   EXPECT_FLOAT_EQ (t.lfo->data->SG_GUI_POS_CURRENT_IN, 0.3f);
}

TEST (Engine_FX_Chain_Preset, HostileArchivesReachNoFile)
{
   const velq_test::TempUserFolder user;
   const juce::File folder = juce::File (user.path ()).getChildFile ("Presets");
   ASSERT_TRUE (folder.createDirectory ());
   // These two files share the folder with the preset. Some entries below bear their names, and
   // neither file may change.
   write_text (folder.getChildFile ("Other.txt"), "another preset, kept byte for byte");
   write_text (folder.getChildFile ("Other.xml"), "and its neighbour");
   Preset_Tree t;

   t.lfo->data->SG_GUI_POS_CURRENT_IN = 0.65f;
   // The document holds 0.65 while the tree goes back to 0.1, so the position afterwards tells
   // whether a preset was loaded.
   const juce::MemoryBlock document = wrapped (*preset_document (*t.root));
   t.lfo->data->SG_GUI_POS_CURRENT_IN = 0.1f;

   const auto plain = [&] (const char *name) { return make_zip ({ { name, document } }); };

   juce::MemoryBlock link = plain ("Test.xml");
   // In a zip central directory record, offset 38 holds the external attributes, with the Unix
   // file mode in the upper half. 0xA1FF there marks a symbolic link.
   put32 (central_record (link) + 38, 0xA1FFu << 16);

   juce::MemoryBlock zeros;
   // Zeros shrink to a small archive but unpack to 4096 bytes more than the limit.
   zeros.setSize (size_t (VELQ_PRESET_MAX_ENTRY) + 4096, true);
   juce::MemoryBlock bomb = make_zip ({ { "Test.xml", zeros } });
   // Offset 24 of the central record is the unpacked size. The entry claims 1000 bytes, so a check
   // of the claim alone would let it through.
   put32 (central_record (bomb) + 24, 1000);

   // Well inside the limit, but far beyond what it claims: refused once one
   // byte more than claimed has been inflated.
   juce::MemoryBlock more;
   more.setSize (65536, true);
   juce::MemoryBlock liar = make_zip ({ { "Test.xml", more } });
   put32 (central_record (liar) + 24, 1000);

   juce::MemoryBlock declared = plain ("Test.xml");
   // The opposite case: the content is small, but the claimed size is one byte over the limit,
   // which must be enough to refuse it.
   put32 (central_record (declared) + 24, juce::uint32 (VELQ_PRESET_MAX_ENTRY + 1));

   juce::MemoryBlock broken = plain ("Test.xml");
   {
      auto *b = static_cast <unsigned char *> (broken.getData ());
      // A local file header has 30 fixed bytes, then the name and an extra field, whose lengths
      // are little-endian numbers at offsets 26 and 28. With the eight letters of "Test.xml" and
      // no extra field the data starts at 38.
      const size_t data = 30 + size_t (b [26] | (b [27] << 8)) + size_t (b [28] | (b [29] << 8));
      // Deflate data that begins with 0xFF announces a block type the format reserves, so
      // unpacking fails. The headers stay intact, and the entry is only refused once its data is
      // read.
      std::memset (b + data, 0xFF, 8);
   }

   struct Case
   {
      const char *what;
      juce::MemoryBlock zip;
      int code;   // 0: loads
   };
   // An entry may have another file's name, as the name is not used to write anything. Names with
   // a folder part, a backslash or just ".." are refused, and so are links and sizes over the
   // limit or the claim. Data that fails to unpack posts CMD_GUI_PRESET_PERMISSION instead of the
   // archive code.
   const Case cases [] =
   {
      { "entry named like another preset", plain ("Other.txt"), 0 },
      { "entry named like a neighbour", plain ("Other.xml"), 0 },
      { "entry in a subfolder", plain ("sub/Other.txt"), CMD_GUI_PRESET_ARCHIVE },
      { "entry in the parent folder", plain ("../Other.txt"), CMD_GUI_PRESET_ARCHIVE },
      { "entry with a backslash", plain ("sub\\Other.txt"), CMD_GUI_PRESET_ARCHIVE },
      { "entry named ..", plain (".."), CMD_GUI_PRESET_ARCHIVE },
      { "symbolic link", link, CMD_GUI_PRESET_ARCHIVE },
      { "entry inflating past the limit", bomb, CMD_GUI_PRESET_ARCHIVE },
      { "entry inflating past its declared size", liar, CMD_GUI_PRESET_ARCHIVE },
      { "entry declared past the limit", declared, CMD_GUI_PRESET_ARCHIVE },
      { "entry that cannot be inflated", broken, CMD_GUI_PRESET_PERMISSION },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      const juce::File file = folder.getChildFile ("Test.txt");
      write_text (file, preset_text (c.zip));
      const auto files = velq_test::snapshot_folder (folder.getFullPathName ().toStdString ());
      // Set again for each row, since a row that loads leaves 0.65 behind.
      t.lfo->data->SG_GUI_POS_CURRENT_IN = 0.1f;

      t.root->Load_VELQ_Preset (file.getFullPathName ().toRawUTF8 (), nullptr);

      EXPECT_EQ (posted_codes (*t.root), c.code == 0 ? std::vector <int> {} : std::vector <int> { c.code });
      EXPECT_FLOAT_EQ (t.lfo->data->SG_GUI_POS_CURRENT_IN, c.code == 0 ? 0.65f : 0.1f);
      // Taken together with the codes, this shows that even the two accepted entries were not
      // unpacked into the folder.
      EXPECT_EQ (velq_test::snapshot_folder (folder.getFullPathName ().toStdString ()), files);
   }
   EXPECT_EQ (folder.getChildFile ("Other.txt").loadFileAsString (), "another preset, kept byte for byte");
}

TEST (Engine_FX_Chain_Preset, EntryWithoutAPresetRefreshesOnly)
{
   const velq_test::TempUserFolder user;
   Preset_Tree t;
   t.lfo->data->SG_GUI_POS_CURRENT_IN = 0.35f;
   juce::AudioProcessorParameter *p = t.root->HOST_PARAM->front ()->get_parameter ();
   juce::XmlElement other ("OTHER");
   // PA 90000 would set the position to 0.9 if the reader ignored the wrong name of the root
   // element.
   other.createNewChildElement ("Preset_Data")->createNewChildElement ("PR1")->setAttribute ("PA", 90000);
   juce::MemoryBlock not_xml;
   not_xml.append ("not a document", 14);
   // A document with another root, bytes that are no document, and an entry of no length. The
   // archive itself is sound in each case, so the load posts no code.
   for (const juce::MemoryBlock &bytes : { wrapped (other), not_xml, juce::MemoryBlock () })
   {
      const juce::File file = juce::File (user.path ()).getChildFile ("Odd.txt");
      write_text (file, preset_text (make_zip ({ { "Odd.xml", bytes } })));
      // Moves the host's parameter away from the generator. It must return to 0.35, which shows
      // that the refresh runs even when there is no preset to apply.
      p->setValue (1.f);
      t.root->Load_VELQ_Preset (file.getFullPathName ().toRawUTF8 (), nullptr);
      EXPECT_TRUE (posted_codes (*t.root).empty ());
      EXPECT_FLOAT_EQ (t.lfo->data->SG_GUI_POS_CURRENT_IN, 0.35f);
      EXPECT_FLOAT_EQ (p->getValue (), 0.35f);
   }
}

TEST (Engine_FX_Chain_Preset, DocumentReaderEdgeCases)
{
   Preset_Tree t;
   // This generator has slot 2, which is PR3 in a document, but it is not connected to the master.
   SG *loose = add_generator (*t.root, 2, 0, SG_MODE_FLW);
   loose->data->SG_VPG [TAVO_VPG_PRESET] = 2;
   // Slot 3, so PR4. It gets a master control copy in the rebuild, but the identity change below
   // makes that copy no longer match.
   SG *orphan = add_master (*t.root, 3, SG_MODE_FLW, 3, -1, -1);
   t.root->MASTER_SG_CHAIN_Rebuild ();
   // Its master control copy is gone.
   orphan->data->ID_SG = 5;

   struct Case
   {
      const char *what;
      const char *xml;
      float lfo_in;       // the LFO master's input position afterwards
      // 0.9 means that the row did not touch the value.
      float meta_float;   // META value 0 afterwards
   };
   // With SHO="1" the names are short and the positions count in steps of 0.00001, so PA 50000 is
   // 0.5. The long form has full names and plain decimals. 4294967297 is 2 to the power of 32 plus
   // 1, and would turn into slot 1 if it were cut to 32 bits. Without the letters P and R,
   // "RPRP1R" leaves 1 and is accepted, while lower-case "pr1" is not. Positions outside 0 to 1
   // are limited to that range.
   const Case cases [] =
   {
      { "short form", "<Preset_Data SHO=\"1\"><PR1 PA=\"50000\" HS=\"0\"/><PR2 PW0=\"25000\"/></Preset_Data>", 0.5f, 0.25f },
      { "long form", "<Preset_Data><PR1 SG_GUI_POS_CURRENT_IN=\"0.5\" has_shape=\"0\"/><PR2 METAFLOAT0=\"0.25\"/></Preset_Data>", 0.5f, 0.25f },
      { "lower-case name", "<Preset_Data SHO=\"1\"><pr1 PA=\"50000\"/></Preset_Data>", 0.1f, 0.9f },
      { "slot 0 and negative", "<Preset_Data SHO=\"1\"><PR0 PA=\"50000\"/><PR-1 PA=\"50000\"/></Preset_Data>", 0.1f, 0.9f },
      { "beyond every slot", "<Preset_Data SHO=\"1\"><PR99999999999 PA=\"50000\"/><PR4294967297 PA=\"50000\"/></Preset_Data>", 0.1f, 0.9f },
      { "P and R anywhere", "<Preset_Data SHO=\"1\"><RPRP1R PA=\"50000\"/></Preset_Data>", 0.5f, 0.9f },
      { "a repeated slot: the later element wins", "<Preset_Data SHO=\"1\"><PR1 PA=\"50000\"/><PR1 PA=\"70000\"/></Preset_Data>", 0.7f, 0.9f },
      { "numbers out of range", "<Preset_Data SHO=\"1\"><PR1 PA=\"99999999999999999999\" PJ=\"-99999999999\"/></Preset_Data>", 1.f, 0.9f },
      { "negative position", "<Preset_Data SHO=\"1\"><PR1 PA=\"-50000\"/></Preset_Data>", 0.f, 0.9f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      t.lfo->data->SG_GUI_POS_CURRENT_IN = 0.1f;
      t.meta->data->METAFLOAT [0] = 0.9f;
      loose->data->SG_GUI_POS_CURRENT_IN = 0.1f;
      orphan->data->SG_GUI_POS_CURRENT_IN = 0.1f;
      const auto doc = juce::parseXML (c.xml);
      ASSERT_NE (doc, nullptr);
      // The reader takes the Preset_Data element itself here, not the PRESET element around it.
      t.root->Load_XML_TAVO_PRESET (doc.get (), false);
      EXPECT_FLOAT_EQ (t.lfo->data->SG_GUI_POS_CURRENT_IN, c.lfo_in);
      EXPECT_FLOAT_EQ (t.meta->data->METAFLOAT [0], c.meta_float);
      // Checked after each row, because a grid size below 1 must not get in, whatever numbers a
      // document holds.
      EXPECT_GE (t.lfo->data->SG_GRID_X, 1);
   }

   // Not connected to the master, or without a master control copy.
   const auto doc = juce::parseXML ("<Preset_Data SHO=\"1\"><PR3 PA=\"50000\"/><PR4 PA=\"50000\"/></Preset_Data>");
   t.root->Load_XML_TAVO_PRESET (doc.get (), false);
   // Both values are still the 0.1 set in the last row of the loop, although the document offered
   // 0.5.
   EXPECT_EQ (loose->data->SG_GUI_POS_CURRENT_IN, 0.1f);
   EXPECT_EQ (orphan->data->SG_GUI_POS_CURRENT_IN, 0.1f);
   // Loading no document at all must simply return, so reaching the end of the test is the check.
   t.root->Load_XML_TAVO_PRESET (nullptr, false);
}

// The processor's host state over a tree the test keeps; no block runs, so
// a save takes its copy at once.
class Host_State : public TAVO_Engine_State
{
public:
   explicit Host_State (Engine_FX_Chain &root) { root_node = &root; }
   // The tree belongs to the test. This destructor runs before the one of the base class, which
   // then finds no tree.
   ~Host_State () override { root_node = nullptr; }

protected:
   bool Exchange_Editor_Exists () override { return false; }
   bool Exchange_Is_Suspended () const override { return true; }
   void State_Suspend_Processing (bool) override {}
};

// Saves the tree and loads what was saved into it again, through a preset
// file or the host state; returns the document the save made.
enum class Way { preset_file, host_state };

std::string save_and_load (Engine_FX_Chain &root, Way way, const juce::File &folder)
{
   std::unique_ptr <juce::XmlElement> saved;
   if (way == Way::preset_file)
   {
      const juce::File file = folder.getChildFile ("Round.txt");
      // These are expectations because an ASSERT cannot be used in a function that returns a
      // value.
      EXPECT_TRUE (root.Save_VELQ_Preset (*preset_document (root), file.getFullPathName ()));
      // The file is read back on its own to get the document that was saved, before the load
      // changes the tree. A result of 0 means success.
      EXPECT_EQ (_read_VELQ_Preset_File (file.getFullPathName (), HEADER, saved), 0);
      EXPECT_TRUE (root.Load_VELQ_Preset (file.getFullPathName ().toRawUTF8 (), nullptr));
      // What the load told the editor is of no interest here.
      COMMAND_POST_delete_list (root.POST_list);
   }
   else
   {
      Host_State host (root);
      juce::MemoryBlock chunk;
      host.State_Save (chunk);
      // Parsed before the restore, so the returned document is what this save wrote and not what a
      // later one would write.
      saved = _getXmlFromBinary (chunk.getData (), int (chunk.getSize ()));
      host.State_Restore (chunk.getData (), int (chunk.getSize ()));
   }
   // An unreadable save gives an empty text, which callers have to rule out before they compare
   // two results.
   return (saved == nullptr) ? std::string () : saved->toString ().toStdString ();
}

// Loads a preset document the way given, as a file someone else wrote or a
// state a host kept.
void load_document (Engine_FX_Chain &root, Way way, const juce::XmlElement &doc, const juce::File &folder)
{
   if (way == Way::preset_file)
   {
      const juce::File file = folder.getChildFile ("Given.txt");
      ASSERT_TRUE (_write_VELQ_Preset_File (doc, HEADER, file.getFullPathName ()));
      EXPECT_TRUE (root.Load_VELQ_Preset (file.getFullPathName ().toRawUTF8 (), nullptr));
      // A document that can be read must load without any message to the editor.
      EXPECT_TRUE (posted_codes (root).empty ());
   }
   else
   {
      const juce::MemoryBlock chunk = wrapped (doc);
      // The temporary lives until the end of this statement and then lets go of the tree.
      Host_State (root).State_Restore (chunk.getData (), int (chunk.getSize ()));
   }
}

const char *way_name (Way way)
{
   return way == Way::preset_file ? "preset file" : "host state";
}

// One number per shape, in list order. {0, 1} and {1} tell an empty shape that kept its place from
// one that was dropped.
std::vector <size_t> segment_counts (const SG &g)
{
   std::vector <size_t> counts;
   for (const TAVO_SHAPE_Store *s : g.SG_LFO_SHAPE)
      counts.push_back (s->segments.size ());
   return counts;
}

// A shape with one segment. The tag has to be a string literal, because the compiler joins it with
// the pieces around it.
#define REAL_SHAPE(tag) "<" tag " nos=\"1\" SP=\"3\"><S0 b=\"25000\" f=\"75000\"/></" tag ">"

// A shape without segments is saved as one: the next load has the same
// shapes, so the real shape beside it and the shape the Morph value picks
// stay where they were.
TEST (Engine_FX_Chain_Preset, ShapesWithoutSegmentsKeepTheirPlaceSaveAfterSave)
{
   struct Case
   {
      const char *what;
      const char *first;
      const char *second;
      // An empty list here means that no shape was read at all, not that there is one shape
      // without segments.
      std::vector <size_t> segments;   // of each shape read
   };
   // With nos at 0 or below a shape is empty, even if it contains an S0 element. With nos 2 and
   // only S0 present the shape is refused, so the last row keeps just the first shape, {1}. If the
   // first one fails, the good second one is not read either.
   const Case cases [] =
   {
      { "first with nos 0", "<SH0 nos=\"0\" SP=\"2\"/>", REAL_SHAPE ("SH1"), { 0, 1 } },
      { "first with nos -1", "<SH0 nos=\"-1\" LI=\"1\"/>", REAL_SHAPE ("SH1"), { 0, 1 } },
      { "first with nos 0 over a segment", "<SH0 nos=\"0\"><S0 b=\"5\"/></SH0>", REAL_SHAPE ("SH1"), { 0, 1 } },
      { "second with nos 0", REAL_SHAPE ("SH0"), "<SH1 nos=\"0\"/>", { 1, 0 } },
      { "second with nos -1 over a segment", REAL_SHAPE ("SH0"), "<SH1 nos=\"-1\" ST=\"0.5\"><S0/></SH1>", { 1, 0 } },
      // A shape that lacks a segment it announces is refused: the list ends
      // there, and stays so.
      { "first without its segment", "<SH0 nos=\"1\"/>", REAL_SHAPE ("SH1"), {} },
      { "second without its segments", REAL_SHAPE ("SH0"), "<SH1 nos=\"2\"><S0/></SH1>", { 1 } },
   };
   const velq_test::TempUserFolder user;
   const juce::File folder (user.path ());
   for (const Way way : { Way::preset_file, Way::host_state })
   {
      for (const Case &c : cases)
      {
         SCOPED_TRACE (testing::Message () << way_name (way) << ": " << c.what);
         // Each row starts with a new tree, so no shapes from the row before can be mistaken for
         // loaded ones.
         Preset_Tree t;
         const auto doc = juce::parseXML (std::string ("<PRESET><Preset_Data SHO=\"1\"><PR1 HS=\"1\"><all_shapes HS=\"2\">")
                                          + c.first + c.second + "</all_shapes></PR1></Preset_Data></PRESET>");
         ASSERT_NE (doc, nullptr);
         load_document (*t.root, way, *doc, folder);
         ASSERT_EQ (segment_counts (*t.lfo), c.segments);
         // The state after the first load is the reference, as the document itself may be written
         // differently from what a save makes of it.
         const std::string loaded = t.state ();

         // A second round is needed because a shape lost while saving is only missing from the
         // save after that.
         for (int round = 1; round <= 2; ++round)
         {
            save_and_load (*t.root, way, folder);
            EXPECT_EQ (segment_counts (*t.lfo), c.segments) << "round " << round;
            EXPECT_EQ (t.state (), loaded) << "round " << round;
         }
      }
   }
}

#undef REAL_SHAPE

// Values on the format's grid and between its points, in turn.
const float VARIED [] = { 0.00475f, 0.03126f, 0.50393f, 0.70001f, 0.99999f, 1.f, 0.123456f, 1.f / 3.f, 0.3f, 0.00001f, 0.f };

float varied (size_t &i)
{
   // The caller's counter moves on with every call and wraps around after the eleven values, so
   // neighbouring fields get different numbers.
   return VARIED [i++ % std::size (VARIED)];
}

// Moves every value a preset stores away from the design.
void vary (Engine_FX_Chain &root)
{
   size_t i = 0;
   for (const SG *copy : root.MASTER_SG_CHAIN)
   {
      // Copies without a preset slot are passed over, as their generators are not part of a
      // preset.
      if (copy == nullptr || copy->data->SG_VPG [TAVO_VPG_PRESET] == -1)
         continue;
      const SG_DATA &m = *copy->data;
      // The copy only names the generator. The values must go into the live one, because that is
      // where a save takes them from.
      SG *live = root.find_SG_or_FX_Param (m.ID_RK, m.ID_LV, m.ID_FX, m.ID_SG);
      if (live == nullptr)
         continue;
      SG_DATA &d = *live->data;
      d.SG_GUI_POS_CURRENT_IN = varied (i);
      d.SG_GUI_POS_CURRENT_OUT = varied (i);
      d.SG_GUI_POS_FOLLOW_OUT = varied (i);
      d.METAFLOAT [0] = varied (i);
      d.METAFLOAT [1] = varied (i);
      d.METAINT [0] = int (i % 5);
      d.METABOOL = (i % 2) == 0;
      if (m.SG_MODE != SG_MODE_LFO)
         continue;
      // Gives 3 to 9, so the grid size is never below 1, which a load would not keep.
      d.SG_GRID_X = int (3 + i % 7);
      d.SG_SHAPE_MORPH_MODE = int (i % 3);
      for (TAVO_SHAPE_Store *s : live->SG_LFO_SHAPE)
      {
         for (TAVO_SHAPE_SEGMENT_Store *seg : s->segments)
         {
            // Only the heights and curve points move. X1 and X2 stay, so that the segments still
            // meet.
            seg->Y1 = varied (i);
            seg->CX = varied (i);
            seg->CY = varied (i);
            seg->Y2 = varied (i);
         }
         s->ST = varied (i);
      }
   }
   // The host's parameters show the new values, as after any change.
   root.HOST_PARAM_update_all_values_after_preset_Load ();
}

// What is saved reads back the same: saved and loaded five times, the
// built-in design and a curve generator's shapes store the same numbers
// every time.
TEST (Engine_FX_Chain_Preset, SavedAndLoadedFiveTimesEveryStoredValueStays)
{
   const velq_test::TempUserFolder user;
   const juce::File folder (user.path ());
   for (const Way way : { Way::preset_file, Way::host_state })
   {
      Root_Ptr built_in = load_built_in ();
      built_in->Rebuild_FX_and_send_to_GUI (false);
      Preset_Tree curves;
      set_shapes (*curves.lfo, 4);
      // The third of the four shapes is emptied, so the rounds also cover a shape without segments
      // between two full ones.
      curves.lfo->SG_LFO_SHAPE [2]->clear_segments ();
      // Needed again because the shapes changed after set_shapes had updated the morph data.
      curves.lfo->Update_Morph ();
      for (Engine_FX_Chain *root : { built_in.get (), curves.root.get () })
      {
         SCOPED_TRACE (testing::Message () << way_name (way) << (root == built_in.get () ? ", built-in design" : ", curves"));
         vary (*root);
         // This save may round values that lie between the format's steps, such as 0.123456 with
         // steps of 0.00001. After that the values are on the grid.
         const std::string first = save_and_load (*root, way, folder);
         ASSERT_FALSE (first.empty ());
         // Each round saves what the round before loaded. A conversion that lost one step per pass
         // would differ from the first document here, even if a single round trip looked close
         // enough.
         for (int round = 2; round <= 5; ++round)
            EXPECT_EQ (save_and_load (*root, way, folder), first) << "save " << round;
      }
      // The empty shape is still third after five rounds, and the others have kept their two
      // segments.
      EXPECT_EQ (segment_counts (*curves.lfo), (std::vector <size_t> { 2, 2, 0, 2 }));
   }
}

} // namespace
