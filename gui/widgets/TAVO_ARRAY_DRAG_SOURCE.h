#pragma once

// What a reorderable list reads from a thumbnail dragged onto it: the
// thumbnail component implements this, the list looks for it on the drag's
// source component.
class TAVO_ARRAY_DRAG_SOURCE
{
public:
   virtual ~TAVO_ARRAY_DRAG_SOURCE () = default;

   // A whole morph set (a generator with several shapes), else a single shape.
   virtual bool holds_Morph_Set () const = 0;
   // The command the thumbnail stands for when dropped on the list.
   virtual int get_Drop_ID () const = 0;
   // The command of a double-click on the thumbnail; a single shape dropped
   // beside the entries sends it.
   virtual int get_Double_Click_ID () const = 0;
};
