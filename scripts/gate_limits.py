#!/usr/bin/python3
"""Recordings of noise that a gate cannot take, each kept with its clean source.

   scripts/gate_limits.py FOLDER [NAME...]

NAME is one of these (all when none is given):
  voice-hiss     a voice taking turns with itself, one phrase quiet, over a
                 faint hiss; 16-bit 44.1 kHz stereo
  voice-crackle  the same voice and hiss with crackle over all of it: eight
                 clicks a second, their peaks from -50 to -14 dBFS
  lecture-fan    a lecturer over a fan: a steady rumble and whir, and the
                 blade's hum, that the voice's soft starts stand only a few
                 dB over; 16-bit 48 kHz mono
Written as scripts/recordings.py writes its recordings (NAME.wav,
NAME-clean.wav and NAME.txt), so that scripts/recordings_table.py cleans
them with scripts/run.sh and prints what each loses. The clicks are no
wanted sound: the clean source holds none. Seeded: every run writes the
same files. Needs espeak-ng, sox and Debian's python3-numpy.
"""
import os
import sys
import tempfile

import numpy

from recordings import Recording, gain, pink, shaped, spoken, tape

LINES = [
    "The first thing to know about any old record is where it was kept.",
    "Heat bends it, and dust is what you hear.",
    "A quiet room will show you every scratch.",
    "Clean it before you play it, not after.",
]

LECTURE = [
    "Today we look at how heat moves through a wall.",
    "Some of it is carried by the air on either side.",
    "Some of it passes straight through the brick itself.",
    "So the question is which of the two matters more.",
    "For a thin wall, surprisingly, it is the air.",
    "Write that down, because it will come up again.",
    "Now think of a window in the same wall.",
    "Glass is thin, and the air does most of the work.",
    "Two panes with a gap between them do better.",
    "Not because of the glass, but because of the still air.",
    "Any questions before we go on?",
    "Then let us turn to the roof.",
]


def voice(rate, channels, seed, work):
    """Phrases one after the other from 1.2 s, the third one quiet."""
    rng = numpy.random.default_rng(seed)
    rec = Recording(rate, channels)
    t = 1.2
    for i, text in enumerate(LINES):
        quiet = i == 2
        level = -30.0 if quiet else -6.0 - rng.uniform(0.0, 4.0)
        t = rec.add("quiet" if quiet else "loud", t, gain(level) * spoken(text, "en-us+m3", rate, work),
                    (1.0, 0.85)) + 1.6
    return rec, rng


def clicks(n, rate, rng, per_second, low_db, high_db):
    """Crackle: clicks at random times, each a sharp edge ringing out in
    about a millisecond, their peaks spread evenly in dB."""
    x = numpy.zeros(n)
    count = rng.poisson(per_second * n / rate)
    shape = numpy.exp(-numpy.arange(int(0.002 * rate)) / (0.0003 * rate))
    shape *= numpy.cos(numpy.arange(len(shape)) * 2.0 * numpy.pi * 3000.0 / rate)
    for at, db, sign in zip(rng.integers(0, n - len(shape), count), rng.uniform(low_db, high_db, count),
                            rng.choice([-1.0, 1.0], count)):
        x[at:at + len(shape)] += sign * gain(db) * shape
    return x


def voice_hiss(folder, work, crackle=False):
    rec, rng = voice(44100, 2, 31, work)
    n = rec.finish(rec.parts[-1][2] + 1.4)
    noise = numpy.stack([gain(-66.0) * tape(n, rng, rec.rate) for _ in range(2)], axis=1)
    if crackle:
        # Both channels crackle alike, as a groove's dust does.
        c = clicks(n, rec.rate, rng, 8.0, -50.0, -14.0)
        noise += numpy.stack([c, 0.9 * c], axis=1)
    rec.write(folder, "voice-crackle" if crackle else "voice-hiss", noise, ["-b", "16"])


def lecture_fan(folder, work):
    rate = 48000
    rng = numpy.random.default_rng(33)
    rec = Recording(rate, 1)
    t = 1.0
    for text in LECTURE:
        level = -16.0 - rng.uniform(0.0, 3.0)
        t = rec.add("loud", t, gain(level) * spoken(text, "en-us+f3", rate, work), (1.0,)) + 0.9 + rng.uniform(0.0, 0.5)
    n = rec.finish(t + 0.5)
    # The fan: a rumble, the whir of air, and the blade's hum at 24 Hz and
    # its harmonics.
    time = numpy.arange(n) / rate
    blade = sum(numpy.sin(2.0 * numpy.pi * 24.0 * k * time + k) / k for k in range(1, 8))
    whir = shaped(n, rng, rate, lambda f: 1.0 / (1.0 + (f / 400.0) ** 2) + 0.05 / (1.0 + (f / 4000.0) ** 2))
    noise = gain(-54.0) * whir + gain(-62.0) * blade / numpy.sqrt(numpy.mean(blade ** 2)) + gain(-74.0) * pink(n, rng, rate)
    rec.write(folder, "lecture-fan", noise[:, None], ["-b", "16"])


MAKERS = {"voice-hiss": voice_hiss, "voice-crackle": lambda folder, work: voice_hiss(folder, work, crackle=True),
          "lecture-fan": lecture_fan}


def main(arguments):
    if not arguments or any(name not in MAKERS for name in arguments[1:]):
        sys.exit(__doc__.strip())
    folder = arguments[0]
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name in arguments[1:] or list(MAKERS):
            MAKERS[name](folder, work)


if __name__ == "__main__":
    main(sys.argv[1:])
