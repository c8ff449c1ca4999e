// Shapes as XML elements, shape files and the shape clipboard.

#include "modulation/SG.h"
#include "modulation/SG_XML_Values.h"
#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include "core/files/AtomicFileWrite.h"
#include "core/files/BinaryXml.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/VELQ_PATHS.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace sg_xml;

namespace
{

constexpr int MAX_SEGMENTS = SG::MAX_SHAPE_SEGMENTS;

// Heights and curve controls are stored in steps of 1/100000.
constexpr double HEIGHT_STEP = 0.00001;

// The value the reader makes of a stored code.
float height_of_code (double code)
{
   return float (code * HEIGHT_STEP);
}

// A value that reads back from some code exactly is written as that code:
// truncating it in float would lose a step at every save (0.00475f times
// 100000 is 474.99997). Any other value is truncated, as the format wants.
double code_of_height (float v)
{
   const double nearest = std::nearbyint (double (v) * 100000.0);
   if (height_of_code (nearest) == v)
      return nearest;
   return double (std::floor (v * 100000.f));
}

// Far beyond any shape file of MAX_SEGMENTS segments.
constexpr juce::int64 MAX_SHAPE_FILE_SIZE = 4 * 1024 * 1024;

// A coordinate in 0..1: damaged or missing numbers give the field's default.
float read_coordinate (const juce::XmlElement &seg, const char *name, double scale, double missing_raw, float fallback)
{
   const juce::String *v = find_attribute (seg, name);
   const double raw = (v == nullptr) ? missing_raw : parse_double (*v);
   float value = fallback;
   if (! to_finite_float (raw * scale, value))
      return fallback;
   return shape_math::clamp01 (value);
}

float read_setting (const juce::XmlElement &e, const char *name, float missing)
{
   const juce::String *v = find_attribute (e, name);
   if (v == nullptr)
      return missing;
   float value = missing;
   return to_finite_float (parse_double (*v), value) ? value : missing;
}

} // namespace

void SG::fill_XML_LFO_SHAPE (juce::XmlElement *parent, int index, const juce::String &tag) const
{
   if (index < 0 || index >= int (SG_LFO_SHAPE.size ()))
      return;
   // A shape without segments is written as well ("nos" 0 reads back as
   // one): skipping it would leave a gap below the list's count, where the
   // list reader stops.
   const TAVO_SHAPE_Store *shape = SG_LFO_SHAPE [size_t (index)];
   auto *e = new juce::XmlElement (tag);
   e->setAttribute ("nos", int (shape->segments.size ()));
   e->setAttribute ("ST", double (shape->ST));
   e->setAttribute ("SP", double (shape->SP));
   e->setAttribute ("LI", shape->LI ? 1.0 : 0.0);
   for (size_t k = 0; k < shape->segments.size (); ++k)
   {
      const TAVO_SHAPE_SEGMENT_Store *seg = shape->segments [k];
      auto *s = new juce::XmlElement ("S" + juce::String (int (k)));
      s->setAttribute ("a", double (seg->X1 * 64.f));
      s->setAttribute ("b", code_of_height (seg->Y1));
      if (seg->CX != 0.5f)
         s->setAttribute ("c", code_of_height (seg->CX));
      if (seg->CY != 0.5f)
         s->setAttribute ("d", code_of_height (seg->CY));
      s->setAttribute ("e", double (seg->X2 * 64.f));
      s->setAttribute ("f", code_of_height (seg->Y2));
      e->addChildElement (s);
   }
   parent->addChildElement (e);
}

TAVO_SHAPE_Store *SG::load_XML_LFO_SHAPE (const juce::XmlElement *element)
{
   if (element == nullptr)
      return nullptr;

   const juce::String *nos_text = find_attribute (*element, "nos");
   const int64_t nos = (nos_text == nullptr) ? 1 : parse_integer (*nos_text);

   std::unique_ptr <TAVO_SHAPE_Store> shape (new TAVO_SHAPE_Store);
   shape->clear_segments ();
   shape->ST = read_setting (*element, "ST", 0.f);
   shape->SP = read_setting (*element, "SP", 1.f);
   const juce::String *li = find_attribute (*element, "LI");
   shape->LI = (li != nullptr) && parse_bool (*li);
   if (nos < 1)
      return shape.release ();

   const int count = int (std::min <int64_t> (nos, MAX_SEGMENTS));
   const ChildIndex children (*element);
   shape->segments.reserve (size_t (count));
   for (int k = 0; k < count; ++k)
   {
      const juce::XmlElement *seg = children.find ("S" + juce::String (k));
      if (seg == nullptr)
         return nullptr;
      shape->add_segment (
         read_coordinate (*seg, "a", 0.015625, 0.0, 0.f),
         read_coordinate (*seg, "b", HEIGHT_STEP, 0.0, 0.f),
         read_coordinate (*seg, "c", HEIGHT_STEP, 50000.0, 0.5f),
         read_coordinate (*seg, "d", HEIGHT_STEP, 50000.0, 0.5f),
         read_coordinate (*seg, "e", 0.015625, 64.0, 1.f),
         read_coordinate (*seg, "f", HEIGHT_STEP, 100000.0, 1.f));
   }
   return shape.release ();
}

void SG::load_XML_ALL_LFO_SHAPE (const juce::XmlElement *element, int max_count)
{
   if (element == nullptr)
      return;
   clear_SG_LFO_SHAPE ();

   const juce::String *size_text = find_attribute (*element, "shape_size");
   int64_t n = (size_text == nullptr) ? -1 : parse_integer (*size_text);
   if (n == -1)
   {
      const juce::String *hs = find_attribute (*element, "HS");
      n = (hs == nullptr) ? 0 : parse_integer (*hs);
   }
   if (max_count >= 0)
      n = std::min <int64_t> (n, max_count);

   const ChildIndex children (*element);
   for (int64_t i = 0; i < n; ++i)
   {
      const juce::XmlElement *child = children.find ("SH" + juce::String (i));
      if (child == nullptr)
         break;
      // A rejected shape ends the list like a missing one: no entry may be
      // empty.
      TAVO_SHAPE_Store *shape = load_XML_LFO_SHAPE (child);
      if (shape == nullptr)
         break;
      SG_LFO_SHAPE.push_back (shape);
   }
}

bool SG::Save_Shape_to_Path (const juce::String &path, int index) const
{
   if (index < 0 || index >= int (SG_LFO_SHAPE.size ()) || ! juce::File::isAbsolutePath (path))
      return false;

   juce::XmlElement root ("OneShape");
   fill_XML_LFO_SHAPE (&root, index, "Shape");
   juce::MemoryBlock bytes;
   _copyXmlToBinary (root, bytes);
   // A failed save keeps the old file.
   return _write_file_atomically (juce::File (path), bytes.getData (), bytes.getSize ());
}

TAVO_SHAPE_Store *SG::Load_Current_Shape_from_Path (const juce::String &path)
{
   if (path.isEmpty () || ! juce::File::isAbsolutePath (path))
      return nullptr;
   // A link to a device or a FIFO would never end or never start.
   juce::MemoryBlock bytes;
   if (_read_file_bounded (juce::File (path), MAX_SHAPE_FILE_SIZE, bytes) != Bounded_Read::ok)
      return nullptr;
   const std::unique_ptr <juce::XmlElement> doc = _getXmlFromBinary (bytes.getData (), int (bytes.getSize ()));
   if (doc == nullptr || ! doc->getTagName ().equalsIgnoreCase ("OneShape"))
      return nullptr;
   for (const juce::XmlElement *child : doc->getChildIterator ())
   {
      if (! child->isTextElement ())
         return load_XML_LFO_SHAPE (child);
   }
   return nullptr;
}

TAVO_SHAPE_Store *SG::Load_Current_Shape_from_Clipboard ()
{
   juce::String path;
   _get_path_VELQ_SHAPES (path);
   path << juce::translate ("Clipboard.xml");
   return Load_Current_Shape_from_Path (path);
}
