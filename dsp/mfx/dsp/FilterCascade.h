#pragma once

#include <tuple>

namespace mfx
{
namespace dsp
{

// Filters run one after the other, sample by sample, in the order of the
// template arguments. Each needs process_sample (float, or double for one
// that runs in double) and clear_buffers.
template <class... F>
class FilterCascade
{
public:
   template <int N>
   auto & use_filter () { return std::get<N> (_filter_list); }
   template <int N>
   const auto & use_filter () const { return std::get<N> (_filter_list); }

   void clear_buffers ()
   {
      std::apply ([] (auto &... flt) { (flt.clear_buffers (), ...); }, _filter_list);
   }

   inline float process_sample (float x)
   {
      std::apply ([&x] (auto &... flt) { ((x = float (flt.process_sample (x))), ...); }, _filter_list);
      return x;
   }

private:
   std::tuple<F...> _filter_list;
};

} // namespace dsp
} // namespace mfx
