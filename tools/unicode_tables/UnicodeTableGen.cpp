// Builds the tables of fstb::txt::unicode::CharData from UnicodeData.txt.
// Usage: UnicodeTableGen <UnicodeData.txt> <output.cpp>

#include "fstb/txt/unicode/GenCateg.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace fstb::txt::unicode;

constexpr uint32_t max_code_point = 0x10FFFF;
constexpr int      page_size      = 256;
constexpr int      nbr_pages      = (max_code_point + 1) / page_size;
constexpr uint8_t  no_digit       = 0xFF;

struct Info
{
   uint32_t upper = 0;
   uint32_t lower = 0;
   uint32_t title = 0;
   uint8_t  digit = no_digit;
   uint8_t  categ = GenCateg_Cn;

   auto key () const { return std::make_tuple (upper, lower, title, digit, categ); }
   bool operator < (const Info &other) const { return key () < other.key (); }
};

bool parse_categ (uint8_t &categ, const std::string &name)
{
   static const std::map <std::string, uint8_t> names {
      { "Lu", GenCateg_Lu }, { "Ll", GenCateg_Ll }, { "Lt", GenCateg_Lt },
      { "Lm", GenCateg_Lm }, { "Lo", GenCateg_Lo },
      { "Mn", GenCateg_Mn }, { "Mc", GenCateg_Mc }, { "Me", GenCateg_Me },
      { "Nd", GenCateg_Nd }, { "Nl", GenCateg_Nl }, { "No", GenCateg_No },
      { "Pc", GenCateg_Pc }, { "Pd", GenCateg_Pd }, { "Ps", GenCateg_Ps },
      { "Pe", GenCateg_Pe }, { "Pi", GenCateg_Pi }, { "Pf", GenCateg_Pf },
      { "Po", GenCateg_Po },
      { "Sm", GenCateg_Sm }, { "Sc", GenCateg_Sc }, { "Sk", GenCateg_Sk },
      { "So", GenCateg_So },
      { "Zs", GenCateg_Zs }, { "Zl", GenCateg_Zl }, { "Zp", GenCateg_Zp },
      { "Cc", GenCateg_Cc }, { "Cf", GenCateg_Cf }, { "Cs", GenCateg_Cs },
      { "Co", GenCateg_Co }, { "Cn", GenCateg_Cn }
   };
   const auto it = names.find (name);
   if (it == names.end ())
   {
      return false;
   }
   categ = it->second;

   return true;
}

uint32_t parse_hex (const std::string &txt)
{
   return txt.empty () ? 0 : uint32_t (std::strtoul (txt.c_str (), nullptr, 16));
}

std::vector <std::string> split_fields (const std::string &line)
{
   std::vector <std::string> fields;
   std::string::size_type start = 0;
   for (;;)
   {
      const auto pos = line.find (';', start);
      fields.push_back (line.substr (start, pos - start));
      if (pos == std::string::npos)
      {
         return fields;
      }
      start = pos + 1;
   }
}

bool ends_with (const std::string &txt, const std::string &tail)
{
   return txt.size () >= tail.size ()
      && txt.compare (txt.size () - tail.size (), tail.size (), tail) == 0;
}

// Fills the info of every code point. Returns false on a malformed file.
bool read_database (std::vector <Info> &info_arr, std::istream &src)
{
   std::string line;
   long        range_start = -1;
   int         line_nbr    = 0;
   while (std::getline (src, line))
   {
      ++ line_nbr;
      if (line.empty ())
      {
         continue;
      }
      const auto f = split_fields (line);
      if (f.size () < 15)
      {
         std::cerr << "line " << line_nbr << ": expected 15 fields\n";
         return false;
      }
      const uint32_t cp = parse_hex (f [0]);
      Info           info;
      if (cp > max_code_point || ! parse_categ (info.categ, f [2]))
      {
         std::cerr << "line " << line_nbr << ": bad code point or category\n";
         return false;
      }
      if (! f [6].empty ())
      {
         info.digit = uint8_t (std::atoi (f [6].c_str ()));
      }
      info.upper = parse_hex (f [12]);
      info.lower = parse_hex (f [13]);
      info.title = parse_hex (f [14]);

      // Large blocks are given as a "First>" and a "Last>" line.
      if (ends_with (f [1], "First>"))
      {
         range_start = long (cp);
         continue;
      }
      uint32_t first = cp;
      if (ends_with (f [1], "Last>") && range_start >= 0)
      {
         first = uint32_t (range_start);
      }
      range_start = -1;
      for (uint32_t c = first; c <= cp; ++c)
      {
         info_arr [c] = info;
      }
   }

   return true;
}

template <typename T>
void write_list (std::ostream &dst, const std::vector <T> &list)
{
   for (size_t k = 0; k < list.size (); ++k)
   {
      dst << ((k % 16 == 0) ? "\n   " : " ") << list [k] << ",";
   }
   dst << "\n";
}

} // namespace

int main (int argc, char *argv [])
{
   if (argc != 3)
   {
      std::cerr << "usage: " << argv [0] << " <UnicodeData.txt> <output.cpp>\n";
      return 1;
   }
   std::ifstream src (argv [1]);
   if (! src)
   {
      std::cerr << "cannot read " << argv [1] << "\n";
      return 1;
   }

   std::vector <Info> info_arr (max_code_point + 1);
   if (! read_database (info_arr, src))
   {
      return 1;
   }

   // Unique records; unassigned code points keep record 0.
   std::map <Info, int> info_map { { Info {}, 0 } };
   std::vector <Info>   info_list { Info {} };
   std::vector <int>    cp_index (info_arr.size ());
   for (size_t c = 0; c < info_arr.size (); ++c)
   {
      const auto ins = info_map.emplace (info_arr [c], int (info_list.size ()));
      if (ins.second)
      {
         info_list.push_back (info_arr [c]);
      }
      cp_index [c] = ins.first->second;
   }

   // Uniform pages point at a record, the others share identical blocks.
   std::map <std::vector <int>, int> block_map;
   std::vector <int>                 block_list;
   std::vector <int>                 page_index (nbr_pages);
   for (int p = 0; p < nbr_pages; ++p)
   {
      const auto beg = cp_index.begin () + p * page_size;
      const std::vector <int> block (beg, beg + page_size);
      bool uniform = true;
      for (int v : block)
      {
         uniform = uniform && (v == block [0]);
      }
      if (uniform)
      {
         page_index [p] = -0x8000 | block [0];
      }
      else
      {
         const auto ins = block_map.emplace (block, int (block_map.size ()));
         if (ins.second)
         {
            block_list.insert (block_list.end (), block.begin (), block.end ());
         }
         page_index [p] = ins.first->second;
      }
   }
   if (info_list.size () >= 0x8000 || block_map.size () >= 0x8000)
   {
      std::cerr << "tables too large for 16-bit indexes\n";
      return 1;
   }

   std::ostringstream dst;
   dst << "// Generated by UnicodeTableGen from " << argv [1] << ". Do not edit.\n\n"
       << "#include \"fstb/txt/unicode/CharData.h\"\n\n"
       << "namespace fstb\n{\nnamespace txt\n{\nnamespace unicode\n{\n\n"
       << "const int16_t CharData::_page_index [_nbr_pages] =\n{";
   write_list (dst, page_index);
   dst << "};\n\nconst uint16_t CharData::_info_index [] =\n{";
   write_list (dst, block_list);
   dst << "};\n\nconst CharInfo CharData::_info_list [] =\n{\n";
   for (const auto &info : info_list)
   {
      dst << "   { 0x" << std::hex << info.upper << ", 0x" << info.lower
          << ", 0x" << info.title << std::dec << ", " << int (info.digit)
          << ", 0x" << std::hex << int (info.categ) << std::dec << " },\n";
   }
   dst << "};\n\n} // namespace unicode\n} // namespace txt\n} // namespace fstb\n";

   const std::string tmp_name = std::string (argv [2]) + ".tmp";
   {
      std::ofstream out (tmp_name, std::ios::binary);
      out << dst.str ();
      if (! out.flush ())
      {
         std::cerr << "cannot write " << tmp_name << "\n";
         return 1;
      }
   }
   if (std::rename (tmp_name.c_str (), argv [2]) != 0)
   {
      std::cerr << "cannot rename " << tmp_name << "\n";
      return 1;
   }

   return 0;
}
