/*
 * Calls the methods of a root node that queue records for the editor in POST_list, then reads back
 * their codes, fields and payloads. One group of tests gives the root master controls and checks
 * the scene list built from them, with its window lock and value labels. The other opens the shape
 * editor on a generator through Open_Editor and checks control releases and updates, which also
 * reach the generators' data and the processors in the root's pool. No editor runs here, so
 * records stay pending unless a test clears the flag itself.
 */
#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_Element.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using velq_test::add_generator;
using velq_test::core_bezier;
using velq_test::flat_shape;
using velq_test::make_root;
using velq_test::Root_Ptr;

namespace
{

// Keeps queue order and duplicates and takes in records that are no longer pending, so comparing
// the whole vector checks order and number at once.
std::vector <int> codes (const Engine_FX_Chain &node)
{
   std::vector <int> out;
   for (const COMMAND_POST *r : node.POST_list)
   {
      out.push_back (r->code);
   }
   return out;
}

// Gives the oldest record with the code, or null when there is none. After two sends of the same
// kind it does not show the newer one.
const COMMAND_POST *find_code (const Engine_FX_Chain &node, int code)
{
   for (const COMMAND_POST *r : node.POST_list)
   {
      if (r->code == code)
      {
         return r;
      }
   }
   return nullptr;
}

// The payload pointer has no type of its own, so the record's code must be matched before the
// cast. A missing scene is reported as a failure and an empty list returned, since ASSERT cannot
// be used in a function that returns a value.
const std::vector <FFX_Element *> &scene (const Engine_FX_Chain &node)
{
   const COMMAND_POST *r = find_code (node, CMD_GUI_SCENE);
   EXPECT_NE (r, nullptr);
   // Static because the function returns a reference, which must outlive the call.
   static const std::vector <FFX_Element *> none;
   return (r != nullptr) ? *static_cast <const std::vector <FFX_Element *> *> (r->payload) : none;
}

// A structure generator with a master control of the given display kind.
SG *master_control (Engine_FX_Chain &root, int sg, int kind, int mode)
{
   SG *g = add_generator (root, 0, sg, mode);
   SG_DATA &d = *g->data;
   d.SG_IS_CONNECTED_TO_MASTER = true;
   d.SG_GUI_SHOWS_AS = kind;
   // Four different numbers, so that a mix-up of position and size shows when the element is
   // compared.
   d.SG_MASTER_GUI_X = 0.3f;
   d.SG_MASTER_GUI_Y = 0.2f;
   d.SG_MASTER_GUI_W = 0.05f;
   d.SG_MASTER_GUI_H = 0.4f;
   return g;
}

// The element of structure generator (0, 0, 0, sg).
const FFX_Element &element (const Engine_FX_Chain &root, int sg)
{
   // The scene has one element per entry of the master chain, in the same order, so a position in
   // the chain is also an index into the scene. Call this only after a scene was sent and for a
   // generator that has a copy, as the position is used at once.
   int position = -1;
   EXPECT_NE (root.find_MASTER_SG (0, 0, 0, sg, &position), nullptr);
   return *scene (root) [size_t (position)];
}

// The test shapes are flat, so the value at the middle stands for the whole curve. The element
// must have a curve.
float curve_level (const FFX_Element &e)
{
   return e.FFX_CURVE->get_value_at_X_Position (0.5f, core_bezier ());
}

TEST (Engine_FX_Chain_Feed, WindowLockResendByViewMode)
{
   struct Case
   {
      int view;
      bool lock;
      int i1;
      bool scene;
   };
   // Only views 1 and 2 send a scene. View 3 is outside the known range and is reported as 0, like
   // view 0, while the lock flag passes through unchanged in each view.
   const Case cases [] = { { 0, false, 0, false }, { 1, true, 1, true }, { 2, false, 2, true }, { 3, true, 0, false } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.view);
      Root_Ptr root = make_root ();
      master_control (*root, 0, 0, SG_MODE_FLW);
      root->MASTER_show_VELQ = c.view;
      root->VELQ_Lock_WH = c.lock;
      root->VELQ_Lock_WH_Proportion = 4.25f;
      root->resend_MASTER_VELQ_LOCK_WH_INFO ();

      ASSERT_FALSE (root->POST_list.empty ());
      // The lock record comes first, with the scene behind it where there is one.
      const COMMAND_POST &r = *root->POST_list [0];
      EXPECT_EQ (r.code, CMD_GUI_WINDOW_LOCK);
      EXPECT_EQ (r.f1, 4.25f);
      EXPECT_EQ (r.i1, c.i1);
      EXPECT_EQ (r.i2, c.lock ? 1 : 0);
      EXPECT_EQ (r.a, 0);
      EXPECT_EQ (find_code (*root, CMD_GUI_SCENE) != nullptr, c.scene);
   }
}

TEST (Engine_FX_Chain_Feed, ElementCopiesTheMasterControl)
{
   Root_Ptr root = make_root ();
   root->VELQ_openGL_currently_edited = 3;
   // Number 4 is the generator's identity and not its place in the list, where it comes seventh.
   SG *g = master_control (*root, 4, 0, SG_MODE_FLW);
   SG_DATA &d = *g->data;
   std::strcpy (d.SG_FINAL_LABEL, "Drive:HASFOL::the drive");
   d.SG_VPG [TAVO_VPG_VST] = 0;
   d.SG_VPG [TAVO_VPG_LOCK] = 2;
   // The colour is packed as alpha, red, green, blue: 0x80FF4000 has alpha 0x80 = 128, red 255,
   // green 0x40 = 64 and blue 0. The element holds the parts as floats in the order red, green,
   // blue, alpha.
   d.SG_COLOR [3] = int32_t (0x80FF4000u);
   d.SG_COLOR [12] = int32_t (0xFF0000FFu);
   d.FFX_PARAM [48] = 0.12f;
   d.FFX_GROUP [2] = true;
   d.SG_GRID_X = 8;
   d.SG_GRID_Y = 4;
   d.SG_MASTER_FINAL_LABEL_X = 0.1f;
   d.SG_MASTER_FINAL_UNIT_FONT = 2.f;
   d.SG_GUI_POS_CURRENT_IN = 0.25f;
   d.SG_GUI_POS_CURRENT_OUT = 0.5f;
   d.SG_GUI_POS_FOLLOW_OUT = 0.75f;
   d.SG_GUI_POS_DEFAULT = 0.125f;
   d.SG_UNIT = 14;
   d.SG_HISTORY_VALUE [5] = 0.3f;
   d.SG_HISTORY_INDEX = 6;
   d.SG_HISTORY_RECORDING = true;
   // Added to the one shape a new generator already has, hence the shape count of 2 below.
   g->SG_LFO_SHAPE.push_back (flat_shape (0.5f));

   // The control was marked after its generator was added and no rebuild is called here, so the
   // send itself must bring the master chain up to date.
   root->OPENGL_Send_FFX_Data ();
   const COMMAND_POST *r = find_code (*root, CMD_GUI_SCENE);
   ASSERT_NE (r, nullptr);
   EXPECT_EQ (r->f1, 6.5f);
   EXPECT_EQ (r->i1, 3);
   const std::vector <FFX_Element *> &elements = scene (*root);
   ASSERT_EQ (elements.size (), root->MASTER_SG_CHAIN.size ());
   // Six decoration copies come first.
   const FFX_Element &e = *elements [6];
   // Ties the fixed index to the lookup by identity: both ways must reach the same element.
   EXPECT_EQ (&e, &element (*root, 4));
   EXPECT_EQ (e.ID_LV, 0);
   EXPECT_EQ (e.ID_SG, 4);
   EXPECT_EQ (e.FFX_HOST_PARAM, 0);
   EXPECT_EQ (e.FFX_TYPE, 15);
   EXPECT_EQ (e.FFX_X, 0.3f);
   EXPECT_EQ (e.FFX_Y, 0.2f);
   EXPECT_EQ (e.FFX_W, 0.05f);
   EXPECT_EQ (e.FFX_H, 0.4f);
   EXPECT_EQ (e.FFX_GRID_X, 8);
   EXPECT_EQ (e.FFX_GRID_Y, 4);
   EXPECT_EQ (e.FFX_SHAPE_COUNT, 2);
   EXPECT_EQ (e.FFX_LABEL_X, 0.1f);
   EXPECT_EQ (e.FFX_UNIT_FONT, 2.f);
   EXPECT_EQ (e.FFX_RATIO, 6.5f);
   const float orange [4] = { 255.f, 64.f, 0.f, 128.f };
   const float blue [4] = { 0.f, 0.f, 255.f, 255.f };
   for (int i = 0; i < 4; ++i)
   {
      EXPECT_EQ (e.FFX_COLOR [3] [i], orange [i]) << i;
      EXPECT_EQ (e.FFX_COLOR [12] [i], blue [i]) << i;
   }
   EXPECT_EQ (e.FFX_PARAM [48], 0.12f);
   EXPECT_TRUE (e.FFX_GROUP [2]);
   EXPECT_EQ (e.FFX_POS_CURRENT_IN, 0.25f);
   EXPECT_EQ (e.FFX_POS_CURRENT_OUT, 0.5f);
   EXPECT_EQ (e.FFX_POS_FOLLOW_OUT, 0.75f);
   EXPECT_EQ (e.FFX_POS_DEFAULT, 0.125f);
   EXPECT_EQ (e.FFX_UNIT, 14);
   EXPECT_EQ (e.FFX_VPG_LOCK, 2);
   // The label text arrives whole, colons included; the separate value text is still empty because
   // no value was sent.
   EXPECT_STREQ (e.FFX_NAME, "Drive:HASFOL::the drive");
   EXPECT_STREQ (e.FFX_LABEL_TEXT, "");
   EXPECT_EQ (e.FFX_RUN_B [5], 0.3f);
   EXPECT_EQ (e.FFX_RUN_D, 6);
   EXPECT_TRUE (e.FFX_ANIMATED);
   // Kind 0 has no curve, even though the generator holds two shapes.
   EXPECT_EQ (e.FFX_CURVE, nullptr);
}

// The display kind mostly fixes the element type, and kind and mode together decide which shape,
// if any, the element carries as its curve.
TEST (Engine_FX_Chain_Feed, ElementTypeAndCurveByKindAndMode)
{
   // Shape 0 lies at 0.2, shape 1 at 0.8; the morph position picks shape 1.
   constexpr float FIRST = 0.2f;
   constexpr float MORPHED = 0.8f;
   // Marks a case without a curve; it lies outside the levels the shapes use.
   constexpr float NONE = -1.f;
   struct Case
   {
      int kind;
      int mode;
      int type;
      float curve;
   };
   // Kind 5 is the one whose type follows the mode: 7 for FLW and WAV, 8 for LFO, 9 for SEQ and
   // ENV. Where a curve is sent, LFO takes the morphed shape and the other modes take shape 0. WAV
   // has a curve with kind 5 but none with kind 4.
   const Case cases [] =
   {
      { 0, SG_MODE_FLW, 15, NONE },    { 1, SG_MODE_LFO, 15, NONE },   { 6, SG_MODE_FLW, 15, NONE },
      { 2, SG_MODE_FLW, 21, NONE },    { 3, SG_MODE_FLW, 21, NONE },   { 11, SG_MODE_FLW, 33, NONE },
      { 4, SG_MODE_FLW, 7, FIRST },    { 4, SG_MODE_LFO, 7, MORPHED }, { 4, SG_MODE_SEQ, 7, NONE },
      { 4, SG_MODE_WAV, 7, NONE },     { 5, SG_MODE_FLW, 7, FIRST },   { 5, SG_MODE_WAV, 7, FIRST },
      { 5, SG_MODE_LFO, 8, MORPHED },  { 5, SG_MODE_SEQ, 9, NONE },    { 5, SG_MODE_ENV, 9, NONE },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE ("kind " + std::to_string (c.kind) + " mode " + std::to_string (c.mode));
      Root_Ptr root = make_root ();
      SG *g = master_control (*root, 0, c.kind, c.mode);
      // Drops the shape a new generator starts with, so that index 0 really is the flat one at
      // 0.2.
      g->clear_SG_LFO_SHAPE ();
      g->SG_LFO_SHAPE.push_back (flat_shape (FIRST));
      g->SG_LFO_SHAPE.push_back (flat_shape (MORPHED));
      // With two shapes, position 1 is the second one, so the morphed curve must read 0.8 and
      // cannot be mistaken for shape 0.
      g->data->SGC_GUI_FOLLOW_OUT [SGC_MORPH] = 1.f;
      root->OPENGL_Send_FFX_Data ();
      const FFX_Element &e = element (*root, 0);
      EXPECT_EQ (e.FFX_TYPE, c.type);
      if (c.curve == NONE)
      {
         EXPECT_EQ (e.FFX_CURVE, nullptr);
      }
      else
      {
         ASSERT_NE (e.FFX_CURVE, nullptr);
         EXPECT_FLOAT_EQ (curve_level (e), c.curve);
      }
   }
}

TEST (Engine_FX_Chain_Feed, DecorationElementTypes)
{
   // Without master controls the scene holds just the seven decorations. FRONT is the last of
   // them, so master controls go in before it, behind the other six.
   Root_Ptr root = make_root ();
   // A design may give a decoration generator any kind; unknown ones draw nothing.
   root->SG_SPECIAL [Engine_FX_Chain::SG_SPECIAL_SUPERFORM3]->data->SG_GUI_SHOWS_AS = 15;
   root->OPENGL_Send_FFX_Data ();
   std::vector <int> types;
   for (const FFX_Element *e : scene (*root))
   {
      types.push_back (e->FFX_TYPE);
   }
   // BACK, PLAQUE 1, PLAQUE 2, SUPERFORM 1 to 3, FRONT.
   EXPECT_EQ (types, (std::vector <int> { 1, 2, 3, 4, 5, 0, 27 }));
}

TEST (Engine_FX_Chain_Feed, ViewMode2SendsTheMarkedLabels)
{
   for (const int view : { 1, 2 })
   {
      SCOPED_TRACE (view);
      Root_Ptr root = make_root ();
      // The decoration copies carry identity (0, 0, 0, 0), which names this one.
      master_control (*root, 0, 0, SG_MODE_FLW);
      SG *marked = master_control (*root, 1, 0, SG_MODE_FLW);
      // The leading asterisk is the mark: the unmarked control beside it gets no label record.
      std::strcpy (marked->data->SG_FINAL_LABEL, "*Gain");
      marked->data->SG_GUI_POS_CURRENT_IN = 0.5f;
      root->MASTER_show_VELQ = view;
      root->resend_MASTER_VELQ_LOCK_WH_INFO ();
      if (view == 1)
      {
         EXPECT_EQ (codes (*root), (std::vector <int> { CMD_GUI_WINDOW_LOCK, CMD_GUI_SCENE }));
         continue;
      }
      ASSERT_EQ (codes (*root), (std::vector <int> { CMD_GUI_WINDOW_LOCK, CMD_GUI_SCENE, CMD_GUI_VALUE_LABEL }));
      const COMMAND_POST &label = *root->POST_list [2];
      // Field d carries the generator's number, here 1, so the label is for the marked control.
      EXPECT_EQ (label.d, 1);
      EXPECT_STREQ (label.text, "500 ms");
   }
}

// A second list before the editor took the first: the label must reach the
// editor after the list it belongs to, not be merged into the earlier one.
TEST (Engine_FX_Chain_Feed, LabelsFollowTheNewestList)
{
   Root_Ptr root = make_root ();
   master_control (*root, 0, 0, SG_MODE_FLW);
   SG *marked = master_control (*root, 1, 0, SG_MODE_FLW);
   std::strcpy (marked->data->SG_FINAL_LABEL, "*Gain");
   root->MASTER_show_VELQ = 2;
   root->resend_MASTER_VELQ_LOCK_WH_INFO ();
   root->resend_MASTER_VELQ_LOCK_WH_INFO ();

   std::vector <int> pending;
   for (const COMMAND_POST *r : root->POST_list)
   {
      // Records that were replaced stay in the list with the flag off. Two lock and two scene
      // records are still waiting, but just one label, behind the second scene.
      if (r->pending)
      {
         pending.push_back (r->code);
      }
   }
   EXPECT_EQ (pending, (std::vector <int> { CMD_GUI_WINDOW_LOCK, CMD_GUI_SCENE, CMD_GUI_WINDOW_LOCK, CMD_GUI_SCENE,
                                            CMD_GUI_VALUE_LABEL }));
}

TEST (Engine_FX_Chain_Feed, ValueLabelOfASynchronisedGeneratorUsesTheRateKind)
{
   struct Case
   {
      int sync;
      const char *text;
   };
   // Unit kind 7 unless synchronised: 3 reads in Hz, above 9 in seconds.
   const Case cases [] = { { 0, "50.0 %" }, { 3, "62.62 Hz" }, { 12, "500 ms" } };
   // Half way reads as 50.0 % through unit kind 7 when not synchronised. With sync 3 or 12 the
   // same 0.5 and the same unit kind give a rate or a time instead.
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.sync);
      Root_Ptr root = make_root ();
      SG *g = master_control (*root, 0, 0, SG_MODE_FLW);
      g->data->SG_UNIT = 7;
      g->data->SG_SYNC = c.sync;
      g->data->SG_GUI_POS_CURRENT_IN = 0.5f;
      // A label is sent only for a generator with a copy in the master chain. Nothing here sends a
      // scene, so the chain has to be rebuilt by hand.
      root->MASTER_SG_CHAIN_Rebuild ();
      root->Send_Label_Value_for_this_sg (g, true);
      ASSERT_EQ (root->POST_list.size (), 1u);
      EXPECT_STREQ (root->POST_list [0]->text, c.text);
      EXPECT_EQ (root->POST_list [0]->i2, 1);
   }
}

TEST (Engine_FX_Chain_Feed, LabelForAnIdentityWithoutCopyIsDropped)
{
   Root_Ptr root = make_root ();
   master_control (*root, 0, 0, SG_MODE_FLW);
   root->MASTER_SG_CHAIN_Rebuild ();
   // Number 9 belongs to no generator of this root, so there is no copy to label and nothing is
   // queued.
   root->FX_SG_MASTER_KNOB_send_Label_Value_to_GUI (0, 0, 0, 9, false, "50.0 %", false);
   EXPECT_TRUE (root->POST_list.empty ());
}

// A root whose shape editor is open on g (0, 0, 0, 0): five shapes, and
// its Morph control fed by m (0, 0, 0, 1).
struct Open_Editor
{
   // Must stay the first member: members are built in order of declaration, and g and m are added
   // to this root.
   Root_Ptr root = make_root ();
   SG *g = add_generator (*root, 0, 0, SG_MODE_FLW);
   SG *m = add_generator (*root, 0, 1, SG_MODE_FLW);

   explicit Open_Editor (int shapes = 5)
   {
      g->clear_SG_LFO_SHAPE ();
      for (int k = 0; k < shapes; ++k)
      {
         // Shape k is flat at k / 8, so a value read from a curve tells which shape it came from:
         // 0.25 is shape 2.
         g->SG_LFO_SHAPE.push_back (flat_shape (float (k) / 8.f));
      }
      // Names generator number 1, which is m, as the source of the Morph control.
      g->data->SGC_P [SGC_MORPH] = 1;
      // Releases and updates do nothing while the editor is closed or open on another generator,
      // so the tests using this struct depend on this call.
      root->Enable_SG_EDITOR_SGC_Prop (true, 0, 0, 0);
   }

   // The pool has one processor per editor control, indexed by the control's number. A reference
   // is returned so that tests can also set its fields.
   SG_Processor &pool (int control) { return *(*root->pool) [size_t (control)]; }
};

TEST (Engine_FX_Chain_Feed, MorphReleaseSnapsOnlyAtTheEndOfAGesture)
{
   struct Case
   {
      const char *what;
      bool gesture;
      int shapes;
      float value;
      float expected;
   };
   // Five shapes lie 1 / (5 - 1) = 0.25 apart. 0.4 / 0.25 = 1.6 rounds to 2 and gives 0.5; 0.37 /
   // 0.25 = 1.48 rounds to 1 and gives 0.25. Values outside 0 to 1 end at the nearer end. A single
   // shape has no step to snap to, so 0.4 passes through.
   const Case cases [] =
   {
      { "five shapes, gesture",      true,  5, 0.4f,  0.5f },
      { "five shapes, no gesture",   false, 5, 0.4f,  0.4f },
      { "just below a half step",    true,  5, 0.37f, 0.25f },
      { "above the range",           true,  5, 1.2f,  1.f },
      { "below the range",           true,  5, -0.1f, 0.f },
      { "one shape does not snap",   true,  1, 0.4f,  0.4f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Open_Editor t (c.shapes);
      t.root->morph_gesture = c.gesture;
      t.root->SG_EDITOR_SGC_Set_Value_from_GUI_UP (t.g, SGC_MORPH, c.value);
      // The snapped value must arrive in two places, the generator feeding the control and the
      // control's processor in the pool.
      EXPECT_EQ (t.m->data->SG_GUI_POS_CURRENT_IN, c.expected);
      EXPECT_EQ (t.pool (SGC_MORPH).value_in, c.expected);
      EXPECT_TRUE (t.pool (SGC_MORPH).fake_active [SGC_MORPH]);
      // The release ends the gesture, so a second release would not snap again. The released
      // record is queued only if a gesture was under way.
      EXPECT_FALSE (t.root->morph_gesture);
      EXPECT_EQ (find_code (*t.root, CMD_GUI_CONTROL_RELEASED) != nullptr, c.gesture);
   }
}

TEST (Engine_FX_Chain_Feed, MorphOfAnLfoGeneratorGoesToItsParent)
{
   Open_Editor t;
   SG *parent = add_generator (*t.root, 1, 0, SG_MODE_FLW);
   t.g->data->SG_MODE = SG_MODE_LFO;
   // The parent is found by level and number, here the generator (1, 0) added above.
   t.g->data->CONNECTED_TO_PARENT_LV = 1;
   t.g->data->CONNECTED_TO_PARENT_SG = 0;
   t.root->SG_EDITOR_SGC_Set_Value_from_GUI_UP (t.g, SGC_MORPH, 0.6f);
   // In LFO mode the parent takes the value in place of m, the generator connected to Morph. No
   // gesture is set, so 0.6 is not snapped to a shape.
   EXPECT_EQ (parent->data->SG_GUI_POS_CURRENT_IN, 0.6f);
   EXPECT_EQ (t.m->data->SG_GUI_POS_CURRENT_IN, 0.f);

   // Other modes pass the value nowhere.
   t.g->data->SG_MODE = SG_MODE_SEQ;
   t.root->SG_EDITOR_SGC_Set_Value_from_GUI_UP (t.g, SGC_MORPH, 0.9f);
   EXPECT_EQ (parent->data->SG_GUI_POS_CURRENT_IN, 0.6f);
   EXPECT_EQ (t.m->data->SG_GUI_POS_CURRENT_IN, 0.f);
   // The pool's processor takes the value in this mode as well; only the passing on to a generator
   // is left out.
   EXPECT_EQ (t.pool (SGC_MORPH).value_in, 0.9f);
}

TEST (Engine_FX_Chain_Feed, SyncReleaseSetsTheSyncKindOnce)
{
   Open_Editor t;
   struct Step
   {
      float value;
      int sync;
      bool resync;
   };
   // The kinds fit the value times 9, rounded and held within 0 to 9: 0.5 gives 4.5 and so 5, 0.06
   // gives 0.54 and so 1, and -3 gives 0. The second step repeats the first, and an unchanged kind
   // must not ask for a resync. One editor serves all steps because each depends on the kind left
   // by the one before.
   const Step steps [] = { { 0.5f, 5, true }, { 0.5f, 5, false }, { 1.f, 9, true }, { -3.f, 0, true }, { 0.06f, 1, true } };
   for (const Step &s : steps)
   {
      SCOPED_TRACE (s.value);
      // Cleared before each step, or a request from an earlier step would hide that the repeated
      // value makes none.
      t.root->resync_request = false;
      t.root->SG_EDITOR_SGC_Set_Value_from_GUI_UP (t.g, SGC_SYNC, s.value);
      EXPECT_EQ (t.g->data->SG_SYNC, s.sync);
      EXPECT_EQ (t.root->resync_request, s.resync);
   }
}

TEST (Engine_FX_Chain_Feed, ReleaseOutsideTheOpenGeneratorChangesNothing)
{
   Open_Editor t;
   // The gesture flag and the value 0.125 are markers: a release that got through would clear the
   // one and overwrite the other.
   t.root->morph_gesture = true;
   t.pool (SGC_MORPH).value_in = 0.125f;

   // Tries a generator the editor is not open on, then the first control number past the end, then
   // a negative one. The closed editor comes last, because closing it earlier would hide what the
   // other three calls do.
   t.root->SG_EDITOR_SGC_Set_Value_from_GUI_UP (t.m, SGC_MORPH, 0.5f);
   t.root->SG_EDITOR_SGC_Set_Value_from_GUI_UP (t.g, SGC_COUNT, 0.5f);
   t.root->SG_EDITOR_SGC_Set_Value_from_GUI_UP (t.g, -1, 0.5f);
   t.root->Enable_SG_EDITOR_SGC_Prop (false, -1, -1, -1);
   t.root->SG_EDITOR_SGC_Set_Value_from_GUI_UP (t.g, SGC_MORPH, 0.5f);

   EXPECT_TRUE (t.root->morph_gesture);
   EXPECT_EQ (t.pool (SGC_MORPH).value_in, 0.125f);
   EXPECT_EQ (t.m->data->SG_GUI_POS_CURRENT_IN, 0.f);
   EXPECT_TRUE (t.root->POST_list.empty ());
}

TEST (Engine_FX_Chain_Feed, PendingUpdatesTakeTheNewerCopies)
{
   Open_Editor t;
   t.g->data->SGC_GUI_CURRENT_IN [SGC_RATE] = 0.25f;
   t.root->SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 0);
   t.g->data->SGC_GUI_CURRENT_IN [SGC_RATE] = 0.75f;
   // The first record is still pending, so this call refreshes its payload and queues nothing new.
   t.root->SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 0);

   ASSERT_EQ (codes (*t.root), (std::vector <int> { CMD_GUI_EDITOR_CONTROLS }));
   const COMMAND_POST &r = *t.root->POST_list [0];
   EXPECT_TRUE (r.sender);
   EXPECT_EQ (r.b, 0);
   EXPECT_EQ (r.c, 0);
   EXPECT_EQ (r.d, 0);
   const auto &feed = *static_cast <const SG_EDITOR_SGC_FOR_GUI_UPDATE *> (r.payload);
   EXPECT_EQ (feed.control_values [SGC_RATE], 0.75f);

   // Once the editor has the record, the next update is a new one.
   t.root->POST_list [0]->pending = false;
   t.root->SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 0);
   EXPECT_EQ (codes (*t.root), (std::vector <int> { CMD_GUI_EDITOR_CONTROLS, CMD_GUI_EDITOR_CONTROLS }));
}

TEST (Engine_FX_Chain_Feed, GestureUpdatesSendTheSnappedPositionAndShape)
{
   Open_Editor t;
   t.root->morph_gesture = true;
   t.g->data->SG_SHAPE_CHANGED = true;
   t.g->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 0.4f;
   t.g->data->SGC_GUI_FOLLOW_OUT [SGC_MORPH] = 0.4f;
   // Queues the three records for position 0.4. The update below finds them pending and rewrites
   // them, so the values checked are those for 0.5.
   t.root->SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 0);
   t.g->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 0.5f;
   t.g->data->SGC_GUI_FOLLOW_OUT [SGC_MORPH] = 0.5f;
   // As the engine's slice does.
   t.g->Update_SG_LFO_SHAPE_MORPHED (nullptr);
   t.root->SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 0);

   EXPECT_EQ (codes (*t.root), (std::vector <int> { CMD_GUI_MORPH_POSITION, CMD_GUI_EDITOR_CURRENT_SHAPE,
                                                    CMD_GUI_EDITOR_CONTROLS }));
   const COMMAND_POST &position = *t.root->POST_list [0];
   EXPECT_EQ (position.f1, 0.5f);
   const COMMAND_POST &shape = *t.root->POST_list [1];
   // 0.5 is exactly shape 2's position.
   EXPECT_EQ (shape.f1, 1.f);
   // A copy of the current morphed shape, shape 2.
   EXPECT_FLOAT_EQ (static_cast <TAVO_SHAPE_Store *> (shape.payload)->get_value_at_X_Position (0.5f, core_bezier ()),
                    0.25f);
   // The record needs its own copy, because the generator can recompute its morphed shape while
   // the record is still waiting.
   EXPECT_NE (shape.payload, t.g->SG_LFO_SHAPE_MORPHED);
   // The update has used up the change mark set at the start.
   EXPECT_FALSE (t.g->data->SG_SHAPE_CHANGED);

   // Between two shapes: not exact.
   t.g->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 0.45f;
   // 0.45 / 0.25 = 1.8 rounds to 2, so the position sent is again 0.5. The shape itself lies
   // between shapes 1 and 2, so its exact flag drops to 0.
   t.root->SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 0);
   EXPECT_EQ (t.root->POST_list [0]->f1, 0.5f);
   EXPECT_EQ (t.root->POST_list [1]->f1, 0.f);
}

TEST (Engine_FX_Chain_Feed, UpdateNeedsTheEditorAndTheGenerator)
{
   Open_Editor t;
   // No generator has number 7, so this finds nothing to report even though the editor is open.
   t.root->SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 7);
   t.root->Enable_SG_EDITOR_SGC_Prop (false, -1, -1, -1);
   t.root->SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 0);
   EXPECT_TRUE (t.root->POST_list.empty ());
   EXPECT_FALSE (t.root->editor_active);
   // Closing also resets the stored identity to the -1 passed in, so number 0 is not left behind
   // as if it were still open.
   EXPECT_EQ (t.root->editor_ID_SG, -1);
}

} // namespace
