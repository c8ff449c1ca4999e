#pragma once

#include "HostGateEars.h"

#include <functional>
#include <utility>
#include <vector>

struct Host_Noise;

// Dither that a save after a gain dithered again lies on no grid coarser
// than the file's own, white, a few dB over plain dither: frame by frame
// it is a faint white hiss (Host_Gate_Ears::Frame::dither_like). Where it
// lies tells it: only where the recording is not, before its first part,
// after its last or in a gap edited into a pause, with the recording's
// noise between it and any part (a quarter of a second at a file's end, a
// tenth on each side of a gap, as an editor keeps when it cuts a pause
// short), and far under that noise.
struct Host_Placed_Padding
{
   std::vector<std::pair<int, int>> runs;   // of frames, [first, end)
   double power = 0.0;                      // of its samples, the median frame's
};

// The noise of a file with the frames marked (1) left out as padding,
// besides the ears' own padding.
using Host_Noise_Search = std::function<Host_Noise (const std::vector<char> &padding)>;

// The noise that search finds; but where its frames are dither-like, and
// the runs of dither-like frames at their level lie only where the
// recording is not (the pauses' noise, or the file's end, on each side of
// each before any part or other run; where the rest is one steady sound,
// at the file's ends only), 6 dB or more under the noise that a second
// search without them finds in some band but the top, and over it in
// none by more than 1 dB, that noise, the runs left out as padding
// (Host_Noise::placed). Where the runs the followers place leave no steady
// noise, none where they have fallen, or notes alone, the gaps too short
// for them to fall into from a part are placed by their samples' power,
// at the cluster's, and the cluster and each run judged by that power,
// 10 dB under the noise's; where they leave it, each such run is placed
// besides where it lies so under it, its noise beside. Where the runs lie
// at the file's ends alone and notes past them, that search's notes.
Host_Noise host_find_past_placed_padding (const Host_Gate_Ears &ears, const Host_Noise_Search &search);

// The runs of dither-like frames that lie far under a noise found past
// them (as host_find_past_placed_padding tells), only where the recording
// is not: where the noise found is the recording's own, the padding that a
// copy brought to another rate finds its noise in.
Host_Placed_Padding host_placed_padding_under (const Host_Gate_Ears &ears, const Host_Noise &noise);
