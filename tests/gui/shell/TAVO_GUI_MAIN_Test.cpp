/*
 * Drives the root component by hand: the fixture stops its timer, and each test moves a fake
 * clock, calls the timer callback, resizes the root or sends it command ids. The results are read
 * back from the children's bounds and flags, from the veil level, and from POST_list, where the
 * root collects the records it posts. The veil level starts at 10 and falls by 3 a second, and the
 * cover a child gets is that level limited to 1. Dialogs are recorded by the fakes and answered
 * only when a test asks for it.
 */
#include "gui/shell/TAVO_GUI_MAIN.h"

#include "core/COMMAND_POST.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_HELP.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{

using Rect = juce::Rectangle <int>;

struct Root_Fixture : public ::testing::Test
{
   // The root starts its own 5 ms timer when built. It is stopped so that the callback runs only
   // from tick() and the counts of ticks below stay exact.
   Root_Fixture ()
   {
      root = std::make_unique <TAVO_GUI_MAIN> (fakes.platform ());
      root->stopTimer ();
   }

   // One root tick after ms milliseconds.
   void tick (uint32_t ms)
   {
      // The clock moves before the callback, which works out its fall from the time passed since
      // the last one.
      fakes.clock.advance (ms);
      root->timerCallback ();
   }

   // The veil a child was last given.
   float surface_veil () const { return root->final_fx->fade_veil; }

   // Returns the records in the order they were posted. The pointers stay owned by POST_list and
   // are valid only as long as it keeps them.
   std::vector <const COMMAND_POST *> posted (int code) const
   {
      std::vector <const COMMAND_POST *> found;
      for (const COMMAND_POST *r : root->POST_list)
         if (r->code == code)
            found.push_back (r);
      return found;
   }

   ~Root_Fixture () override
   {
      // A test may have destroyed the root itself. Otherwise the records are deleted here, while
      // the root that holds the list still exists.
      if (root != nullptr)
         COMMAND_POST_delete_list (root->POST_list);
   }

   // Declared before the root, which is built from it, so that it is also destroyed after the
   // root.
   velq_test::Fake_Platform fakes;
   std::unique_ptr <TAVO_GUI_MAIN> root;
};

} // namespace

// Child index 0 is the rearmost, so the preset bar lies in front of the surface and the shape
// editor behind both. Before the first size nothing has bounds, and of the three only the surface
// is already enabled.
TEST_F (Root_Fixture, BuildsItsPanelsHiddenInStackingOrder)
{
   ASSERT_EQ (root->getNumChildComponents (), 3);
   EXPECT_EQ (root->getChildComponent (0), root->shape_editor);
   EXPECT_EQ (root->getChildComponent (1), root->final_fx);
   EXPECT_EQ (root->getChildComponent (2), root->preset_bar);
   for (int i = 0; i < 3; ++i)
   {
      EXPECT_FALSE (root->getChildComponent (i)->isVisible ());
      EXPECT_TRUE (root->getChildComponent (i)->getBounds ().isEmpty ());
   }
   EXPECT_FALSE (root->shape_editor->isEnabled ());
   EXPECT_FALSE (root->preset_bar->isEnabled ());
   EXPECT_TRUE (root->final_fx->isEnabled ());
   EXPECT_FLOAT_EQ (root->fade_level, 10.f);
   EXPECT_FLOAT_EQ (root->surface_ratio, 6.5f);
   EXPECT_NE (root->sg_current, nullptr);
   EXPECT_TRUE (root->isOpaque ());
}

TEST_F (Root_Fixture, LaysTheSurfaceAlongTheBottomAndTheBarAboveIt)
{
   struct Case
   {
      int w, h;
      Rect surface, bar;
   };
   // The surface height is the width divided by the ratio 6.5, with the fraction dropped: 1300 /
   // 6.5 = 200 leaves 50 for the bar, and 1000 / 6.5 = 153.8 gives 153 and leaves 37.
   const Case cases [] = {
      { 1300, 250, { 0, 50, 1300, 200 }, { 0, 0, 1300, 50 } },
      { 1000, 190, { 0, 37, 1000, 153 }, { 0, 0, 1000, 37 } },
   };
   for (const Case &c : cases)
   {
      root->setSize (c.w, c.h);
      EXPECT_EQ (root->final_fx->getBounds (), c.surface) << c.w;
      EXPECT_EQ (root->preset_bar->getBounds (), c.bar) << c.w;
      EXPECT_TRUE (root->final_fx->isVisible () && root->final_fx->isEnabled ());
      EXPECT_TRUE (root->preset_bar->isVisible () && root->preset_bar->isEnabled ());
      EXPECT_FALSE (root->shape_editor->isVisible () || root->shape_editor->isEnabled ());
   }
}

TEST_F (Root_Fixture, AnOpenShapeEditorIsAloneVisibleOverTheWholeRoot)
{
   root->setSize (1300, 250);
   // Showing the editor is only the input here. The next change of size makes the layout read that
   // visibility and hide the other two panels.
   root->shape_editor->setVisible (true);
   root->setSize (1000, 190);
   EXPECT_TRUE (root->shape_editor->isVisible () && root->shape_editor->isEnabled ());
   EXPECT_EQ (root->shape_editor->getBounds (), Rect (0, 0, 1000, 190));
   EXPECT_FALSE (root->final_fx->isVisible () || root->final_fx->isEnabled ());
   EXPECT_FALSE (root->preset_bar->isVisible () || root->preset_bar->isEnabled ());
   // The hidden panels keep up with the size, for when the editor closes.
   EXPECT_EQ (root->final_fx->getBounds (), Rect (0, 37, 1000, 153));
   EXPECT_EQ (root->preset_bar->getBounds (), Rect (0, 0, 1000, 37));
}

TEST_F (Root_Fixture, WithoutAreaNothingIsLaidOutOrPainted)
{
   for (const Rect size : { Rect (0, 0, 0, 250), Rect (0, 0, 1300, 0) })
   {
      root->setBounds (size);
      // Called directly as well, so the layout code runs on the empty size whatever setBounds has
      // already triggered.
      root->resized ();
      EXPECT_TRUE (root->final_fx->getBounds ().isEmpty ());
      EXPECT_FALSE (root->final_fx->isVisible ());
      // The image starts out fully transparent, so a fill by paint() would show as an alpha above
      // 0.
      juce::Image image (juce::Image::ARGB, 4, 4, true);
      juce::Graphics g (image);
      root->fade_level = 0.f;
      root->paint (g);
      EXPECT_EQ (image.getPixelAt (1, 1).getAlpha (), 0);
   }
}

TEST_F (Root_Fixture, TheLayoutCheckRestoresMisplacedPanels)
{
   root->setSize (1300, 250);
   // Moving a child does not resize the root, so resized() is not called and only the periodic
   // check in the timer callback can put it back.
   root->final_fx->setBounds (5, 5, 10, 10);
   // Ticks 3 and 4 of the count pass without a check; the fifth checks.
   tick (5);
   tick (5);
   EXPECT_EQ (root->final_fx->getBounds (), Rect (5, 5, 10, 10));
   tick (5);
   EXPECT_EQ (root->final_fx->getBounds (), Rect (0, 50, 1300, 200));
}

TEST_F (Root_Fixture, AnUnusableRatioKeepsThePreviousOne)
{
   // NaN compares false with every number, so a plain test for zero or less would let it through.
   // It needs a case of its own, as does infinity.
   for (const float bad : { 0.f, -2.f, std::numeric_limits <float>::quiet_NaN (),
                            std::numeric_limits <float>::infinity () })
   {
      root->set_surface_ratio (bad);
      EXPECT_FLOAT_EQ (root->surface_ratio, 6.5f);
   }
   // A usable ratio is taken at the next layout: 1000 / 4 = 250 high, which puts the top at 400 -
   // 250 = 150.
   root->set_surface_ratio (4.f);
   root->setSize (1000, 400);
   EXPECT_EQ (root->final_fx->getBounds (), Rect (0, 150, 1000, 250));
}

TEST_F (Root_Fixture, TheOpeningVeilHoldsThreeSecondsAndFadesByATimedFall)
{
   root->setSize (1300, 250);
   // Opaque for 3 s.
   for (int i = 0; i < 580; ++i)
      tick (5);
   // 580 ticks of 5 ms are 2.9 s, so the level is 10 - 3 * 2.9 = 1.3. That is still above 1, and
   // each cover stays full.
   EXPECT_NEAR (root->fade_level, 1.3f, 2e-3f);
   EXPECT_FLOAT_EQ (surface_veil (), 1.f);
   EXPECT_FLOAT_EQ (root->preset_bar->cover, 1.f);
   EXPECT_FLOAT_EQ (root->shape_editor->curve_view->cover.load (), 1.f);
   // Gone 10/3 s after the start.
   for (int i = 580; i < 665; ++i)
      tick (5);
   // After 665 ticks, or 3.325 s, the level is 10 - 9.975 = 0.025. Two more ticks pass 3.333 s,
   // and the level stops at 0 instead of going negative.
   EXPECT_GT (surface_veil (), 0.f);
   EXPECT_LT (surface_veil (), 0.1f);
   tick (5);
   tick (5);
   EXPECT_FLOAT_EQ (root->fade_level, 0.f);
   EXPECT_FLOAT_EQ (surface_veil (), 0.f);
   EXPECT_FLOAT_EQ (root->preset_bar->cover, 0.f);
   EXPECT_FLOAT_EQ (root->shape_editor->curve_view->cover.load (), 0.f);
   EXPECT_FLOAT_EQ (root->shape_editor->props_panel->veil_level, 0.f);
}

TEST_F (Root_Fixture, AfterTheEnginesAnswerTheVeilIsGoneInAThirdOfASecond)
{
   // At 3 a second, 69 ticks take off 1.035 and leave 0.015; the 70th brings the level to 0.
   root->fade_level = 1.05f;
   for (int i = 0; i < 69; ++i)
      tick (5);
   EXPECT_GT (root->fade_level, 0.01f);
   tick (5);
   EXPECT_NEAR (root->fade_level, 0.f, 1e-5f);

   // A stall of 400 ms takes it away in one step.
   root->fade_level = 1.05f;
   // 0.4 s would take off 1.2, more than the 1.05 there is, so the level must be limited to 0. The
   // children get the new value in the same tick.
   tick (400);
   EXPECT_FLOAT_EQ (root->fade_level, 0.f);
   EXPECT_FLOAT_EQ (surface_veil (), 0.f);
}

TEST_F (Root_Fixture, TheVeilIsPaintedOverTheChildren)
{
   root->setSize (8, 8);
   juce::Image image (juce::Image::ARGB, 8, 8, true);
   juce::Graphics g (image);
   root->fade_level = 0.5f;
   root->paintOverChildren (g);
   // Half of 255 is 127.5, which rounds to 128.
   EXPECT_EQ (image.getPixelAt (2, 2).getAlpha (), 128);
}

TEST_F (Root_Fixture, RoutesTheCommandsOfItsPanels)
{
   root->handleCommandMessage (5000);
   // Sent twice to show that equal commands are not merged: each one posts its own record. The
   // same holds for 5070 below.
   root->handleCommandMessage (5000);
   const auto closes = posted (CMD_ENGINE_CLOSE_EDITOR);
   ASSERT_EQ (closes.size (), 2u);
   for (const COMMAND_POST *r : closes)
   {
      EXPECT_TRUE (r->sender);
      EXPECT_EQ (r->a, -1);
      EXPECT_EQ (r->b, -1);
      EXPECT_EQ (r->c, -1);
      EXPECT_EQ (r->d, -1);
   }
   // No tick has run, so the command itself brought the level from 10 to 1. The veil is then full
   // but starts to fade at once, without the opening hold.
   EXPECT_FLOAT_EQ (root->fade_level, 1.f);

   root->handleCommandMessage (5070);
   root->handleCommandMessage (5070);
   EXPECT_TRUE (root->preset_bar->browser->modified);
   const auto modified = posted (CMD_ENGINE_PRESET_MODIFIED);
   ASSERT_EQ (modified.size (), 2u);
   EXPECT_EQ (modified [0]->i1, 1);
   EXPECT_EQ (modified [1]->i1, 1);

   struct Mode
   {
      int id, i1;
      bool flag_0, flag_1;
   };
   // back() is the record just posted. The two flags are never set together, and both are clear
   // for the value -1.
   for (const Mode m : { Mode { 5098, -1, false, false }, Mode { 5099, 0, true, false }, Mode { 5100, 1, false, true } })
   {
      root->handleCommandMessage (m.id);
      EXPECT_EQ (posted (CMD_ENGINE_LOAD_MODE).back ()->i1, m.i1) << m.id;
      EXPECT_EQ (root->final_fx->load_mode_flag_0, m.flag_0) << m.id;
      EXPECT_EQ (root->final_fx->load_mode_flag_1, m.flag_1) << m.id;
   }
   EXPECT_EQ (posted (CMD_ENGINE_LOAD_MODE).size (), 3u);

   root->handleCommandMessage (5082);
   ASSERT_EQ (posted (CMD_ENGINE_EDITOR_VALUE).size (), 1u);
   EXPECT_EQ (posted (CMD_ENGINE_EDITOR_VALUE) [0]->i1, 0);

   // Cleared first, so that the 1 can only come from the command.
   root->final_fx->audio_notice_level = 0.f;
   root->handleCommandMessage (5110);
   EXPECT_FLOAT_EQ (root->final_fx->audio_notice_level, 1.f);

   // Ids nobody handles change nothing.
   const size_t count = root->POST_list.size ();
   // These ids lie right beside handled ones, such as 4999 and 5001 around 5000, or 5123 after
   // 5122, and so catch a range that is one too wide.
   for (const int id : { 4999, 5001, 5071, 5101, 5109, 5123 })
      root->handleCommandMessage (id);
   EXPECT_EQ (root->POST_list.size (), count);
   // Two closes, two modified, three load modes and one editor value make 8, so 5110 posted
   // nothing.
   EXPECT_EQ (count, 8u);
}

// The index is the id minus 5112: 5113 gives 1, 5122 gives 10, and 5111 gives -1 for no switch.
// Leaving a switch clears the hover but keeps the index, so its text can still be drawn while it
// fades.
TEST_F (Root_Fixture, PointsThePreferenceHelpAtTheHoveredSwitch)
{
   TAVO_OPENGL_FINAL_FX &surface = *root->final_fx;
   root->handleCommandMessage (5111);
   EXPECT_EQ (surface.pref_help_hover, -1);
   EXPECT_EQ (surface.pref_help_index, -1);
   root->handleCommandMessage (5113);
   EXPECT_EQ (surface.pref_help_hover, 1);
   EXPECT_EQ (surface.pref_help_index, 1);
   root->handleCommandMessage (5111);
   EXPECT_EQ (surface.pref_help_hover, -1);
   EXPECT_EQ (surface.pref_help_index, 1);
   root->handleCommandMessage (5122);
   EXPECT_EQ (surface.pref_help_hover, 10);
   EXPECT_EQ (surface.pref_help_index, 10);
   EXPECT_TRUE (root->POST_list.empty ());
}

TEST_F (Root_Fixture, HandsTheHoveredControlsHelpToTheHelpStrip)
{
   TAVO_OPENGL_FINAL_FX &surface = *root->final_fx;
   TAVO_HELP &help = *root->preset_bar->help_panel;
   // Command 5072 carries only its id. The root reads the index and text from the surface, so both
   // must be set before it is sent.
   auto hover = [&] (int index, const char *text) {
      surface.hover_index = index;
      surface.hover_text = text;
      root->handleCommandMessage (5072);
   };
   hover (4, "GATE INVERT");
   EXPECT_TRUE (help.shown);
   EXPECT_EQ (help.text, "GATE INVERT");
   EXPECT_FLOAT_EQ (help.change_level, 1.f);

   // The lowered level serves as a marker: a repeat of the same control must leave it alone, while
   // a new one sets it back to 1.
   help.change_level = 0.25f;
   hover (4, "GATE INVERT");
   EXPECT_FLOAT_EQ (help.change_level, 0.25f);

   hover (-1, "");
   EXPECT_FALSE (help.shown);
   // After a hover of -1 even the same control counts as new and restarts the change. The previous
   // text is still the gate's, so the empty text was not taken over.
   hover (4, "GATE INVERT");
   EXPECT_TRUE (help.shown);
   EXPECT_EQ (help.shown_index, 4);
   EXPECT_FLOAT_EQ (help.change_level, 1.f);
   EXPECT_EQ (help.previous_text, "GATE INVERT");
}

TEST_F (Root_Fixture, LoadPacksInstallsOnlyProperlyNamedPacks)
{
   velq_test::TempUserFolder user_folder;
   const juce::File folder (juce::String (user_folder.path ()));
   const juce::String prefix = "VELQ Variz Vostane_PACK_";
   auto file = [&] (const juce::String &name) {
      const juce::File f = folder.getChildFile (name);
      f.replaceWithText ("zip");
      return f;
   };
   const juce::File good = file (prefix + "AB.zip");
   const juce::File folder_named = folder.getChildFile (prefix + "CD.zip");
   folder_named.createDirectory ();
   // Each entry but the last breaks one condition: a single letter, an upper-case extension, a
   // lower-case prefix, a directory, a file that does not exist. The good one comes last, so a
   // rejected entry must not end the loop.
   fakes.dialogs.files.push_back ({ file (prefix + "A.zip"), file (prefix + "AB.ZIP"),
                                    file ("velq variz vostane_PACK_AB.zip"), folder_named,
                                    folder.getChildFile (prefix + "Missing.zip"), good });

   root->handleCommandMessage (5074);
   // The chooser is only recorded at this point. Its callback runs in answer_all() with the files
   // queued above.
   ASSERT_EQ (fakes.dialogs.calls.size (), 1u);
   EXPECT_EQ (fakes.dialogs.calls [0].kind, velq_test::Fake_Dialogs::Kind::choose_files);
   EXPECT_EQ (fakes.dialogs.calls [0].title, "Load Packs");

   // Only the properly named file reaches the bar, which finds no archive in it.
   const auto boxes = [&] {
      juce::StringArray titles;
      for (const auto &call : fakes.dialogs.calls)
         if (call.kind == velq_test::Fake_Dialogs::Kind::message_box)
            titles.add (call.title);
      return titles;
   };
   fakes.dialogs.answer_all ();
   // Each pack that reaches the bar fails to extract and raises one box, so one title means one
   // pack was passed on.
   EXPECT_EQ (boxes (), juce::StringArray ("Something when wrong when extracting."));

   // A cancelled chooser installs nothing.
   root->handleCommandMessage (5074);
   // No answer is queued any more, so the chooser returns nothing. The one box counted is still
   // that of the first round.
   fakes.dialogs.answer_all ();
   EXPECT_EQ (boxes ().size (), 1);
}

TEST_F (Root_Fixture, AChooserAnsweredAfterTheRootIsGoneDoesNothing)
{
   velq_test::TempUserFolder user_folder;
   const juce::File pack = juce::File (juce::String (user_folder.path ())).getChildFile ("VELQ Variz Vostane_PACK_AB.zip");
   pack.replaceWithText ("zip");
   root->handleCommandMessage (5074);
   // The root goes while its chooser is still open, so the callback runs without it and has to
   // notice that before it touches any member.
   root.reset ();
   fakes.dialogs.files.push_back ({ pack });
   // A result of 1 shows that the callback really was called and not dropped along with the root.
   EXPECT_EQ (fakes.dialogs.answer_all (), 1);
}
