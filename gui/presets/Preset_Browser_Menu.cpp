/*
 * Turns the plain menu data into a JUCE popup menu and supplies the pack icon. The entries of a
 * submenu go into an inner menu first, which is then moved into a titled item; a pack's item also
 * gets the icon.
 */
#include "gui/presets/Preset_Browser_Menu.h"

namespace
{

constexpr juce::int64 PACK_ICON_HASH = 0x56454c5150414b31;   // arbitrary, unique in the cache
constexpr int PACK_ICON_SIZE = 64;

// A box of three stacked preset sheets.
juce::Image draw_pack_icon ()
{
   juce::Image image (juce::Image::ARGB, PACK_ICON_SIZE, PACK_ICON_SIZE, true);
   juce::Graphics g (image);
   const juce::Colour sheet (0xFFE7E7E7);
   for (int i = 0; i < 3; ++i)
   {
      // The sheets are painted back to front: i = 0 is shifted by 12 and darkened most, i = 2 is
      // unshifted, undarkened and on top.
      const float o = 6.f * float (2 - i);
      g.setColour (sheet.darker (0.35f * float (2 - i)));
      g.fillRoundedRectangle (12.f + o, 6.f + o, 34.f, 26.f, 3.f);
   }
   g.setColour (juce::Colour (0xFF3A7BD5));
   g.fillRoundedRectangle (6.f, 34.f, 52.f, 24.f, 4.f);
   g.setColour (juce::Colours::white);
   g.fillRect (24.f, 42.f, 16.f, 3.f);
   return image;
}

} // namespace

juce::Image preset_pack_icon ()
{
   juce::Image image = juce::ImageCache::getFromHashCode (PACK_ICON_HASH);
   // JUCE's cache drops images that nobody has used for a while, so a miss can happen again later
   // and the icon is then redrawn.
   if (image.isNull ())
   {
      image = draw_pack_icon ();
      juce::ImageCache::addImageToCache (image, PACK_ICON_HASH);
   }
   return image;
}

juce::PopupMenu Preset_Browser_Menu::to_popup_menu () const
{
   juce::PopupMenu menu;
   for (size_t s = 0; s < submenus.size (); ++s)
   {
      const Submenu &sub = submenus [s];
      if (s > 0)
         menu.addSeparator ();
      juce::PopupMenu inner;
      for (const Entry &e : sub.entries)
         inner.addItem (e.id, e.text, true, e.ticked);
      juce::PopupMenu::Item item (sub.title);
      item.subMenu = std::make_unique <juce::PopupMenu> (std::move (inner));
      item.isTicked = sub.ticked;
      if (sub.pack_icon)
      {
         auto icon = std::make_unique <juce::DrawableImage> ();
         icon->setImage (preset_pack_icon ());
         item.image = std::move (icon);
      }
      menu.addItem (std::move (item));
   }
   return menu;
}
