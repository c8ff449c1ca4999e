#pragma once

#include <array>
#include <vector>

namespace velq_test
{

// Plain sample-by-sample form of the noise module's processing with a
// neutral control block: seven crossovers and ten compensation sections per
// channel, one section at a time, band envelopes, channel link, expander
// law, gain ramps and band sum, with the look-ahead as a ring per band.
// The vector code of the module must give the same output.
class NoiseVostaneModel
{
public:
   static constexpr int _nbr_bands = 8;

                  NoiseVostaneModel (float sample_freq, bool lookahead_flag);

   void           set_threshold (int band, float thr);
   void           clear ();
   // src1 null: a mono block, channel 1 left as it is.
   void           process_block (const float *src0, const float *src1, float *dst0, float *dst1, int nbr_spl);

private:
   class Sec2
   {
   public:
      float          _p1 = 0;
      float          _p2 = 0;
      float          _x1 = 0;
      float          _x2 = 0;
      float          _y1 = 0;
      float          _y2 = 0;
      float          process (float x);
   };
   class Sec1
   {
   public:
      float          _c  = 0;
      float          _x1 = 0;
      float          _z1 = 0;
      float          process (float y);
   };
   class Xover
   {
   public:
      Sec2           _sb;
      Sec2           _sa;
      Sec1           _a1;
      void           process (float u, float &lo, float &hi);
   };
   class Channel
   {
   public:
      // Index k for 125 * 2^k Hz
      std::array <Xover, 7> _xo;
      // Compensation sections in the order they are met: after stage 1 on
      // the low path (2k, 8k, 4k) and the high path (125, 500, 250), then
      // on LL (500), LH (125), HL (8k), HH (2k).
      std::array <Sec2, 10> _comp;
      std::array <float, _nbr_bands> _env {};
      std::array <float, _nbr_bands> _env_beg {};
      std::array <std::vector <float>, _nbr_bands> _band;
      std::array <std::vector <float>, _nbr_bands> _line;
      int            _line_pos = 0;
      void           split (const float *src, int nbr_spl);
   };

   float          compute_gain (float env, int band) const;

   float          _fs;
   int            _la_len;
   std::array <float, _nbr_bands> _thr {};
   std::array <float, _nbr_bands> _coef_atk {};
   std::array <float, _nbr_bands> _coef_rls {};
   std::array <Channel, 2> _chn;
};

} // namespace velq_test
