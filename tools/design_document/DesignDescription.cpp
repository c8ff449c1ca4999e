// The product's design: one noise-gate slot (effect type 12), sixty master
// generators that wire it to the main surface and the host, the seven
// decoration generators and the level table, written in the short form.

#include "DesignXml.h"

#include <string>
#include <vector>

namespace design
{

namespace
{

const std::string TYPE_NAME = ":Variz Vostane";
constexpr int NBR_BANDS = 8;
constexpr int NBR_LEVELS = 60;
const char *const BANDS [NBR_BANDS] = { "SUB", "LOW", "LOW MID", "MID LOW", "MID", "MID HIGH", "HIGH", "HIGHER" };

// Band b's three master levels and its two relay levels.
int threshold_level (int b) { return 59 - 3 * b; }
int display_level (int b) { return 58 - 3 * b; }
int solo_level (int b) { return 57 - 3 * b; }
int threshold_relay_level (int b) { return 29 - b; }
int solo_relay_level (int b) { return 21 - b; }
// META m (1 to 8) sits on level 9 - m.
int meta_level (int m) { return 9 - m; }

constexpr int LV_DRY_WET = 0;
constexpr int LV_GENERAL = 9;
constexpr int LV_VOSTANE_RELAY = 10;
constexpr int LV_CLEAN_RELAY = 11;
constexpr int LV_GATE_RELAY = 12;
constexpr int LV_LR_LINK_RELAY = 13;
constexpr int LV_TRANSIENT_GATE = 30;
constexpr int LV_CLEANING_GATE = 31;
constexpr int LV_NOISE_GATE = 32;
constexpr int LV_ON = 33;
constexpr int LV_BYPASS = 34;
constexpr int LV_GATE_INVERT = 35;

// Display kinds (PN).
constexpr int KIND_KNOB = 0;
constexpr int KIND_TRIGGER = 2;
constexpr int KIND_SWITCH = 3;
constexpr int KIND_RELAY = 5;
constexpr int KIND_META = 11;

// Modes (O).
constexpr int MODE_FLW = 0;
constexpr int MODE_LFO = 1;
constexpr int MODE_WAV = 4;
constexpr int MODE_META = 6;

// Unit kinds (PV).
constexpr int UNIT_PERCENT = 7;
constexpr int UNIT_OFF_ON = 11;
constexpr int UNIT_DRY_WET = 12;
constexpr int UNIT_LEVEL = 14;

// Lock values (GJN): which preset load modes apply a control.
constexpr int LOCK_THRESHOLD = 0;
constexpr int LOCK_SOLO = 1;
constexpr int LOCK_SWITCH = 3;

enum class Shape { rising, falling, one };

struct Rect
{
   double x;
   double y;
   double w;
   double h;
};
constexpr Rect NO_RECT { -1.0, 0.0, 0.0, 0.0 };

// The look of a kind of control on the main surface: element values (I)
// and ARGB colours (H) by index.
struct Style
{
   std::vector <std::pair <int, double>> values;
   std::vector <std::pair <int, uint32_t>> colours;
};

// Knobs: a body filling most of the tick ring (5) with a thin dark rim
// (53) inside its own rectangle (51), a pointer line that ends inside the
// body (12, 13: its ends, 14: its width; colour 4) and a ring of ten ticks
// (32; colour 9). Colours 7 and 8 of knobs and buttons are the overlay's
// name and value texts.
const Style KNOB_STYLE {
   { { 0, 0.5 }, { 1, 0.2 }, { 5, 0.7 }, { 8, 0.3 }, { 10, 0.0 }, { 12, 0.3 }, { 13, 0.82 }, { 14, 0.4 }, { 32, 0.1 },
     { 33, 0.15 }, { 34, 0.15 }, { 35, 0.17 }, { 36, 0.6 }, { 51, 0.15 }, { 52, 1.0 }, { 53, 0.1 } },
   { { 1, 0xFF3A3F47 }, { 2, 0xFFB8BEC6 }, { 3, 0xFF24272C }, { 4, 0xFFE6EAF0 }, { 6, 0xFF4FC3F7 }, { 7, 0xC8B8BEC6 },
     { 8, 0xFFD8DDE3 }, { 9, 0xFF8A9099 } }
};
// Buttons: a shadow (7) that fades within the grown rectangle (21, 12), so
// no edge of it shows; a lit button glows in colours 1 and 5, dark enough
// for its label (colour 7) to read on it.
const Style BUTTON_STYLE {
   { { 1, 0.02 }, { 6, 0.3 }, { 7, 0.02 }, { 12, 0.5 }, { 14, 0.1 }, { 21, 0.5 } },
   { { 0, 0xFF2D3035 }, { 1, 0xFF1A5E99 }, { 5, 0xFF4FA8E0 }, { 7, 0xFFD8DDE3 } }
};
// Band views: frame (0), grid (6; colours 1, 2), the curve's line and the
// area under it (colours 4, 3), the cross lines (colour 6) and a level bar
// at the right (12 to 15; colour 5).
const Style DISPLAY_STYLE {
   { { 0, 1.0 }, { 1, 0.05 }, { 6, 1.0 }, { 12, 0.6 }, { 14, 0.04 }, { 15, 0.8 }, { 23, 0.3 }, { 26, 0.3 }, { 27, 0.2 } },
   { { 0, 0xFF3A3F47 }, { 1, 0xFF1B1E22 }, { 2, 0xFF2D3035 }, { 3, 0x402A7FBF }, { 4, 0xFF7FD4FF }, { 5, 0xFF4FC3F7 },
     { 6, 0xFF5A6068 } }
};
const Style BACK_STYLE {
   { { 0, 0.3 }, { 1, 0.5 }, { 2, 0.5 }, { 3, 0.25 } },
   { { 0, 0xFF16181B } }
};
const Style FRONT_STYLE {
   { { 1, 0.02 }, { 2, 0.5 }, { 3, 0.1 } },
   { { 0, 0xFF000000 } }
};
const Style PLAQUE_1_STYLE {
   { { 0, 0.01 }, { 1, 0.03 }, { 2, 0.98 }, { 3, 0.76 }, { 4, 0.5 }, { 5, 0.3 }, { 6, 0.5 } },
   { { 0, 0xFF30343A }, { 1, 0xFF0D0E10 }, { 2, 0xFF25282D }, { 3, 0xFF0D0E10 } }
};
const Style PLAQUE_2_STYLE {
   { { 0, 0.01 }, { 1, 0.79 }, { 2, 0.98 }, { 3, 0.19 }, { 4, 0.5 }, { 5, 0.3 }, { 6, 0.5 } },
   { { 0, 0xFF30343A }, { 1, 0xFF0D0E10 }, { 2, 0xFF25282D }, { 3, 0xFF0D0E10 } }
};

// One generator element's fields; what a generator does not set keeps the
// value below.
struct Generator
{
   int level = 0;            // B
   int fx = 0;               // C
   int index = 0;            // D
   std::string name;         // E, without the effect type name
   std::string label;        // F; empty: the full name
   int mode = MODE_FLW;      // O
   int kind = KIND_KNOB;     // PN
   int shows_is = 0;         // PO
   int forced = -1;          // PP
   int unit = UNIT_OFF_ON;   // PV
   int to_master = -1;       // L, not written when -1
   int parent_level = -1;    // GB, with GA 0; none when -1
   int host = -1;            // GI
   int preset = -1;          // GJ
   int lock = -1;            // GJN
   double current = 0.0;     // PA, PB, PC
   double def = 0.0;         // PD
   Rect knob = NO_RECT;      // MA to MD
   Rect master = NO_RECT;    // NA to ND
   bool label_box = false;   // NE to NL
   // The overlay's name and value texts (NE to NG, NI to NK): centre
   // offsets as the overlay reads them, and size value.
   double name_x = 0.5, name_y = 0.5, name_size = 0.1;
   double value_x = 0.5, value_y = 0.5, value_size = 0.1;
   double bar = 2.0;         // PG
   int grid = 16;            // PJ, PK
   int snap = 0;             // PL
   Shape shape = Shape::rising;
   double meta = -1.0;       // PW0, not written when below 0
   // I13 above 0.5: a click switches on, the next off; else the button is
   // on only while held.
   bool latching = false;
   const Style *style = nullptr;
};

Element shapes (Shape shape)
{
   const bool starts_high = (shape != Shape::rising);
   const bool ends_high = (shape != Shape::falling);
   Element segment ("S0");
   segment.set ("a", 0).set ("b", starts_high ? 100000 : 0).set ("e", 64).set ("f", ends_high ? 100000 : 0);
   Element one ("SH0");
   one.set ("nos", 1).set ("ST", 0).set ("SP", 1).set ("LI", 0).add (segment);
   Element all ("all_shapes");
   all.set ("HS", 1).add (one);
   return all;
}

void set_rect (Element &e, const char *keys [4], const Rect &r)
{
   e.set (keys [0], fraction (r.x)).set (keys [1], fraction (r.y)).set (keys [2], fraction (r.w)).set (keys [3], fraction (r.h));
}

Element to_element (const std::string &tag, const Generator &g)
{
   Element e (tag);
   const std::string full_name = g.name + TYPE_NAME;
   e.set ("A", 0).set ("B", g.level).set ("C", g.fx).set ("D", g.index);
   e.set ("E", full_name).set ("F", g.label.empty () ? full_name : g.label);
   if (g.host >= 0)
      e.set ("GI", g.host);
   if (g.preset >= 0)
      e.set ("GJ", g.preset);
   if (g.lock >= 0)
      e.set ("GJN", g.lock);
   if (g.parent_level >= 0)
      e.set ("GA", 0).set ("GB", g.parent_level);
   if (g.to_master >= 0)
      e.set ("L", g.to_master);

   static const char *knob_keys [4] = { "MA", "MB", "MC", "MD" };
   static const char *master_keys [4] = { "NA", "NB", "NC", "ND" };
   if (g.knob.x >= 0.0)
      set_rect (e, knob_keys, g.knob);
   if (g.master.x >= 0.0)
      set_rect (e, master_keys, g.master);
   if (g.label_box)
   {
      e.set ("NE", fraction (g.name_x)).set ("NF", fraction (g.name_y)).set ("NG", fraction (g.name_size)).set ("NH", 0);
      e.set ("NI", fraction (g.value_x)).set ("NJ", fraction (g.value_y)).set ("NK", fraction (g.value_size)).set ("NL", 0);
   }

   e.set ("O", g.mode);
   e.set ("PA", fraction (g.current)).set ("PB", fraction (g.current)).set ("PC", fraction (g.current));
   e.set ("PD", fraction (g.def));
   e.set ("PE", 0).set ("PF", 0).set ("PG", decimal (g.bar)).set ("PH", 1);
   e.set ("PI", 1).set ("PJ", g.grid).set ("PK", g.grid).set ("PL", g.snap).set ("PM", 0);
   e.set ("PN", g.kind).set ("PO", g.shows_is).set ("PP", g.forced);
   if (g.style != nullptr)
   {
      for (const auto &c : g.style->colours)
         e.set ("H" + std::to_string (c.first), colour (c.second));
      for (const auto &v : g.style->values)
         e.set ("I" + std::to_string (v.first), fraction (v.second));
   }
   if (g.latching)
      e.set ("I13", fraction (1.0));

   // The generator's own defaults of Rate, REC, D, S, R and Mixer.
   static const std::pair <int, double> control_defaults [] = {
      { 5, 0.81 }, { 7, 0.5 }, { 11, 0.1 }, { 12, 0.5 }, { 13, 0.2 }, { 17, 0.5 }
   };
   for (const auto &c : control_defaults)
   {
      const std::string i = std::to_string (c.first);
      e.set ("PQ" + i, fraction (c.second)).set ("PR" + i, fraction (c.second)).set ("PS" + i, fraction (c.second));
   }
   e.set ("PU", 1).set ("PV", g.unit);
   if (g.meta >= 0.0)
      e.set ("PW0", fraction (g.meta));
   e.add (shapes (g.shape));
   return e;
}

// The slot's parameter p: its name, kind, unit and the master level that
// drives it.
Generator slot_generator (int p)
{
   Generator g;
   g.level = -1;
   g.index = p;
   if (p < 2 * NBR_BANDS)
   {
      const int b = p / 2;
      const std::string digit = std::to_string (b);
      if (p % 2 == 0)
      {
         g.name = digit + " SUB";
         g.unit = UNIT_LEVEL;
         g.parent_level = threshold_relay_level (b);
         g.def = 1.0;
      }
      else
      {
         g.name = digit + " SOLO";
         g.kind = KIND_SWITCH;
         g.parent_level = solo_relay_level (b);
      }
   }
   else if (p == 16)
   {
      g.name = "LR Link";
      g.kind = KIND_SWITCH;
      g.parent_level = LV_LR_LINK_RELAY;
   }
   else if (p >= 17 && p <= 19)
   {
      static const char *const names [] = { "GATE", "CLEAN", "VOSTANE" };
      static const int parents [] = { LV_GATE_RELAY, LV_CLEAN_RELAY, LV_VOSTANE_RELAY };
      g.name = names [p - 17];
      g.kind = KIND_TRIGGER;
      g.parent_level = parents [p - 17];
   }
   else if (p == 20)
   {
      g.name = "GENERAL";
      g.unit = UNIT_PERCENT;
      g.parent_level = LV_GENERAL;
      g.current = g.def = 1.0;
   }
   else if (p <= 23)
   {
      g.name = "FUTUR" + std::to_string (p - 20);
      g.unit = UNIT_PERCENT;
   }
   else if (p <= 31)
   {
      const int m = p - 23;
      g.name = "META " + std::to_string (m);
      g.mode = MODE_META;
      g.kind = KIND_META;
      g.parent_level = meta_level (m);
   }
   else if (p == 32)
   {
      g.name = "Dry/Wet";
      g.unit = UNIT_DRY_WET;
      g.parent_level = LV_DRY_WET;
      g.current = g.def = 1.0;
   }
   else
   {
      g.name = "On";
      g.kind = KIND_SWITCH;
      g.current = g.def = 1.0;
   }
   // The repair reads a control's kind from the parameters it ends in.
   g.shows_is = g.kind;

   // Two rows of knobs, On at the left and Dry/Wet at the right.
   if (p < 32)
      g.knob = Rect { 0.12994 + 0.03628 * (p / 2), (p % 2) * 0.5, 0.04587, 0.5 };
   else
      g.knob = Rect { (p == 32) ? 0.87366 : 0.09366, 0.25, 0.04587, 0.5 };
   return g;
}

Element slot ()
{
   Element fx ("FX0");
   fx.set ("A", 0).set ("B", -1).set ("C", 0).set ("D", 12);
   for (int p = 0; p < 34; ++p)
      fx.add (to_element ("SG" + std::to_string (p), slot_generator (p)));
   return fx;
}

void make_relay (Generator &g, const std::string &name, int parent_level, int unit)
{
   g.name = name;
   g.kind = KIND_RELAY;
   g.to_master = 0;
   g.parent_level = parent_level;
   g.unit = unit;
}

void make_host_control (Generator &g, const std::string &name, int kind, int host, int lock, const Rect &r,
                        const std::string &label)
{
   g.name = name;
   g.kind = kind;
   g.to_master = 1;
   g.host = host;
   g.preset = host;
   g.lock = lock;
   g.master = r;
   g.label = label;
   g.label_box = true;
   g.style = (kind == KIND_KNOB) ? &KNOB_STYLE : &BUTTON_STYLE;
   g.latching = (kind == KIND_SWITCH);
}

// The structure, index = level.
std::vector <Generator> structure_generators ()
{
   std::vector <Generator> s (NBR_LEVELS);
   for (int lv = 0; lv < NBR_LEVELS; ++lv)
   {
      s [lv].level = lv;
      s [lv].knob = Rect { 0.05 * (lv % 20), 0.25 * (lv / 20), 0.04587, 0.5 };
   }

   make_relay (s [LV_DRY_WET], "Dry/Wet", LV_ON, UNIT_DRY_WET);
   s [LV_DRY_WET].current = s [LV_DRY_WET].def = 1.0;
   make_relay (s [LV_GENERAL], "GENERAL", LV_ON, UNIT_PERCENT);
   s [LV_GENERAL].current = s [LV_GENERAL].def = 1.0;
   s [LV_GENERAL].shape = Shape::one;
   make_relay (s [LV_VOSTANE_RELAY], "VOSTANE", LV_TRANSIENT_GATE, UNIT_OFF_ON);
   make_relay (s [LV_CLEAN_RELAY], "CLEAN", LV_CLEANING_GATE, UNIT_OFF_ON);
   make_relay (s [LV_GATE_RELAY], "GATE", LV_NOISE_GATE, UNIT_OFF_ON);
   make_relay (s [LV_LR_LINK_RELAY], "LR Link", LV_GATE_INVERT, UNIT_OFF_ON);
   make_relay (s [LV_ON], "On", LV_BYPASS, UNIT_OFF_ON);
   s [LV_ON].current = s [LV_ON].def = 1.0;
   s [LV_ON].shape = Shape::falling;

   for (int m = 1; m <= 8; ++m)
   {
      Generator &g = s [meta_level (m)];
      g.name = "META " + std::to_string (m);
      g.mode = MODE_META;
      g.kind = KIND_META;
      g.to_master = 1;
      g.preset = 29 - m;
      g.meta = (m == 7) ? 0.0 : 1.0;
      g.master = Rect { 0.025 + 0.12 * (m - 1), 0.06716, 0.11, 0.40299 };
   }
   s [meta_level (1)].label = "NOISE VOSTANE:META 1" + TYPE_NAME;
   s [meta_level (2)].label = "Multiband Noisegate Matrix - Fast Percussive & Precise Cleaner:META 2" + TYPE_NAME;

   const double trigger_y = 0.80597;
   const double trigger_h = 0.11194;
   // The triggers' names stand to their right.
   for (int lv : { LV_NOISE_GATE, LV_CLEANING_GATE, LV_TRANSIENT_GATE })
      s [lv].name_x = 0.53;
   make_host_control (s [LV_NOISE_GATE], "GATE", KIND_TRIGGER, 18, LOCK_SWITCH, Rect { 0.405, trigger_y, 0.025, trigger_h },
                      "NOISE GATE::Automatically sets thresholds just above minimum dynamics.");
   make_host_control (s [LV_CLEANING_GATE], "CLEAN", KIND_TRIGGER, 19, LOCK_SWITCH, Rect { 0.525, trigger_y, 0.025, trigger_h },
                      "CLEANING GATE::Automatically sets high thresholds for a hard clean that keeps only the loudest parts.");
   make_host_control (s [LV_TRANSIENT_GATE], "VOSTANE", KIND_TRIGGER, 20, LOCK_SWITCH, Rect { 0.645, trigger_y, 0.025, trigger_h },
                      "TRANSIENT GATE::Automatically sets thresholds to extract transients.");
   make_host_control (s [LV_GATE_INVERT], "Gain", KIND_SWITCH, 16, LOCK_SWITCH, Rect { 0.77, trigger_y, 0.095, trigger_h },
                      "GATE INVERT::Dual Left / Right Channels separate process");
   s [LV_GATE_INVERT].shows_is = 1;
   s [LV_GATE_INVERT].forced = KIND_SWITCH;
   make_host_control (s [LV_BYPASS], "On", KIND_SWITCH, 17, LOCK_SWITCH, Rect { 0.885, trigger_y, 0.095, trigger_h },
                      "BYPASS::Bypass");
   s [LV_BYPASS].forced = KIND_SWITCH;

   for (int b = 0; b < NBR_BANDS; ++b)
   {
      const std::string band = BANDS [b];
      const std::string digit = std::to_string (b);
      // The two highest bands' help texts begin with a blank.
      const std::string help_gap = (b >= 6) ? " " : "";

      make_relay (s [threshold_relay_level (b)], digit + " SUB", display_level (b), UNIT_LEVEL);
      make_relay (s [solo_relay_level (b)], digit + " SOLO", solo_level (b), UNIT_OFF_ON);

      Generator &threshold = s [threshold_level (b)];
      make_host_control (threshold, digit + " SUB", KIND_KNOB, 2 * b, LOCK_THRESHOLD,
                         Rect { 0.02 + 0.12 * b, 0.49254, 0.075, 0.29104 },
                         "*" + band + " Thr:WTSAL" + digit + "::" + help_gap + band + " Gate Threshold");
      threshold.unit = UNIT_LEVEL;
      // Name above the band's wave view, value below it, both clear of
      // the curve: the overlay moves a text by twice the offset from 0.5.
      threshold.name_x = threshold.value_x = 0.51125;
      threshold.name_y = 0.21847;
      threshold.value_y = 0.40997;

      make_host_control (s [solo_level (b)], digit + " SOLO", KIND_SWITCH, 2 * b + 1, LOCK_SOLO,
                         Rect { 0.09 + 0.12 * b, 0.60448, 0.04, 0.08955 }, "SOLO::" + band + " Solo");

      // The band's wave view, fed by the slot's band display data.
      Generator &display = s [display_level (b)];
      display.name = digit + " SUB";
      display.label = band + ":BAND" + digit + TYPE_NAME;
      display.mode = MODE_WAV;
      display.kind = KIND_RELAY;
      display.to_master = 1;
      display.parent_level = threshold_level (b);
      display.unit = UNIT_LEVEL;
      display.master = Rect { 0.025 + 0.12 * b, 0.1, 0.11, 0.33 };
      display.style = &DISPLAY_STYLE;
   }
   s [54].grid = 8;
   s [39].snap = 1;
   return s;
}

// Colour index of a level: a band's threshold and display share one colour,
// its solo the next; the switches and the two named META values have their
// own.
int level_colour (int lv)
{
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      if (lv == threshold_level (b) || lv == display_level (b))
         return 2 * b;
      if (lv == solo_level (b))
         return 2 * b + 1;
   }
   switch (lv)
   {
   case LV_BYPASS: return 17;
   case LV_GATE_INVERT: return 16;
   case 8: return 18;   // META 1
   case 7: return 19;   // META 2
   default: return 21;
   }
}

Element pgui (const std::vector <Generator> &levels)
{
   Element p ("PGUI");
   p.set ("SHO", 1).set ("A", fraction (4.46097)).set ("B", 1).set ("C", 0).set ("D", 25).set ("F", 2);
   p.set ("G", fraction (0.75)).set ("H", "VELQ Variz Vostane");
   for (const Generator &g : levels)
   {
      const std::string i = std::to_string (g.level);
      p.set ("EP" + i, fraction (13.0)).set ("EC" + i, level_colour (g.level)).set ("ES" + i, 1);
      p.set ("EN" + i, g.name + TYPE_NAME);
   }
   return p;
}

Element special (const char *tag, const char *name, int kind, const Style *style)
{
   Generator g;
   g.name = name;
   g.mode = MODE_LFO;
   g.kind = kind;
   g.unit = 0;
   g.bar = 4.0;
   g.style = style;
   return to_element (tag, g);
}

} // namespace

Element build_design_document ()
{
   Element body ("ALL_FX");
   body.add (special ("SG_BACK", "BACK", 7, &BACK_STYLE));
   body.add (special ("SG_FRONT", "FRONT", 8, &FRONT_STYLE));
   body.add (special ("SG_PLAQUE", "PLAQUE 1", 9, &PLAQUE_1_STYLE));
   body.add (special ("SG_PLAQUE2", "PLAQUE 2", 10, &PLAQUE_2_STYLE));
   body.add (special ("SG_SUPERFORM1", "SUPERFORM 1", 12, nullptr));
   body.add (special ("SG_SUPERFORM2", "SUPERFORM 2", 13, nullptr));
   body.add (special ("SG_SUPERFORM3", "SUPERFORM 3", 14, nullptr));

   Element chain ("FXCHAIN");
   chain.set ("A", 1).add (slot ());
   body.add (Element ("FXC").add (chain));

   const std::vector <Generator> levels = structure_generators ();
   Element structure ("Structure");
   structure.set ("As", NBR_LEVELS);
   for (const Generator &g : levels)
      structure.add (to_element ("SG" + std::to_string (g.level), g));
   body.add (Element ("SGC").add (Element ("SGCHAIN").add (structure)));

   body.add (pgui (levels));

   Element root ("DFX");
   root.add (body);
   return root;
}

} // namespace design
