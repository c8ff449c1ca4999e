#include "HostResultVerdict.h"

#include "HostNoiseFinder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>

namespace
{

constexpr int BANDS = Host_Gate_Ears::BANDS;
const char *const BAND_NAMES [BANDS] = { "SUB", "LOW", "LOW MID", "MID LOW", "MID", "MID HIGH", "HIGH", "HIGHER" };
constexpr double INF = std::numeric_limits<double>::infinity ();

// A part stands 10 dB over the noise in some band that holds a hundredth
// of the frame's power or more (a band that holds next to nothing, such as
// one above a telephone's line, makes no part of a faint sound in it), for
// this long.
constexpr double PART_DB = 10.0;
constexpr double PART_FACTOR = 10.0;
constexpr double PART_SHARE = 0.01;
constexpr double LEAST_SECONDS = 0.25;
// Where the noise lies for a frame: the quietest quarter second this far on
// either side of it.
constexpr double SIDE_SECONDS = 3.0;
// Where a pause is heard: in a gap of half a second or more between parts
// (or padding, or the file's ends), once the gate has had time to close
// after a part, and before its look-ahead opens it for the next; to whole
// frames, the nearest.
constexpr double LEAST_GAP = 0.5;
constexpr double AFTER_PART = 0.15;
constexpr double BEFORE_PART = 0.1;
// A pause lies at the thresholds where the gate's law takes this much or
// more of a steady noise at its levels, as it does with every band within
// 3 dB of its threshold (40.6 dB at 3 dB); one over them is heard only
// where it is steady, as a noise is (a note's decay, or a slow follower's
// fall from a part, is none): in the bands that keep it, its levels move
// 3 dB or less from its start to its end, over half a second or more.
constexpr double AT_PROMISE_DB = 40.0;
constexpr double STEADY_DB = 3.0;
// A band's follower has settled where it no longer falls by 0.3 dB from
// frame to frame from over 3 dB above its least.
constexpr double FALLING_DB = 0.3;
constexpr double SETTLED_DB = 3.0;
// Pauses that fall less than this are not cleaned: 10 dB short of the
// least the law promises at the thresholds.
constexpr double FELL_LEAST_DB = 30.0;
constexpr double LOST_MOST_DB = 3.0;
// Past this the output is digital silence (levels bottom out at -300 dB).
constexpr double SILENCE_DB = 150.0;

double db (double power)
{
   return 10.0 * std::log10 (std::max (power, 1e-30));
}

// Numbers as C writes them, whatever the locale; no "-0.0".
std::string fixed (double v, int decimals)
{
   char text [64];
   const auto end = std::to_chars (text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr;
   const std::string shown (text, end);
   return shown.find_first_not_of ("-0.") == std::string::npos ? shown.substr (shown [0] == '-' ? 1 : 0) : shown;
}

std::string signed_db (double v)
{
   const std::string shown = fixed (v, 1);
   return (v > 0.0 && shown != "0.0" ? "+" : "") + shown + " dB";
}

std::string fell_text (double fell_db)
{
   return fell_db >= SILENCE_DB ? std::string ("to digital silence") : fixed (fell_db, 1) + " dB";
}

std::string pauses_text (int n)
{
   return std::to_string (n) + (n == 1 ? " pause" : " pauses");
}

std::string span_text (double first, double last)
{
   return "from " + fixed (first, 3) + " s to " + fixed (last, 3) + " s";
}

std::string band_list (const std::vector<int> &bands)
{
   if (int (bands.size ()) == BANDS)
      return "in every band";
   std::string text = "in ";
   for (size_t i = 0; i < bands.size (); ++i)
      text += (i == 0 ? "" : (i + 1 == bands.size () ? " and " : ", ")) + std::string (BAND_NAMES [bands [i]]);
   return text;
}

double median (std::vector<double> v)
{
   if (v.empty ())
      return 0.0;
   const size_t half = v.size () / 2;
   std::nth_element (v.begin (), v.begin () + std::ptrdiff_t (half), v.end ());
   const double upper = v [half];
   if (v.size () % 2 == 1)
      return upper;
   return 0.5 * (upper + *std::max_element (v.begin (), v.begin () + std::ptrdiff_t (half)));
}

// For every f below frames, the index of the least finite value among
// value [f - before] to value [f + after], or -1: a window of the kind
// both of whose ends move forward, kept in a queue of rising values.
std::vector<int> sliding_least (const std::vector<double> &value, int frames, int before, int after)
{
   std::vector<int> least (size_t (frames), -1);
   std::deque<int> kept;
   const int count = int (value.size ());
   int next = 0;
   for (int f = 0; f < frames; ++f)
   {
      for (; next <= std::min (count - 1, f + after); ++next)
      {
         while (! kept.empty () && value [size_t (kept.back ())] >= value [size_t (next)])
            kept.pop_back ();
         kept.push_back (next);
      }
      while (! kept.empty () && kept.front () < f - before)
         kept.pop_front ();
      if (! kept.empty () && std::isfinite (value [size_t (kept.front ())]))
         least [size_t (f)] = kept.front ();
   }
   return least;
}

// The gate's law (host_gate_loss_db) in a table of hundredths of a dB over
// the threshold: at it or under it the gate closes; 20 times over it (26 dB)
// it is open.
class Gate_Law
{
public:
   Gate_Law ()
   {
      for (int i = 0; i <= STEPS; ++i)
         _loss [size_t (i)] = host_gate_loss_db (double (i) / PER_DB);
   }
   double loss_db (double over_db) const
   {
      if (! (over_db > 0.0))
         return _loss [0];
      const double at = over_db * PER_DB;
      if (at >= STEPS)
         return _loss [STEPS];
      const int i = int (at);
      return _loss [size_t (i)] + (at - i) * (_loss [size_t (i) + 1] - _loss [size_t (i)]);
   }

private:
   static constexpr int PER_DB = 100;
   static constexpr int STEPS = 27 * PER_DB;
   std::array<double, STEPS + 1> _loss {};
};

// What the gate's law takes of a steady sound of these band levels: the
// fall of their sum, and the bands that keep a tenth or more of what is
// left, with the most any of them lies over its threshold.
struct Promise
{
   double db = 0.0;
   double over_db = -INF;
   std::vector<int> bands;
};

Promise promise_of (const std::array<double, BANDS> &level, const std::array<double, BANDS> &threshold, const Gate_Law &law)
{
   Promise p;
   std::array<double, BANDS> kept {};
   double all = 0.0;
   double left = 0.0;
   for (int b = 0; b < BANDS; ++b)
   {
      const double t = threshold [size_t (b)];
      // A band the gate leaves open (a threshold of 0) keeps all of it.
      kept [size_t (b)] = t > 0.0 ? level [size_t (b)] * std::pow (10.0, -law.loss_db (db (level [size_t (b)]) - db (t)) / 10.0)
                                  : level [size_t (b)];
      all += level [size_t (b)];
      left += kept [size_t (b)];
   }
   p.db = all > 0.0 ? db (all) - db (left) : INF;
   for (int b = 0; b < BANDS; ++b)
      if (left > 0.0 && kept [size_t (b)] >= 0.1 * left)
      {
         p.bands.push_back (b);
         if (threshold [size_t (b)] > 0.0)
            p.over_db = std::max (p.over_db, db (level [size_t (b)]) - db (threshold [size_t (b)]));
      }
   return p;
}

struct Pause
{
   int first = 0;
   int end = 0;
   int settled = 0;   // where every band's follower has settled
   double fell = 0.0;
   Promise promise;
   bool steady = false;
   bool between_parts = false;
};

// The judgement, step by step.
class Judge
{
public:
   Judge (const std::vector<Host_Check_Frame> &frames, const std::array<double, BANDS> &threshold, double frame_seconds)
   :  _frames (frames), _threshold (threshold), _frame_seconds (frame_seconds), _n (int (frames.size ())),
      _least (std::max (1, int (std::ceil (LEAST_SECONDS / frame_seconds - 1e-9))))
   {
      sum_up ();
   }

   Host_Result_Verdict verdict ()
   {
      find_parts ();
      find_pauses ();
      Host_Result_Verdict v;
      v.at_thresholds = summary (_at);
      v.over_thresholds = summary (_over);
      judge_parts (v);
      say (v);
      return v;
   }

private:
   enum class Kind { free, part, padding };

   // Each frame's score (the mean of its bands in dB), and sums from the
   // start of the scores, the band levels and the padding, for the means
   // of windows.
   void sum_up ()
   {
      _score.assign (size_t (_n), 0.0);
      _score_sum.assign (size_t (_n) + 1, 0.0);
      _level_sum.assign (size_t (_n) + 1, std::array<double, BANDS> {});
      _padding_sum.assign (size_t (_n) + 1, 0);
      for (int f = 0; f < _n; ++f)
      {
         const auto &frame = _frames [size_t (f)];
         double s = 0.0;
         for (int b = 0; b < BANDS; ++b)
         {
            s += db (frame.level [size_t (b)]);
            _level_sum [size_t (f) + 1] [size_t (b)] = _level_sum [size_t (f)] [size_t (b)] + frame.level [size_t (b)];
         }
         _score [size_t (f)] = s / BANDS;
         _score_sum [size_t (f) + 1] = _score_sum [size_t (f)] + _score [size_t (f)];
         _padding_sum [size_t (f) + 1] = _padding_sum [size_t (f)] + (frame.padding ? 1 : 0);
      }
   }

   // The mean band levels of frames first to end - 1.
   std::array<double, BANDS> mean_level (int first, int end) const
   {
      std::array<double, BANDS> level {};
      for (int b = 0; b < BANDS; ++b)
         level [size_t (b)] = (_level_sum [size_t (end)] [size_t (b)] - _level_sum [size_t (first)] [size_t (b)]) / (end - first);
      return level;
   }

   // A flat stretch at an end of the file (every frame within 3 dB of its
   // first quarter second), with the followers' way from the sound beside
   // it, that lies 10 dB or more under the quietest
   // quarter second of the SIDE_SECONDS beside it: padding that no flag
   // told, such as dither after a gain, whatever the thresholds were set
   // at. The frames it covers from that end, or 0. quiet: the windows'
   // scores, infinite where they hold padding.
   int edge (const std::vector<double> &quiet, int side, bool from_start) const
   {
      const int windows = int (quiet.size ());
      // The k-th frame, and the window that starts k frames, from that end.
      const auto frame = [&] (int k) { return from_start ? k : _n - 1 - k; };
      const auto window = [&] (int k) { return from_start ? k : windows - 1 - k; };
      int k = 0;
      while (k < windows && ! std::isfinite (quiet [size_t (window (k))]))
         ++k;
      if (k == windows)
         return 0;
      const double level = quiet [size_t (window (k))];
      int end = k;
      while (end < _n && std::fabs (_score [size_t (frame (end))] - level) <= SETTLED_DB)
         ++end;
      // With the followers' way from the sound beside it, which they fall
      // from into the padding after a part.
      while (end > 0 && end < _n - 1 && _score [size_t (frame (end))] > _score [size_t (frame (end - 1))] + FALLING_DB)
         ++end;
      double beside = INF;
      for (int w = end; w < std::min (windows, end + side); ++w)
         beside = std::min (beside, quiet [size_t (window (w))]);
      return std::isfinite (beside) && level <= beside - PART_DB ? end : 0;
   }

   // Part frames stand 10 dB over the threshold in some band that holds a
   // hundredth of their power, and over the noise there: the quietest quarter second within SIDE_SECONDS of the
   // frame, free of padding, told or not. So a noise that the thresholds
   // lie under is no part, and padding they were set at does not make the
   // noise beside it one.
   void find_parts ()
   {
      const int side = int (std::lround (SIDE_SECONDS / _frame_seconds));
      const int windows = std::max (0, _n - _least + 1);
      std::vector<double> quiet (size_t (windows), INF);
      for (int i = 0; i < windows; ++i)
         if (_padding_sum [size_t (i + _least)] == _padding_sum [size_t (i)])
            quiet [size_t (i)] = (_score_sum [size_t (i + _least)] - _score_sum [size_t (i)]) / _least;
      const int head = edge (quiet, side, true);
      const int tail = edge (quiet, side, false);
      for (int i = 0; i < windows; ++i)
         if (i < head || i + _least > _n - tail)
            quiet [size_t (i)] = INF;
      const std::vector<int> noise_at = sliding_least (quiet, _n, side, side - _least + 1);

      _kind.assign (size_t (_n), Kind::free);
      _under.assign (size_t (_n), 0.0);
      for (int f = 0; f < _n; ++f)
      {
         const Host_Check_Frame &frame = _frames [size_t (f)];
         std::array<double, BANDS> noise = _threshold;
         if (noise_at [size_t (f)] >= 0)
         {
            const auto level = mean_level (noise_at [size_t (f)], noise_at [size_t (f)] + _least);
            for (int b = 0; b < BANDS; ++b)
               noise [size_t (b)] = std::max (noise [size_t (b)], level [size_t (b)]);
         }
         double all = 0.0;
         for (int b = 0; b < BANDS; ++b)
            all += frame.level [size_t (b)];
         bool stands = false;
         for (int b = 0; b < BANDS; ++b)
         {
            stands = stands
                     || (noise [size_t (b)] > 0.0 && frame.level [size_t (b)] >= PART_FACTOR * noise [size_t (b)]
                         && frame.level [size_t (b)] >= PART_SHARE * all);
            // What lies under the thresholds: the noise the gate is there
            // to take.
            _under [size_t (f)] += std::min (double (frame.level [size_t (b)]), _threshold [size_t (b)]);
         }
         _kind [size_t (f)] = frame.padding ? Kind::padding : stands ? Kind::part : Kind::free;
      }
      for (int f = 0; f < _n;)
      {
         int e = f;
         while (e < _n && _kind [size_t (e)] == _kind [size_t (f)])
            ++e;
         if (_kind [size_t (f)] == Kind::part)
         {
            if (e - f >= _least)
               _parts.emplace_back (f, part_end (f, e));
            std::fill (_kind.begin () + (e - f >= _least ? _parts.back ().second : f), _kind.begin () + e, Kind::free);
         }
         f = e;
      }
   }

   // Where a part's frames first to end - 1 end in fact: the followers
   // fall from it after it has ended, at their release (some 87 dB a
   // second), so that frames after its end still stand over the noise.
   // Those where the followers still fall and the input's power is back
   // within 3 dB of the pause after it (its median, or the part's last
   // frame's where the file or padding follows at once) are the pause's.
   int part_end (int first, int end) const
   {
      int free_end = end;
      while (free_end < _n && free_end < end + 2 * _least && _kind [size_t (free_end)] == Kind::free)
         ++free_end;
      std::vector<double> power;
      for (int g = end; g < free_end; ++g)
         power.push_back (_frames [size_t (g)].in_power);
      const double pause = power.empty () ? _frames [size_t (end) - 1].in_power : median (power);
      int e = end;
      while (e - 1 >= first + _least && _frames [size_t (e) - 1].in_power <= 2.0 * pause
             && (e == _n || _score [size_t (e) - 1] > _score [size_t (e)]))
         --e;
      return e;
   }

   // Frames first to end - 1 as a pause: the median of their drops, and of
   // each band's level where its follower has settled, and what the gate's
   // law takes of a steady noise at those levels.
   Pause pause_of (int first, int end) const
   {
      Pause p;
      p.first = first;
      p.end = end;
      std::vector<double> drops;
      for (int g = first; g < end; ++g)
         drops.push_back (db (_frames [size_t (g)].in_power) - db (_frames [size_t (g)].out_power));
      p.fell = median (drops);
      std::array<std::vector<double>, BANDS> levels;
      std::array<double, BANDS> level {};
      p.settled = first;
      for (int b = 0; b < BANDS; ++b)
      {
         const auto [from, to] = settled (b, first, end);
         p.settled = std::max (p.settled, from);
         for (int g = from; g < to; ++g)
            levels [size_t (b)].push_back (_frames [size_t (g)].level [size_t (b)]);
         level [size_t (b)] = median (levels [size_t (b)]);
      }
      p.promise = promise_of (level, _threshold, _law);
      // Steady where the bands that keep it from falling are: each for half
      // a second or more, moving STEADY_DB or less from its start to its
      // end (no note's decay).
      p.steady = true;
      for (const int b : p.promise.bands)
         p.steady = p.steady && levels [size_t (b)].size () * _frame_seconds >= LEAST_GAP - 0.5 * _frame_seconds
                    && std::fabs (trend (levels [size_t (b)])) <= STEADY_DB;
      return p;
   }

   // How far levels (powers, one a frame) move from the first to the last,
   // in dB: from the median of their first third to that of their last, as
   // far again as the two lie apart, so that a frame or two of another
   // level at either end does not count.
   static double trend (const std::vector<double> &level)
   {
      const auto third = std::ptrdiff_t (level.size () / 3);
      if (third == 0)
         return 0.0;
      const double early = median (std::vector<double> (level.begin (), level.begin () + third));
      const double late = median (std::vector<double> (level.end () - third, level.end ()));
      return 1.5 * (db (late) - db (early));
   }

   // Where band b's follower has settled in frames first to end - 1: from
   // the first frame to the last from which it does not fall by FALLING_DB
   // or more to the next from over SETTLED_DB above its least there, as it
   // falls from a part before them, or into a quieter stretch after them.
   std::pair<int, int> settled (int b, int first, int end) const
   {
      const auto level = [&] (int g) { return db (_frames [size_t (g)].level [size_t (b)]); };
      double least = INF;
      for (int g = first; g < end; ++g)
         least = std::min (least, level (g));
      const auto falling = [&] (int g) { return g + 1 < _n && level (g) > least + SETTLED_DB && level (g) > level (g + 1) + FALLING_DB; };
      int from = first;
      while (from < end - 1 && falling (from))
         ++from;
      int to = end;
      while (to - 1 > from && falling (to - 1))
         --to;
      return { from, to };
   }

   // Whether frame f of a pause (settled from first) lies at the
   // thresholds, with the frames on either side of it.
   bool at_thresholds (int f, int first, int end) const
   {
      return promise_of (mean_level (std::max (first, f - 1), std::min (end, f + 2)), _threshold, _law).db >= AT_PROMISE_DB;
   }

   // The pauses: gaps of free frames between parts and padding, the gate
   // given time to close after a part and its look-ahead before the next.
   // A pause where the noise changes, or where the thresholds were set at
   // padding beside the noise, is heard as two or more: where it lies at
   // the thresholds and where over them, each a quarter of a second or
   // more (a shorter stretch heard with the one before it).
   void find_pauses ()
   {
      const int after = int (std::lround (AFTER_PART / _frame_seconds));
      const int before = int (std::lround (BEFORE_PART / _frame_seconds));
      // The frames that end a part and start the next hold some of it.
      const int gap = int (std::lround (LEAST_GAP / _frame_seconds)) - 1;
      for (int f = 0; f < _n;)
      {
         int e = f;
         while (e < _n && _kind [size_t (e)] == Kind::free)
            ++e;
         if (e == f)
         {
            ++f;
            continue;
         }
         const int first = f > 0 && _kind [size_t (f) - 1] == Kind::part ? f + after : f;
         const int end = e < _n && _kind [size_t (e)] == Kind::part ? e - before : e;
         const bool between = ! _parts.empty () && f > _parts.front ().first && e < _parts.back ().second;
         const int length = e - f;
         f = e;
         if (length < gap || end <= first)
            continue;
         // The levels where the followers have settled: a short pause's
         // first frames are still heard through the fall from the part.
         int from = first;
         for (int b = 0; b < BANDS; ++b)
            from = std::max (from, settled (b, first, end).first);
         std::vector<std::pair<int, bool>> stretches;   // where each starts, and whether it lies at the thresholds
         for (int g = from; g < end;)
         {
            const bool at = at_thresholds (g, from, end);
            int h = g + 1;
            while (h < end && at_thresholds (h, from, end) == at)
               ++h;
            if (stretches.empty () || (h - g >= _least && stretches.back ().second != at))
               stretches.emplace_back (g, at);
            g = h;
         }
         if (stretches.size () > 1 && stretches [1].first - stretches [0].first < _least)
            stretches.erase (stretches.begin () + 1);
         stretches.front ().first = first;
         for (size_t i = 0; i < stretches.size (); ++i)
         {
            const int start = stretches [i].first;
            Pause p = pause_of (start, i + 1 < stretches.size () ? stretches [i + 1].first : end);
            p.between_parts = between;
            if (p.promise.db >= AT_PROMISE_DB)
               _at.push_back (p);
            else if (p.steady)
               _over.push_back (p);
         }
      }
   }

   Host_Result_Verdict::Pauses summary (const std::vector<Pause> &pauses) const
   {
      Host_Result_Verdict::Pauses s;
      if (pauses.empty ())
         return s;
      std::vector<double> fell;
      std::vector<double> over;
      std::vector<double> promise;
      std::array<int, BANDS> keeping {};
      s.count = int (pauses.size ());
      s.first = pauses.front ().first * _frame_seconds;
      s.last = pauses.back ().end * _frame_seconds;
      for (const auto &p : pauses)
      {
         fell.push_back (p.fell);
         over.push_back (p.promise.over_db);
         promise.push_back (p.promise.db);
         for (const int b : p.promise.bands)
            ++keeping [size_t (b)];
      }
      s.fell_db = median (fell);
      s.over_db = median (over);
      s.promise_db = median (promise);
      for (int b = 0; b < BANDS; ++b)
         if (2 * keeping [size_t (b)] >= s.count)
            s.bands.push_back (b);
      // The longest, of those between parts where there are any: the ends
      // of a file may hold padding.
      const bool any_between = std::any_of (pauses.begin (), pauses.end (), [] (const Pause &p) { return p.between_parts; });
      for (const auto &p : pauses)
      {
         const double seconds = (p.end - p.settled) * _frame_seconds;
         if ((p.between_parts || ! any_between) && seconds > s.longest_seconds)
         {
            s.longest_seconds = seconds;
            s.longest_start = p.settled * _frame_seconds;
         }
      }
      return s;
   }

   // How far each part moved: its output against its input without what
   // lies under the thresholds (as its clean source would be heard).
   void judge_parts (Host_Result_Verdict &v) const
   {
      v.parts = int (_parts.size ());
      for (size_t i = 0; i < _parts.size (); ++i)
      {
         double in = 0.0;
         double out = 0.0;
         double under = 0.0;
         std::array<double, BANDS> level {};
         for (int g = _parts [i].first; g < _parts [i].second; ++g)
         {
            const auto &frame = _frames [size_t (g)];
            in += frame.in_power;
            out += frame.out_power;
            under += _under [size_t (g)];
            for (int b = 0; b < BANDS; ++b)
               level [size_t (b)] += frame.level [size_t (b)];
         }
         const int length = _parts [i].second - _parts [i].first;
         Host_Result_Verdict::Part part;
         part.start = _parts [i].first * _frame_seconds;
         part.end = _parts [i].second * _frame_seconds;
         part.level_db = db (in / length);
         part.moved_db = db (out) - db (std::max (in - under, in / PART_FACTOR));
         part.over_db = -INF;
         for (int b = 0; b < BANDS; ++b)
            if (_threshold [size_t (b)] > 0.0)
               part.over_db = std::max (part.over_db, db (level [size_t (b)] / length) - db (_threshold [size_t (b)]));
         if (i == 0 || part.level_db > v.loudest.level_db)
            v.loudest = part;
         if (i == 0 || part.level_db < v.quietest.level_db)
            v.quietest = part;
         if (i == 0 || part.moved_db < v.most_lost.moved_db)
            v.most_lost = part;
      }
   }

   // The line: the figures, then what is wrong and the way out.
   void say (Host_Result_Verdict &v) const
   {
      const auto &a = v.at_thresholds;
      const auto &o = v.over_thresholds;
      std::string text;
      if (a.count + o.count == 0)
         text = "no gap of half a second lies between the parts, where the gate has time to close: how far the noise "
                "fell is not told";
      else
      {
         text = "the noise fell ";
         if (a.count > 0)
            text += fell_text (a.fell_db) + " in the " + pauses_text (a.count) + " where it lies at the thresholds";
         if (a.count > 0 && o.count > 0)
            text += " and ";
         if (o.count > 0)
            text += fell_text (o.fell_db) + " in the " + pauses_text (o.count) + " where it lies "
                    + (std::isfinite (o.over_db) ? fixed (o.over_db, 1) + " dB over them (" + band_list (o.bands) + ", "
                                                 : std::string ("with no threshold set (") + band_list (o.bands) + ", ")
                    + span_text (o.first, o.last) + ")";
      }
      if (v.parts == 0)
         text += "; no part stands 10 dB over the noise for a quarter of a second";
      else if (v.parts == 1)
         text += "; the one part moved " + signed_db (v.loudest.moved_db);
      else
         text += "; the loudest part moved " + signed_db (v.loudest.moved_db) + ", the quietest " + signed_db (v.quietest.moved_db);

      std::vector<std::string> wrong;
      if (std::none_of (_threshold.begin (), _threshold.end (), [] (double t) { return t > 0.0; }))
         wrong.push_back ("every threshold is at 0, where the gate takes nothing: set them at the noise's level "
                          "(velq_host --measure FILE prints them)");
      else if (a.count > 0 && a.fell_db < FELL_LEAST_DB)
         wrong.push_back ("where the noise lies at the thresholds the gate's law takes " + fixed (AT_PROMISE_DB, 0)
                          + " dB or more of a steady noise, and those pauses fell less: a sound that swings over the "
                            "thresholds keeps the gate open there (a crackle, a noise that comes and goes), or a "
                            "parameter given does (BYPASS, GATE INVERT, a SOLO); raise every threshold with --offset 6, "
                            "or look at the parameters given");
      if (o.count > 0 && o.fell_db < FELL_LEAST_DB && ! std::isfinite (o.over_db))
         wrong.push_back ("no threshold is set in " + band_list (o.bands).substr (3)
                          + ", where what sounds in those pauses lies, and the gate takes nothing there (the plug-in keeps "
                            "its settings to steps of 0.0001, and takes one under 0.00005 as 0): set those thresholds at the "
                            "noise's level with --param (velq_host --measure FILE prints them)");
      if (o.count > 0 && o.fell_db < FELL_LEAST_DB && std::isfinite (o.over_db))
      {
         // Where no pause between the parts lies at the thresholds, they
         // were set at something else, padding at the ends, say.
         const bool none_between = std::none_of (_at.begin (), _at.end (), [] (const Pause &p) { return p.between_parts; });
         const std::string stretch = "--stretch " + fixed (o.longest_start, 3) + "," + fixed (o.longest_seconds, 3);
         wrong.push_back ("the thresholds lie under what sounds in those pauses, and the gate's law takes only "
                          + fixed (o.promise_db, 1) + " dB of a steady noise there; if it is noise, "
                          + (none_between ? "measure it again over one of those pauses alone (the longest: " + stretch + ")"
                                          : "clean that part apart, with the noise of its own pauses (the longest: " + stretch + ")")
                          + ", or raise every threshold with --offset " + fixed (o.over_db, 0)
                          + ", which takes as much more of what lies near the noise");
      }
      if (v.parts > 0 && v.most_lost.moved_db < -LOST_MOST_DB)
      {
         const auto &p = v.most_lost;
         wrong.push_back ("the part " + span_text (p.start, p.end) + " lost " + fixed (-p.moved_db, 1)
                          + " dB: the gate's law takes what lies near the thresholds (the part stands " + fixed (p.over_db, 1)
                          + " dB over them at most); lower them, with --offset -6 say, which keeps more of the noise as well");
      }
      v.warning = ! wrong.empty ();
      for (size_t i = 0; i < wrong.size (); ++i)
         text += (i == 0 ? ": " : "; ") + wrong [i];
      v.text = text;
   }

   const std::vector<Host_Check_Frame> &_frames;
   const std::array<double, BANDS> &_threshold;
   const double _frame_seconds;
   const int _n;
   const int _least;
   const Gate_Law _law;
   std::vector<double> _score;
   std::vector<double> _score_sum;
   std::vector<std::array<double, BANDS>> _level_sum;
   std::vector<int> _padding_sum;
   std::vector<Kind> _kind;
   std::vector<double> _under;
   std::vector<std::pair<int, int>> _parts;
   std::vector<Pause> _at;
   std::vector<Pause> _over;
};

} // namespace

Host_Result_Verdict host_judge_result (const std::vector<Host_Check_Frame> &frames,
                                       const std::array<double, BANDS> &threshold, double frame_seconds)
{
   return Judge (frames, threshold, frame_seconds).verdict ();
}
