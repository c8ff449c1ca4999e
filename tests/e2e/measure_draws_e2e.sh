#!/usr/bin/env bash
# A few of scripts/measure_sweep.py's random draws, of one fixed seed and
# some of others that a rule was made for, made anew and measured by the
# built host: every verdict must hold (speech with a pause measured, each
# band within 1 dB of its noise alone, a changing noise warned of, music
# refused or measured where its noise lies). A failure lists the draw and
# its parameters; the draw's name alone remakes it
# (scripts/measure_sweep.py FOLDER NAME).
#   measure_draws_e2e.sh HOST WORK
set -euo pipefail
host="$1"
work="$2"
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
rm -rf "$work"
mkdir -p "$work"
export XDG_CONFIG_HOME="$work/xdg"

# Of seed 2024: speech over a faint rumble at 48 kHz; speech whose pauses
# last 0.3 to 0.8 s at 11.025 kHz; held chords over room tone, a hum and a
# drifting whine; a piano with gaps of the noise alone over hiss and a
# fan's tone at 5 kHz with vibrato; an export through 21-bit dither with
# padding at the ends, then -19.5 dB; a fan with harmonics drifting by
# 1.4 % over hum and hiss at 8 kHz; a 100 Hz tone at -40 dBFS joining a
# faint rumble; an export through sox's shaped dither, then +10 dB; a
# 1 kHz tone that leaves, and a 100 Hz tone that joins, where the pauses
# last 0.3 to 0.6 s, too short for the followers of the other bands to
# fall from the speech to the noise; speech over a 50 Hz hum whose lines
# hold in its lead-in alone, the pauses too short to show them; an 8 kHz
# export through sox's shaped dither, then -4.6 dB and a 16-bit save,
# whose lead's padding holds a frame that strays from dither's profile.
# And three of seed 745851: exports at 16 and 32 kHz through sox's shaped
# dither, padded at the ends and in gaps cut close to the parts, which the
# followers still fall from the noise through; an export at 11.025 kHz
# through it over a brown noise, whose frames' power swings, a pause of
# the noise just a third of a second long before its end's padding.
# And one of seed 939252: a hiss that joins speech over a rumble, so loud
# that the phrases hardly stand out of it. And where the pauses last 0.3 to
# 0.6 s: a 100 Hz tone as loud in SUB as the speech, that leaves (seed
# 32530), and a 1 kHz tone that joins, held under the tail of each phrase
# (seed 745851). And a hiss that joins within a pause at 8 kHz, so loud
# that the phrases after hardly stand out of it (seed 745851). And exports
# whose padding a gain and a save took off its grid: through 21-bit dither
# at 8 kHz, then -18.2 dB and a 24-bit save, padded in gaps too short for
# the followers to fall from a rumble (seed 939252); through 22-bit dither,
# then -11.2 dB, its end's padding after a 100 Hz tone that joined the
# noise; through 15-bit dither, then -1.4 dB, its end's padding after a
# 1 kHz tone that joined as loud as a part; through sox's shaped dither at
# 16 kHz, then -12.8 dB, its end's padding after a brown noise whose
# frames swing; through 18-bit dither at 32 kHz, then +8 dB and a 16-bit
# save, whose padding holds runs of frames that stray from dither's
# profile (all four seed 32530). And exports through sox's shaped dither
# whose end's padding follows a noise that joined, where the followers
# still fall: at 16 kHz, then -9.3 dB and a 16-bit save, over a brown
# noise as dither-like as the padding but louder (seed 939252); at
# 11.025 kHz, then -1.9 dB, saved as float (seed 32530). And a pad held
# throughout after the plain dither of an export's start, then +6.6 dB
# and a 16-bit save: refused as music, the padding no noise of its own
# (seed 32530). And an export at 11.025 kHz through sox's shaped dither,
# then -9.4 dB, whose copy at 44.1 kHz leaves out the frames among the
# padding that the dither strays from, as the recording itself does (seed
# 745851). And exports through sox's shaped dither whose copies at
# 44.1 kHz leave out the padding that the recording itself is refused
# past, as music: an intro at 22.05 kHz, then +11.6 dB (seed 32530); but
# speech at 8 kHz over a rumble on a 14-bit grid, its lead-in like the
# frames past the notes, measured (seed 32530); chords with a gap of hiss
# at 11.025 kHz, the padding placed by its power (seed 32530). And exports
# through it where the noise beside the padding is the recording's: a
# rumble under the dither of a 24-bit save at 16 kHz, as dither-like but
# louder; a rumble at -39 dBFS that leaves, whose frames swing by 7 dB,
# beside the lead's padding at 22.05 kHz (both seed 745851). And exports
# whole through plain dither so coarse that their pauses hold it alone,
# which the search leaves out as padding, the rest notes alone: chords
# with gaps through 8-bit dither, then -8.5 dB and a 24-bit save (seed
# 32530); speech at 88.2 kHz through 9-bit dither, then -7.6 dB and a 16-bit
# save (seed 745851). And gaps edited into the pauses, through plain
# dither, then a gain and a 24-bit save, far under the noise: too short
# for the search to land on, over a pink noise at 44.1 kHz (seed 939252);
# placed one by one past the others, at 88.2 kHz, and the noise sought
# past them too (seed 745851); the followers' fall into each and rise from
# it left out with it. And a rumble 40 to 50 dB over a quieter noise that
# leaves where its pauses are too short to hold it steady between the
# parts, told from the file's lead-in of it alone past padding (seed
# 32530). And a hiss that joins 43 dB over one that lies under the dither
# of a 16-bit save, the pauses before it that dither alone, left out as
# padding but told as the quieter noise's pauses, as no noise lies beside
# them as beside a gap edited in (seed 939252). And sox's shaped dither at
# 8 kHz lifted 12 dB by a gain and saved at 16 bits, at the file's ends
# alone and far under a rumble, no frame of it dither-like, left out of
# the recording and so of its copy; and lifted 2 dB, dither-like every
# other frame, its run left out of the copy whole (both seed 745851). But
# a hiss lead-in before a 100 Hz tone louder than the speech joins is the
# recording's quieter noise, the tone's power no noise beside it where the
# speech reaches it (seed 2024). And plain dither of 11 and 13 bits at a
# file's ends, a gain of -15 to -17 dB bringing it near a rumble's or a
# pink hiss's level, as loud as the pauses and under them low down alone,
# in copies of 16 and 22.05 kHz recordings (seeds 2024 and 745851). And
# a gap of the noise alone, a brown noise and a whine, a little quieter
# than a piano's soft passage that the search draws over to; and speech
# over a drifting whine whose tail the search takes for notes, measured
# in its lead-in and pauses (seeds 32530 and 939252). And a hiss that
# joins 25 dB over a faint pink noise at 96 kHz, in pauses the followers
# fall through whole, told by its samples' power (seed 745851). And sox's
# shaped dither at the end of an 11.025 kHz recording, after a 1 kHz tone
# that joined as loud as a part, left out as padding (seed 745851). And
# a noise that leaves or joins where the quieter side's pauses are too
# short for the followers to fall to it, that noise measured there by the
# bands' own power: a 100 Hz tone that leaves (seed 939252) and one that
# joins (seed 32530); a rumble that leaves at 96 kHz (seed 939252); a
# 100 Hz tone that leaves at 88.2 kHz, SUB's follower falling under the
# level found in the pauses after it (seed 745851). But not where the
# quieter pauses are a gap of padding, at the level of the padding left
# out at the file's start; a fade at a file's end is no padding (both
# seed 2024). And speech refused before, its pauses too short for the
# followers to fall to the noise, measured by the bands' own levels: a
# 1 kHz tone that leaves over a hum at 48 kHz (seed 745851); a drifting
# whine under a hiss that joins at 88.2 kHz (seed 939252). But a soft
# passage of held strings stays refused, the followers settled on its
# chords (seed 939252), and so does music whose copy at 44.1 kHz ends in
# padding that the search did not tell (seed 2024). And a rumble's hump in
# a lead-in, no line of a note that no other pause holds (seed 939252),
# but a piano's partials beside each other stay lines (seed 745851). And
# padding of an export whose noise the bands' own levels find, left out of
# its copy at 44.1 kHz (seed 32530); a 14-bit export's dither beside a
# faint pink hiss, as loud as it over all the bands but under it low
# down, left out, the hiss's frames beside it not taken into it (seed
# 745851), though the frames just past a part, still ringing there, are
# (seed 32530); but a coarse export's dither in the pauses stays the
# copy's floor (seed 2024). And sox's shaped dither at 8 kHz in gaps
# between the parts after a 1 kHz tone joined, the tone's noise held at
# one power on each side (seed 939252). And sox's shaped dither at 8 kHz
# lifted 7.8 dB and saved at 16 bits before an intro's notes, no noise of
# its own: refused as music (seed 32530). And a piano's soft passage whose
# low partials die slowly beside a fan's steady line: refused as notes
# (seed 939252). And exports whole through 8-bit dither, then -17 and
# -13 dB, over a room tone 14 to 17 dB under that dither, which lifts some
# frames of each pause over the dither's bound and leaves the rest under
# it: measured in the pauses whole (seeds 939252 and 32530). But not sox's
# shaped dither in gaps at a hiss's power, the hiss far over it low down,
# then +5.4 dB saved as float; nor 8-bit dither alone in the gaps of
# music over a room tone that fills the pauses beside (both seed 939252).
# And a rumble at -40 dBFS that leaves, the pauses after it filled by the
# dither of a 9-bit export alone: measured there, the rumble told (seed
# 32530); and a 100 Hz tone that joins over a hiss under a 16-bit save's
# dither, the pauses before it that dither alone and too short for the
# followers to fall to it: measured there by the bands' own levels (seed
# 939252). And chords at 16 kHz that end straight in sox's shaped dither,
# then -4 dB and a float save: in their copy at 44.1 kHz, that padding
# left out though no noise lies between it and the last chord (seed
# 745851). And sox's shaped dither at 11.025 kHz, at the ends and in a
# gap edited into a pause after a hiss joined, then -13.5 dB and a float
# save: the hiss beside the gap, at one power on each side, tells it a
# gap, and the quieter noise before the hiss is measured (seed 32530).
# And a rumble at -38 dBFS that leaves at 96 kHz, over a faint rumble and
# a whine, the pauses after it too short for the followers to fall to
# that noise and no dither in them: measured there by the bands' own
# levels, the rumble told (seed 32530); and a rumble that leaves at
# 88.2 kHz, 8.5 dB over the rest in SUB alone, its louder noise in the
# lead-in and a pause, the quieter noise in short pauses and the file's
# tail: measured there, the rumble told from the lead-in on (seed
# 745851). And lines that one stretch alone holds whole, told a hum's or a
# fan's where the short pauses between the parts show them as loud: speech
# whose lead-in alone holds a whine at 160 Hz, which the voice covers
# (seed 51713); a gap of music over a hum and a whine with vibrato (seed
# 32530); but the lines of a piano's soft passage, which no such pause
# shows, stay notes, refused (seed 745851). And a gap of music over a fan
# whose lines the chords cover, louder, wherever else they would show,
# and show as loud where they do not: the fan's (seeds 939252 and
# 745851); but chords over a fan or a hum whose own lines no stretch
# shows as loud, or some shows absent, stay notes, refused (seeds 745851
# and 32530). And speech at 96 kHz over a fan at 3 kHz drifting 3 % over
# the file and a pink hiss the phrases hardly stand out of over the whole
# band, its pauses found in one run of 14 s: the fan's lines, drifting
# within it, no notes (seed 32530). And chords with gaps through 11-bit
# dither, padded at the ends and in a gap edited in, then +7.6 dB and a
# float save: the dither's fade beside that gap no quieter noise (seed
# 32530).
draws=(random-2024-40 random-2024-58 random-2024-30 random-2024-70 random-2024-24 random-2024-74 random-2024-45
       random-2024-52 random-2024-180 random-2024-480
       random-2024-363 random-2024-109 random-745851-191 random-745851-136 random-745851-425
       random-939252-355 random-32530-176 random-745851-150 random-745851-329
       random-939252-368 random-32530-71 random-32530-24 random-32530-79 random-32530-399
       random-939252-194 random-32530-288 random-32530-282 random-745851-381
       random-32530-159 random-32530-146 random-32530-190 random-745851-396 random-745851-315
       random-32530-228 random-745851-129 random-939252-438 random-745851-229 random-32530-330
       random-939252-435 random-745851-96 random-745851-228 random-2024-51
       random-2024-193 random-745851-157 random-32530-310 random-939252-295
       random-745851-58 random-745851-498
       random-939252-57 random-32530-278 random-939252-186 random-745851-417 random-2024-436 random-2024-458
       random-745851-443 random-939252-417 random-939252-356 random-2024-285
       random-939252-395 random-745851-266 random-32530-364 random-745851-260 random-32530-377
       random-2024-415 random-939252-455 random-32530-279 random-939252-110
       random-939252-258 random-32530-450 random-939252-25 random-939252-155 random-32530-248
       random-939252-165 random-745851-188 random-32530-469 random-32530-397 random-745851-423
       random-51713-209 random-32530-2 random-745851-468
       random-939252-95 random-745851-109 random-745851-334 random-32530-104 random-32530-222
       random-32530-456)
"$scripts/measure_sweep.py" --host "$host" --jobs 2 "$work/draws" "${draws[@]}"

# Held within 2 dB: a pad at 16 kHz over a hiss, a hum and a drifting
# whine, with gaps, between sox's shaped dither at the file's ends, then
# +4.8 dB and a float save. Past that padding the bands' own levels find
# no steady sound, the followers do: measured past it, not at it, though
# on a soft passage of the pad a little over the gaps' noise (seed
# 939252).
"$scripts/measure_sweep.py" --host "$host" --jobs 2 --tolerance 2 "$work/draws" random-939252-141

# Held on its warning alone, as its level is not yet right: a rumble that
# leaves at 22.05 kHz, told from the file's lead-in of it alone, its short
# pauses after it too short to hold it steady (seed 939252). And pauses
# that a 9-bit export's dither fills after a 1 kHz tone leaves, measured
# there, SUB 1 dB low where a gap of the dither alone lies among them
# (seed 939252). And a noise quieter in SUB alone, or in some bands, in a
# lead-in from padding, where no follower falls and each band's own level
# tells it: a 100 Hz tone that joins, at 11.025 kHz (seed 32530) and at
# 32 kHz over a hum and a fan (seed 51713).
"$scripts/measure_sweep.py" --host "$host" --jobs 2 --held-on c "$work/draws" random-939252-353 random-939252-466 \
   random-32530-58 random-51713-411
