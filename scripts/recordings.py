#!/usr/bin/python3
"""Recordings to try the main command on, each kept with its clean source.

   scripts/recordings.py [--short] FOLDER [NAME...]

NAME is one of these four (all four when none is given):
  voices     two voices taking turns over 50 Hz hum with harmonics, room
             tone and pink hiss that differs between the channels; 24-bit
             48 kHz stereo
  plucks     fingerpicked plucks decaying into tape hiss that rises 6 dB
             in the middle of the file; 16-bit 44.1 kHz stereo
  whisper    a voice with breaths and a whisper 30 dB below its loud
             phrases over a faint hiss; 32-bit float 96 kHz mono
  interview  20 minutes of questions and answers, the answers quieter and
             some trailing off, over room tone and hiss; 16-bit 44.1 kHz mono
or one of these, each at a rate or of a kind of its own:
  hum-voices two voices taking turns, one phrase quiet, over 60 Hz hum and
             white hiss that is independent in the two channels; 24-bit
             44.1 kHz stereo
  whisper-96k  loud phrases and a whisper 30 dB below them, with breaths,
             over a faint hiss; 24-bit 96 kHz stereo
  plucks-hiss  plucked phrases, one soft, decaying into a steady tape hiss;
             16-bit 48 kHz stereo
  phone-8k   telephone speech (300 to 3400 Hz), two voices, one far off,
             over line hiss and hum; 16-bit 8 kHz mono
  speech-11k, speech-16k, speech-22k
             a voice note at 11.025, 16 and 22.05 kHz, one phrase quiet,
             over room tone and hiss; 16-bit mono
  organ      music without a pause: held organ chords, a soft passage
             18 dB down, hiss under it; 24-bit 44.1 kHz stereo
  noise-alone  a steady hiss and room tone, nothing else; 16-bit 44.1 kHz
             stereo
or one of these, for what the measure must tell apart:
  padded-cut speech over a pink hiss at -58 dBFS; 16-bit 44.1 kHz stereo
  padded-zeros-3, padded-16-0.3, padded-16-1, padded-16-3, padded-24-3,
  padded-dc-1, padded-fade-0, padded-fade-1
             the same padded at each end, as an editor exports it, with
             3 s of digital silence, 0.3, 1 or 3 s of the dither of its 16
             bits, 3 s of the dither of 24 bits, 1 s of dither over an
             offset, or faded in over its first 2 s from the file's start
             or from 1 s of dither
  hum-pauses, hum-throughout
             a voice with pauses of 2 s over a pink hiss, a 50 Hz hum in
             its pauses alone or throughout; 24-bit 44.1 kHz stereo
  noise-rise the same voice over a room noise at -60 dBFS, -45 from
             half-way
  pink-pauses, brown-pauses, swinging-pauses
             the same voice over pink and brown noise, and a pink noise
             whose level swings slowly by 3 dB each way
  KIND-HOLD-DEPTH-SOFT-HISS-SEED
             music without a pause, 32 s: chords of three notes changing
             every HOLD seconds, of an organ's eight harmonics (KIND chords,
             or intro with the soft passage first), a detuned pad (pad), a
             piano (piano) or bowed strings (strings), a soft passage DEPTH
             dB down lasting SOFT seconds, white hiss at -HISS dBFS, SEED a
             whole number; 24-bit 44.1 kHz stereo (chords-1-18-6.4-60-1)
  pink-pauses-SEED, brown-pauses-SEED, swinging-pauses-SEED
             the same as pink-pauses, brown-pauses and swinging-pauses
             from another seed
or speech of one or two voices, five phrases (one at -30 dBFS peaks) with
pauses of 1 to 3 s, 1.2 to 2 s of the noise before and 1.5 to 2.5 after, at
44.1 or 48 kHz, mono or stereo (drawn from the name where not said), over:
  mains-MAINS-HARMONICS-LEVEL-BED-CHANNELS-SEED
             a hum of MAINS Hz (50 or 60) with HARMONICS harmonics of drawn
             amplitudes and phases (now and then the odd ones stronger) at
             -LEVEL dBFS, the same in both channels or up to 1.5 dB apart,
             alone or over BED: pink hiss at -63 to -70 dBFS of its own in
             each channel (hiss), room tone at -60 to -66 (room) or both;
             CHANNELS 1 or 2; 24-bit (mains-50-5-62-both-2-1)
  whine-KHZ-LEVEL-SEED
             a steady line at KHZ kHz, -LEVEL dBFS, over pink hiss at about
             -60 dBFS; 24-bit (whine-15.6-66-1)
  rumble-LEVEL-BITS-SEED, roomtone-LEVEL-BITS-SEED
             brown noise or room tone at -LEVEL dBFS, BITS 16 or 24
             (rumble-90-16-1)
  export-DITHER-WHERE-SEED
             pink hiss at -58 dBFS, 3 s of digital silence at each end
             (WHERE ends) and the middles of the pauses after the first one
             silenced too (between), made 16-bit by sox's dither (-R) of
             DITHER: tpdf (plain), s (-s), shibata, iew (improved-e-weighted)
             or lipshitz (44.1 kHz only, as sox has it) (export-s-ends-1)
  fridge-SEED
             an audiobook, eight phrases of one voice, mono, over room tone
             at -63 dBFS and a 60 Hz hum at -60 that comes on for the
             file's middle third; 24-bit
or a memo, one sentence or two phrases (FORM one or two) with a pause of
1 s, 3 to 8 s in all with 1 to 1.5 s of the noise before and after:
  memo-NOISE-FORM-SEED
             over NOISE: hum (50 Hz, a few harmonics, -60 dBFS, over hiss
             at -75), fan (a 120 Hz tone with harmonics at -58 over room
             tone at -64), white (-60), whine (a line at 1 to 18 kHz at -64
             over pink hiss at -60), rumble (brown at -80, 16-bit) or shaped
             (pink hiss at -58 with 2 s of digital silence at each end, made
             16-bit by sox's dither -s); 24-bit but where said
--short makes a few seconds of each instead, for a quick test.

For each NAME it writes NAME.wav (the recording), NAME-clean.wav (the
wanted sound alone, 32-bit float, at the recording's rate and channels),
NAME-noise.wav (the noise alone as it lies in NAME.wav, at its rate,
channels and format: the same samples through the same dither where no
part sounds, so that NAME.wav less NAME-noise.wav is the wanted sound
within a step; through sox's noise-shaped dither a noise of the same draw,
whose steps differ after each part, for a few milliseconds up to the end,
by the shape; the padding and fades left out, the recording's own
stretches one after the other) and NAME.txt, one line per wanted part:
its kind (loud, quiet, breath or pluck), where it starts and where it
ends, in seconds (none for noise alone), the padding and fades, of kind
padding or fade, the stretches NAME-noise.wav holds, of kind noise, in
their order, and where the noise changes: change START END RAMP and eight
dB, from START to END (reached over RAMP seconds each side) the noise's
power in each of the gate's bands, SUB to HIGHER, against that of the file
outside every change (hum-pauses: under each part, where its hum is gone). Seeded: every run writes the same files. Needs espeak-ng, sox and
Debian's python3-numpy (scripts/install_deps.sh installs them).
"""
import os
import re
import subprocess
import sys
import tempfile
import zlib

import numpy


def gain(db):
    return 10.0 ** (db / 20.0)


def spoken(text, voice, rate, work):
    """A phrase spoken by espeak-ng at the given rate, its silences cut, its
    peak at full scale."""
    said = os.path.join(work, "said.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-w", said, text], check=True)
    raw = subprocess.run(["sox", "-V1", said, "-t", "f32", "-c", "1", "-r", str(rate), "-", "remix", "1"],
                         check=True, stdout=subprocess.PIPE).stdout
    x = numpy.frombuffer(raw, dtype=numpy.float32).astype(numpy.float64)
    loud = numpy.nonzero(numpy.abs(x) > 1e-3 * numpy.max(numpy.abs(x)))[0]
    x = x[loud[0]:loud[-1] + 1]
    return x / numpy.max(numpy.abs(x))


def shaped(n, rng, rate, shape):
    """Noise of RMS 1 whose power spectrum follows shape(frequency)."""
    spectrum = numpy.fft.rfft(rng.standard_normal(n))
    f = numpy.fft.rfftfreq(n, 1.0 / rate)
    f[0] = f[1]
    x = numpy.fft.irfft(spectrum * numpy.sqrt(shape(f)), n)
    return x / numpy.sqrt(numpy.mean(x * x))


def pink(n, rng, rate):
    return shaped(n, rng, rate, lambda f: 1.0 / f)


def breath(seconds, centre, width, rng, rate):
    """Noise shaped like air through the mouth, swelling and fading."""
    x = shaped(int(seconds * rate), rng, rate, lambda f: 1.0 / (1.0 + ((f - centre) / width) ** 2))
    return x * numpy.sin(numpy.linspace(0.0, numpy.pi, len(x))) ** 2


def room(n, rng, rate):
    """Room tone: a rumble falling above 200 Hz."""
    return shaped(n, rng, rate, lambda f: 1.0 / (1.0 + (f / 200.0) ** 2) / (1.0 + (20.0 / f) ** 2))


def tape(n, rng, rate):
    """Tape hiss: white, rising towards the highs."""
    return shaped(n, rng, rate, lambda f: 1.0 + (f / 4000.0) ** 2 / (1.0 + (f / 12000.0) ** 2))


def hum(n, rate, harmonics, mains=50.0):
    t = numpy.arange(n) / rate
    x = sum(a * numpy.sin(2 * numpy.pi * mains * k * t + k) for k, a in harmonics)
    return x / numpy.sqrt(numpy.mean(x * x))


def pluck(frequency, seconds, rate, rng):
    """A plucked string (a delay line with a damping filter), peak 1."""
    n = int(seconds * rate)
    period = int(round(rate / frequency))
    line = rng.uniform(-1.0, 1.0, period)
    line -= numpy.mean(line)
    out = numpy.empty(n)
    pos = 0
    previous = 0.0
    while pos < n:
        take = min(period, n - pos)
        out[pos:pos + take] = line[:take]
        # Damping: the mean of neighbours, held slightly under unity gain.
        smoothed = 0.4985 * (line + numpy.concatenate(([previous], line[:-1])))
        previous = line[-1]
        line = smoothed
        pos += take
    return out / numpy.max(numpy.abs(out))


def dithered(signals, bits, rng):
    """Signals of one shape on the grid of the given depth, through one draw
    of triangular dither of one step each way, as an editor exports with it,
    the digital silence too."""
    step = 2.0 ** (1 - bits)
    tpdf = rng.uniform(-0.5, 0.5, signals[0].shape) + rng.uniform(-0.5, 0.5, signals[0].shape)
    return [numpy.clip(numpy.round(x / step + tpdf), -1.0 / step, 1.0 / step - 1.0) * step for x in signals]


class Recording:
    def __init__(self, rate, channels):
        self.rate = rate
        self.channels = channels
        self.sounds = []
        self.parts = []
        # Where the noise changes: (start, end, ramp) in seconds.
        self.changes = []
        # Whether the gate hears it brought to 44.1 kHz first (band_db).
        self.resampled = False

    def add(self, kind, start, sound, pan=(1.0, 1.0)):
        """Places a wanted part; returns where it ends, in seconds."""
        begin = int(round(start * self.rate))
        self.sounds.append((begin, sound, pan))
        self.parts.append((kind, begin / self.rate, (begin + len(sound)) / self.rate))
        return self.parts[-1][2]

    def finish(self, seconds):
        """The clean source, the parts mixed, lasting until the given time."""
        self.clean = numpy.zeros((int(seconds * self.rate), self.channels))
        for begin, sound, pan in self.sounds:
            end = min(begin + len(sound), len(self.clean))
            for c in range(self.channels):
                self.clean[begin:end, c] += pan[c] * sound[:end - begin]
        return len(self.clean)

    def recorded(self, n):
        """The stretches (first and end sample) that the recording's own
        noise fills: all but the padding and fades an editor adds."""
        added = sorted((int(round(start * self.rate)), int(round(end * self.rate)))
                       for kind, start, end in self.parts if kind in ("padding", "fade"))
        stretches = []
        reached = 0
        for start, end in added + [(n, n)]:
            if start > reached:
                stretches.append((reached, min(start, n)))
            reached = max(reached, end)
        return stretches

    def save(self, folder, path, data, form):
        raw = os.path.join(folder, path + ".raw")
        data.astype(numpy.float32).tofile(raw)
        # -D: plain rounding, no dither, so that every run writes the same file.
        subprocess.run(["sox", "-V1", "-D", "-t", "f32", "-r", str(self.rate), "-c", str(self.channels), raw]
                       + form + [os.path.join(folder, path)], check=True)
        os.remove(raw)

    def write(self, folder, name, noise, options, dither_rng=None):
        noisy = self.clean + noise
        alone = noise * numpy.ones((1, self.channels))
        if dither_rng is not None:
            # The noise alone through the same draw.
            noisy, alone = dithered((noisy, alone), int(options[options.index("-b") + 1]), dither_rng)
        stretches = self.recorded(len(noisy))
        self.save(folder, name + ".wav", noisy, options)
        self.save(folder, name + "-clean.wav", self.clean, ["-b", "32", "-e", "floating-point"])
        self.save(folder, name + "-noise.wav", numpy.concatenate([alone[a:b] for a, b in stretches]), options)
        self.notes(folder, name, noise, stretches)

    def export(self, folder, name, noise, dither):
        """Written as an editor exports to 16 bits: the mix in floating
        point through sox's dither (its arguments given), repeatable, and
        the noise alone through the same."""
        stretches = self.recorded(len(self.clean))
        with tempfile.TemporaryDirectory() as work:
            raw = os.path.join(work, "mix.f32")
            command = ["sox", "-R", "-V1", "-t", "f32", "-r", str(self.rate), "-c", str(self.channels), raw]
            (self.clean + noise).astype(numpy.float32).tofile(raw)
            subprocess.run(command + ["-b", "16", os.path.join(folder, name + ".wav"), "dither"] + dither, check=True)
            (noise * numpy.ones((1, self.channels))).astype(numpy.float32).tofile(raw)
            steps = numpy.frombuffer(subprocess.run(command + ["-t", "s16", "-", "dither"] + dither, check=True,
                                                    stdout=subprocess.PIPE).stdout, dtype=numpy.int16)
        steps = steps.reshape(-1, self.channels)
        self.save(folder, name + "-noise.wav", numpy.concatenate([steps[a:b] for a, b in stretches]) / 32768.0,
                  ["-b", "16"])
        self.save(folder, name + "-clean.wav", self.clean, ["-b", "32", "-e", "floating-point"])
        self.notes(folder, name, noise, stretches)

    def notes(self, folder, name, noise, stretches, held=None):
        """The notes of the parts, the noise's stretches and its changes:
        how far each band of the noise rises where it changes, over the
        rest. held: the noise as the file holds it, exported and saved,
        where a band that only moves under the format's floor holds no
        change: each band's rise no more than its rise there, the padding
        left out."""
        with open(os.path.join(folder, name + ".txt"), "w") as f:
            for kind, start, end in self.parts:
                f.write("%s %.4f %.4f\n" % (kind, start, end))
            for a, b in stretches:
                f.write("noise %.4f %.4f\n" % (a / self.rate, b / self.rate))
            rest = numpy.ones(len(noise), dtype=bool)
            for start, end, ramp in self.changes:
                rest[max(0, int((start - ramp) * self.rate)):int((end + ramp) * self.rate)] = False
            padding = numpy.zeros(len(noise), dtype=bool)
            for kind, start, end in self.parts:
                if kind == "padding":
                    padding[int(start * self.rate):int(end * self.rate)] = True
            for start, end, ramp in self.changes:
                changed = numpy.zeros(len(noise), dtype=bool)
                changed[int(start * self.rate):int(end * self.rate)] = True
                rise = (band_db(noise[changed], self.rate, self.resampled)
                        - band_db(noise[rest], self.rate, self.resampled))
                if held is not None and numpy.any(changed & ~padding) and numpy.any(rest & ~padding):
                    rise = numpy.minimum(rise, band_db(held[changed & ~padding], self.rate, self.resampled)
                                         - band_db(held[rest & ~padding], self.rate, self.resampled))
                f.write("change %.4f %.4f %.4f %s\n" % (start, end, ramp, " ".join("%+.1f" % d for d in rise)))


def band_db(x, rate, resampled=False):
    """The power of x (samples by channels) in each of the gate's eight
    bands, split at 125 Hz and its octaves up to 8 kHz (at 44.1 kHz, as the
    gate runs a slower file, unless resampled: brought to 44.1 kHz first, as
    scripts/run.sh does), in dB."""
    x = x.reshape(len(x), -1)
    power = numpy.sum(numpy.abs(numpy.fft.rfft(x, axis=0)) ** 2, axis=1) / len(x) ** 2
    f = numpy.fft.rfftfreq(len(x), 1.0 / rate) * (1.0 if resampled else max(1.0, 44100.0 / rate))
    if resampled:
        # The resampler passes nothing at the file's Nyquist frequency,
        # where a band over it would hold that bin alone.
        power = power[f < rate / 2.0]
        f = f[f < rate / 2.0]
    edges = [0.0] + [125.0 * 2 ** k for k in range(7)] + [numpy.inf]
    return numpy.array([10.0 * numpy.log10(max(numpy.sum(power[(f >= lo) & (f < hi)]), 1e-300))
                        for lo, hi in zip(edges[:-1], edges[1:])])


SAYINGS = [
    "Where were you when the lights went out?",
    "I was downstairs, reading by the window.",
    "Did you hear anything before it happened?",
    "Only the wind, and a door somewhere upstairs.",
    "How long did it take them to come back on?",
    "Nearly an hour. We found the candles in the end.",
    "And nobody thought to check the fuse box?",
    "We did, but it was not the fuses this time.",
    "What would you tell someone starting out today?",
    "Listen more than you talk, and write everything down.",
    "That sounds simple enough.",
    "It is simple. It just takes years to believe it.",
    "Was there a moment when it all made sense?",
    "Maybe a small one, late one night in the studio.",
    "Tell me about the studio.",
    "Two rooms, one window, and a very old tape machine.",
]


def voices(folder, short, work):
    rate = 48000
    rng = numpy.random.default_rng(1)
    turns = SAYINGS[:2] if short else SAYINGS[:12]
    rec = Recording(rate, 2)
    t = 1.3
    for i, text in enumerate(turns):
        first = i % 2 == 0
        speech = spoken(text, "en-us+m3" if first else "en-us+f3", rate, work)
        # The second voice once quietly, off to the side.
        quiet = i == (1 if short else 5)
        level = -26.0 if quiet else (-6.0 if first else -9.0)
        pan = (1.0, 0.7) if first else (0.7, 1.0)
        t = rec.add("quiet" if quiet else "loud", t, gain(level) * speech, pan) + (1.2 if short else 1.0 + 0.3 * (i % 4))
    n = rec.finish(t)
    mains = hum(n, rate, [(1, 1.0), (2, 0.5), (3, 0.35), (4, 0.2), (5, 0.1)])
    noise = numpy.empty((n, 2))
    for c in range(2):
        noise[:, c] = (gain(-62.0) * mains + gain(-60.0) * room(n, rng, rate)
                       + gain(-63.0) * pink(n, rng, rate))
    rec.write(folder, "voices", noise, ["-b", "24"])


def plucks(folder, short, work):
    rate = 44100
    rng = numpy.random.default_rng(2)
    phrases = 2 if short else 8
    rec = Recording(rate, 2)
    # A fingerpicked pattern over two chords: bass, then the trebles.
    chords = [[110.0, 220.0, 261.6, 329.6, 220.0, 261.6, 329.6, 392.0],
              [98.0, 196.0, 246.9, 293.7, 196.0, 246.9, 293.7, 392.0]]
    t = 1.0
    for p in range(phrases):
        soft = p == (1 if short else 5)
        for k in range(16):
            frequency = chords[(k // 8) % 2][k % 8]
            level = (-30.0 if soft else -8.0) - (0.0 if k % 8 == 0 else 4.0) - rng.uniform(0.0, 2.0)
            rec.add("quiet" if soft else "pluck", t + 0.18 * k, gain(level) * pluck(frequency, 2.5, rate, rng))
        t += 0.18 * 16 + (2.4 if short else 2.0 + 0.5 * (p % 3))
    n = rec.finish(t)
    # The hiss rises by 6 dB over a second in the middle of the file.
    rise = numpy.clip((numpy.arange(n) - n / 2.0) / rate + 0.5, 0.0, 1.0)
    level = gain(-66.0) * gain(6.0 * rise)
    noise = numpy.stack([level * tape(n, rng, rate) for _ in range(2)], axis=1)
    rec.changes.append((n / 2.0 / rate + 0.5, n / rate, 1.0))
    rec.write(folder, "plucks", noise, ["-b", "16"])


def whisper(folder, short, work):
    rate = 96000
    rng = numpy.random.default_rng(3)
    rec = Recording(rate, 1)
    lines = [("loud", "We start with the loud part, close to the microphone."),
             ("quiet", "And then a whisper, for you alone."),
             ("loud", "Back to the normal voice again."),
             ("loud", "One more breath, and then the end.")]
    if short:
        lines = lines[:2]
    t = 1.0
    for kind, text in lines:
        # A breath before each phrase.
        rec.add("breath", t, gain(-46.0) * breath(0.45, 1500.0, 1200.0, rng, rate))
        t += 0.45 + 0.35
        speech = spoken(text, "en-us+whisper" if kind == "quiet" else "en-us", rate, work)
        t = rec.add(kind, t, gain(-36.0 if kind == "quiet" else -6.0) * speech) + (1.6 if short else 1.5 + 0.5 * (len(rec.parts) % 3))
    n = rec.finish(t)
    noise = (gain(-84.0) * pink(n, rng, rate) + gain(-88.0) * rng.standard_normal(n))[:, None]
    rec.write(folder, "whisper", noise, ["-b", "32", "-e", "floating-point"])


def interview(folder, short, work):
    rate = 44100
    rng = numpy.random.default_rng(4)
    seconds = 10.0 if short else 1200.0
    rec = Recording(rate, 1)
    asked = [spoken(text, "en-gb+m3", rate, work) for text in SAYINGS[0::2]]
    said = [spoken(text, "en-us+f3", rate, work) for text in SAYINGS[1::2]]
    t = 1.2
    while True:
        question = asked[rng.integers(len(asked))]
        if t + len(question) / rate > seconds - 1.0:
            break
        t = rec.add("loud", t, gain(-5.0 - rng.uniform(0.0, 3.0)) * question) + rng.uniform(0.7, 1.6)
        for k in range(rng.integers(1, 4) if not short else 1):
            answer = said[rng.integers(len(said))]
            if t + len(answer) / rate > seconds - 1.0:
                break
            # The guest sits further off, and trails off now and then.
            trailing = short or rng.uniform() < 0.15
            level = -26.0 if trailing else -12.0 - rng.uniform(0.0, 6.0)
            t = rec.add("quiet" if trailing else "loud", t, gain(level) * answer) + rng.uniform(0.4, 1.4)
        t += rng.uniform(0.3, 1.2)
    n = rec.finish(seconds)
    noise = (gain(-61.0) * room(n, rng, rate) + gain(-64.0) * pink(n, rng, rate))[:, None]
    rec.write(folder, "interview", noise, ["-b", "16"])


def bandlimited(x, rate, lo, hi):
    """x through a band-pass with soft edges, as a telephone line passes it."""
    spectrum = numpy.fft.rfft(x)
    f = numpy.fft.rfftfreq(len(x), 1.0 / rate)
    f[0] = f[1]
    spectrum *= 1.0 / numpy.sqrt((1.0 + (lo / f) ** 8) * (1.0 + (f / hi) ** 8))
    return numpy.fft.irfft(spectrum, len(x))


def turns(rec, lines, rng, pause, work, quiet_level=-30.0):
    """Phrases (voice, text, kind) one after the other from 1.2 s, the
    loud ones at -6 to -10 dB peaks; returns where the last one ends."""
    t = 1.2
    for voice, text, kind in lines:
        speech = spoken(text, voice, rec.rate, work)
        level = quiet_level if kind == "quiet" else -6.0 - rng.uniform(0.0, 4.0)
        pan = ((1.0, 0.8) if voice.endswith("m3") else (0.8, 1.0)) if rec.channels == 2 else (1.0,)
        t = rec.add(kind, t, gain(level) * speech, pan) + pause + rng.uniform(0.0, 0.6)
    return t


def hum_voices(folder, short, work):
    rate = 44100
    rng = numpy.random.default_rng(11)
    rec = Recording(rate, 2)
    lines = [("en-us+m3", SAYINGS[2], "loud"), ("en-gb+f3", SAYINGS[3], "quiet"),
             ("en-us+m3", SAYINGS[4], "loud"), ("en-gb+f3", SAYINGS[5], "loud"),
             ("en-us+m3", SAYINGS[6], "loud"), ("en-gb+f3", SAYINGS[7], "loud")]
    t = turns(rec, lines[:2] if short else lines, rng, 1.0, work)
    n = rec.finish(t)
    mains = hum(n, rate, [(1, 1.0), (2, 0.3), (3, 0.45), (5, 0.2)], 60.0)
    noise = numpy.stack([gain(-64.0) * mains + gain(-66.0) * rng.standard_normal(n) for _ in range(2)], axis=1)
    rec.write(folder, "hum-voices", noise, ["-b", "24"])


def whisper_96k(folder, short, work):
    rate = 96000
    rng = numpy.random.default_rng(12)
    rec = Recording(rate, 2)
    lines = [("loud", "Good evening, and welcome back to the programme."),
             ("quiet", "This part is only for the ones who listen closely."),
             ("loud", "And now, the weather for the coming week.")]
    if short:
        lines = lines[:2]
    t = 1.0
    for kind, text in lines:
        rec.add("breath", t, gain(-48.0) * breath(0.4, 1800.0, 1500.0, rng, rate))
        t += 0.4 + 0.4
        speech = spoken(text, "en-gb+whisper" if kind == "quiet" else "en-gb", rate, work)
        t = rec.add(kind, t, gain(-36.0 if kind == "quiet" else -6.0) * speech) + 1.6 + 0.4 * (len(rec.parts) % 2)
    n = rec.finish(t)
    noise = numpy.stack([gain(-86.0) * pink(n, rng, rate) + gain(-90.0) * rng.standard_normal(n) for _ in range(2)], axis=1)
    rec.write(folder, "whisper-96k", noise, ["-b", "24"])


def plucks_hiss(folder, short, work):
    rate = 48000
    rng = numpy.random.default_rng(13)
    rec = Recording(rate, 2)
    notes = [146.8, 220.0, 293.7, 349.2, 440.0, 349.2, 293.7, 220.0]
    t = 1.0
    for p in range(2 if short else 6):
        soft = p == (1 if short else 3)
        for k in range(8):
            level = (-32.0 if soft else -8.0) - (0.0 if k == 0 else 3.0) - rng.uniform(0.0, 2.0)
            pan = (1.0, 0.6) if k % 2 == 0 else (0.6, 1.0)
            rec.add("quiet" if soft else "pluck", t + 0.22 * k, gain(level) * pluck(notes[k], 2.2, rate, rng), pan)
        t += 0.22 * 8 + 2.4 + 0.4 * (p % 2)
    n = rec.finish(t)
    noise = numpy.stack([gain(-68.0) * tape(n, rng, rate) for _ in range(2)], axis=1)
    rec.write(folder, "plucks-hiss", noise, ["-b", "16"])


def phone_8k(folder, short, work):
    rate = 8000
    rng = numpy.random.default_rng(14)
    rec = Recording(rate, 1)
    lines = [("en-us+m3", SAYINGS[8], "loud"), ("en-us+f3", SAYINGS[9], "quiet"),
             ("en-us+m3", SAYINGS[10], "loud"), ("en-us+f3", SAYINGS[11], "loud"),
             ("en-us+m3", SAYINGS[12], "loud")]
    t = turns(rec, lines[:3] if short else lines, rng, 0.9, work, quiet_level=-28.0)
    n = rec.finish(t)
    # The line passes 300 to 3400 Hz of the voices; its own hiss and hum lie
    # on it whole.
    rec.clean[:, 0] = bandlimited(rec.clean[:, 0], rate, 300.0, 3400.0)
    noise = (gain(-58.0) * rng.standard_normal(n) + gain(-62.0) * hum(n, rate, [(1, 1.0), (3, 0.5)]))[:, None]
    rec.write(folder, "phone-8k", noise, ["-b", "16"])


def speech_at(rate, seed, name):
    def make(folder, short, work):
        rng = numpy.random.default_rng(seed)
        rec = Recording(rate, 1)
        first = seed % 3
        lines = [("en-us+f3", SAYINGS[(first + 13) % 16], "loud"), ("en-us+f3", SAYINGS[(first + 14) % 16], "quiet"),
                 ("en-us+f3", SAYINGS[(first + 15) % 16], "loud"), ("en-us+f3", SAYINGS[first], "loud")]
        t = turns(rec, lines[:3] if short else lines, rng, 1.0, work)
        n = rec.finish(t)
        noise = (gain(-62.0) * room(n, rng, rate) + gain(-66.0) * pink(n, rng, rate))[:, None]
        rec.write(folder, name, noise, ["-b", "16"])
    return make


def organ_tone(frequency, seconds, rate):
    """A held organ note: eight harmonics, 60 ms to speak, 120 ms to die."""
    n = int(seconds * rate)
    t = numpy.arange(n) / rate
    x = sum(numpy.sin(2 * numpy.pi * frequency * k * t + 0.7 * k) / k for k in range(1, 9) if frequency * k < rate / 2.5)
    envelope = numpy.minimum(1.0, numpy.minimum(t / 0.06, (seconds - t) / 0.12))
    return x * numpy.clip(envelope, 0.0, 1.0)


def organ(folder, short, work):
    rate = 44100
    rng = numpy.random.default_rng(18)
    rec = Recording(rate, 2)
    # Each chord held 2 s, the next one speaking as it dies: no pause.
    c4 = 261.63
    ratio = lambda semitones: 2.0 ** (semitones / 12.0)
    loud = [[-12, 0, 4, 7], [-7, 0, 5, 9], [-5, 2, 7, 11], [-3, 0, 4, 9]]
    soft = [[-10, 2, 5, 9], [-8, 4, 7, 11], [-7, 5, 9, 12], [-5, 7, 11, 14]]
    plan = [("loud", c) for c in loud] + [("quiet", c) for c in soft] + [("loud", c) for c in loud]
    if short:
        plan = plan[2:6]
    t = 0.0
    for kind, chord in plan:
        level = -18.0 if kind == "loud" else -36.0
        sound = sum(organ_tone(c4 * ratio(s), 2.1, rate) for s in chord)
        sound *= gain(level) / numpy.max(numpy.abs(sound))
        rec.add(kind, t, sound, (1.0, 0.85) if rng.uniform() < 0.5 else (0.85, 1.0))
        t += 2.0
    n = rec.finish(t + 0.1)
    noise = numpy.stack([gain(-70.0) * pink(n, rng, rate) + gain(-74.0) * rng.standard_normal(n) for _ in range(2)], axis=1)
    rec.write(folder, "organ", noise, ["-b", "24"])


def noise_alone(folder, short, work):
    rate = 44100
    rng = numpy.random.default_rng(19)
    rec = Recording(rate, 2)
    n = rec.finish(4.0 if short else 20.0)
    noise = numpy.stack([gain(-62.0) * room(n, rng, rate) + gain(-64.0) * pink(n, rng, rate) for _ in range(2)], axis=1)
    rec.write(folder, "noise-alone", noise, ["-b", "16"])


def padded_speech(variant):
    """Speech over pink hiss, cut (no padding) or padded at both ends as an
    editor exports it: digital silence, dither at 16 or 24 bits, a DC offset
    under the dither, or a fade-in of the recording's first 2 s; the same
    recording in every variant."""
    kind, pad = variant

    def make(folder, short, work):
        rate = 44100
        rng = numpy.random.default_rng(21)
        lines = [("en-us+m3", SAYINGS[0], "loud"), ("en-us+m3", SAYINGS[2], "quiet"),
                 ("en-us+m3", SAYINGS[4], "loud"), ("en-us+m3", SAYINGS[6], "loud")]
        speech = [(kind_, gain(-30.0 if kind_ == "quiet" else -6.0 - 2.0 * k) * spoken(text, voice, rate, work))
                  for k, (voice, text, kind_) in enumerate(lines[:2] if short else lines)]
        lead = 2.5
        length = lead + sum(len(x) / rate + 1.5 for _, x in speech)
        n = int(length * rate)
        hiss = gain(-58.0) * numpy.stack([pink(n, rng, rate) for _ in range(2)], axis=1)
        rec = Recording(rate, 2)
        t = pad + lead
        for part, x in speech:
            t = rec.add(part, t, x, (1.0, 0.8)) + 1.5
        padding = int(pad * rate)
        total = rec.finish(pad * 2 + length)
        noise = numpy.zeros((total, 2))
        noise[padding:padding + n] = hiss
        if kind == "fade":
            # The recording fades in over its first 2 s, its first phrase after.
            ramp = numpy.minimum(1.0, numpy.arange(n) / (2.0 * rate))
            noise[padding:padding + n] *= ramp[:, None]
        if kind == "dc":
            noise += 2.0 ** -13
        # Padding and fade are no wanted part, nor pause.
        if pad > 0.0:
            rec.parts += [("padding", 0.0, padding / rate), ("padding", (padding + n) / rate, total / rate)]
        if kind == "fade":
            rec.parts.append(("fade", padding / rate, pad + 2.0))
        bits = "24" if kind == "24" else "16"
        dither = None if kind in ("cut", "zeros") else numpy.random.default_rng(22)
        name = "padded-" + kind + ("" if kind == "cut" else "-%g" % pad)
        rec.write(folder, name, noise, ["-b", bits], dither)
    return make


def chords(kind, hold, depth, soft, hiss, seed):
    """Music without a pause: chords of three notes from C2 to F5 changing
    every hold seconds, 32 s in all, their peaks at -10 dBFS, a soft passage
    depth dB down lasting soft seconds (from the start for an intro), white
    hiss at hiss dBFS under all of it. The notes: an organ's eight
    harmonics held (chords, intro), a detuned pad (pad), a piano's decaying
    strike (piano), or bowed strings with vibrato (strings)."""

    def make(folder, short, work):
        rate = 44100
        rng = numpy.random.default_rng(seed)
        seconds = 8.0 if short else 32.0
        soft_seconds = min(soft, seconds / 2.0)
        soft_from = 0.0 if kind == "intro" else round(rng.uniform(0.2, 0.8 - soft_seconds / seconds) * seconds / hold) * hold
        soft_to = soft_from + soft_seconds
        rec = Recording(rate, 2)
        play(rec, kind, hold, depth, (soft_from, soft_to), (0.0, seconds), rng)
        n = rec.finish(seconds + 0.1)
        noise = numpy.stack([gain(hiss) * rng.standard_normal(n) for _ in range(2)], axis=1)
        rec.write(folder, chords_name(kind, hold, depth, soft, hiss, seed), noise, ["-b", "24"])
    return make


def play(rec, kind, hold, depth, soft, span, rng):
    """Chords of three notes from C2 to F5 (NOTES[kind]) over span (from,
    to, in seconds), changing every hold seconds, their peaks at -10 dBFS,
    depth dB down over soft (from, to)."""
    soft_from, soft_to = soft
    # Triads of a major key, each note in one of three octaves.
    scale = [0, 2, 4, 5, 7, 9, 11]
    t, last = span
    while t < last - 1e-9:
        root = int(rng.integers(7))
        steps = [scale[(root + k) % 7] + 12 * ((root + k) // 7) for k in (0, 2, 4)]
        steps = [s + 12 * int(rng.integers(-1, 2)) for s in steps]
        start, end = t, min(t + hold, last)
        # A chord that crosses the soft passage's edges is split there.
        for a, b in ((start, min(end, soft_from)), (max(start, soft_from), min(end, soft_to)), (max(start, soft_to), end)):
            if b - a < 1e-9:
                continue
            quiet = soft_from <= a < soft_to
            sound = sum(NOTES[kind](130.81 * 2.0 ** (s / 12.0), b - a, rec.rate, rng) for s in steps)
            sound *= gain(-10.0 - (depth if quiet else 0.0)) / numpy.max(numpy.abs(sound))
            rec.add("quiet" if quiet else "loud", a, sound, (1.0, 0.9)[:rec.channels])
        t = end


def chords_name(kind, hold, depth, soft, hiss, seed):
    return kind + "-%g-%g-%g-%g-%d" % (hold, depth, soft, -hiss, seed)


def pad_tone(frequency, seconds, rate, rng):
    """A pad's note: three saws detuned by 7 cents each way, their harmonics
    falling faster than a saw's, 0.2 s to swell and to die."""
    n = int((seconds + 0.15) * rate)
    t = numpy.arange(n) / rate
    x = numpy.zeros(n)
    for cents in (-7.0, 0.0, 7.0):
        f = frequency * 2.0 ** (cents / 1200.0)
        phase = rng.uniform(0.0, 2.0 * numpy.pi)
        x += sum(numpy.sin(2 * numpy.pi * f * k * t + k * phase) / k ** 1.5 for k in range(1, 13) if f * k < rate / 2.5)
    envelope = numpy.minimum(1.0, numpy.minimum(t / 0.2, (seconds + 0.15 - t) / 0.2))
    return x * numpy.clip(envelope, 0.0, 1.0)


def piano_tone(frequency, seconds, rate, rng):
    """A piano's note: struck, eight slightly stretched partials, each dying
    the faster the higher it lies, damped at the end."""
    n = int((seconds + 0.1) * rate)
    t = numpy.arange(n) / rate
    x = sum(numpy.sin(2 * numpy.pi * frequency * k * (1.0 + 0.0004 * k * k) * t + k) / k
            * numpy.exp(-t * (0.8 + 0.4 * k) * frequency / 261.63) for k in range(1, 9) if frequency * k < rate / 2.5)
    envelope = numpy.minimum(1.0, numpy.minimum(t / 0.003, (seconds + 0.1 - t) / 0.1))
    return x * numpy.clip(envelope, 0.0, 1.0)


def strings_tone(frequency, seconds, rate, rng):
    """A bowed note: a saw's first twelve harmonics with vibrato of 5.5 Hz
    and a sixth of a semitone, 0.25 s to swell, 0.2 s to die."""
    n = int((seconds + 0.2) * rate)
    t = numpy.arange(n) / rate
    phase = 2 * numpy.pi * frequency * (t - 0.003 / 5.5 * numpy.cos(2 * numpy.pi * 5.5 * t + rng.uniform(0, 6.28)))
    x = sum(numpy.sin(k * phase) / k for k in range(1, 13) if frequency * k < rate / 2.5)
    envelope = numpy.minimum(1.0, numpy.minimum(t / 0.25, (seconds + 0.2 - t) / 0.2))
    return x * numpy.clip(envelope, 0.0, 1.0)


NOTES = {"chords": lambda f, s, rate, rng: organ_tone(f, s + 0.1, rate),
         "intro": lambda f, s, rate, rng: organ_tone(f, s + 0.1, rate),
         "pad": pad_tone, "piano": piano_tone, "strings": strings_tone}


def voice_pauses(name, seed, noise_of):
    """A voice with pauses of 2 s, phrases at -6 to -10 dB peaks and one at
    -30; noise_of(n, rate, rng, rec) gives the noise, stereo."""

    def make(folder, short, work):
        rate = 44100
        rng = numpy.random.default_rng(seed)
        rec = Recording(rate, 2)
        lines = [("en-us+f3", SAYINGS[k], "quiet" if k == 5 else "loud") for k in range(1, 12, 2)]
        t = turns(rec, lines[:3] if short else lines, rng, 2.0, work)
        n = rec.finish(t)
        rec.write(folder, name, noise_of(n, rate, rng, rec), ["-b", "24"])
    return make


def in_pauses(n, rate, rec, ramp=0.05):
    """1 where no part sounds, 0 under the parts, with short ramps."""
    mask = numpy.ones(n)
    for _, start, end in rec.parts:
        mask[int(start * rate):int(end * rate)] = 0.0
    width = int(ramp * rate)
    return numpy.convolve(mask, numpy.ones(width) / width, mode="same")


def hum_pauses(n, rate, rng, rec):
    hiss = numpy.stack([gain(-70.0) * pink(n, rng, rate) for _ in range(2)], axis=1)
    # Under the parts the hum is gone: the noise there is the hiss alone.
    rec.changes += [(start + 0.025, end - 0.025, 0.025) for _, start, end in rec.parts]
    return hiss + (gain(-58.0) * hum(n, rate, [(1, 1.0), (3, 0.3)]) * in_pauses(n, rate, rec))[:, None]


def hum_throughout(n, rate, rng, rec):
    hiss = numpy.stack([gain(-70.0) * pink(n, rng, rate) for _ in range(2)], axis=1)
    return hiss + (gain(-58.0) * hum(n, rate, [(1, 1.0), (3, 0.3)]))[:, None]


def noise_rise(n, rate, rng, rec):
    """Room noise at -60 dBFS, -45 from half-way (a second's rise)."""
    level = gain(-60.0) * gain(15.0 * numpy.clip((numpy.arange(n) - n / 2.0) / rate + 0.5, 0.0, 1.0))
    rec.changes.append((n / 2.0 / rate + 0.5, n / rate, 1.0))
    return numpy.stack([level * room(n, rng, rate) for _ in range(2)], axis=1)


def coloured(shape, swing_db=0.0):
    """Noise of a colour at -60 dBFS, its level swinging slowly by swing_db
    each way (a period of 7 s) when given."""

    def noise_of(n, rate, rng, rec):
        t = numpy.arange(n) / rate
        level = gain(-60.0) * gain(swing_db * numpy.sin(2.0 * numpy.pi * t / 7.0 + 1.0))
        return numpy.stack([level * shaped(n, rng, rate, shape) for _ in range(2)], axis=1)
    return noise_of


def seeded(name, salt=0):
    """A generator of a name's own, the same on every run."""
    return numpy.random.default_rng([zlib.crc32(name.encode()), salt])


def pink20(n, rng, rate):
    """Pink hiss, flat under 20 Hz, as a microphone's input passes it."""
    return shaped(n, rng, rate, lambda f: 1.0 / numpy.maximum(f, 20.0))


def brown(n, rng, rate):
    return shaped(n, rng, rate, lambda f: 1.0 / numpy.maximum(f, 20.0) ** 2)


def mains_hum(n, rate, mains, count, rng, clock=None):
    """A hum of count harmonics of mains Hz, RMS 1: amplitudes falling by
    harmonic, now and then the odd ones stronger, phases drawn. clock, where
    given, is the time (seconds) its phase reads at each sample: a clock
    running fast or slow makes its pitch wander in proportion."""
    t = numpy.arange(n) / rate if clock is None else clock
    odd = rng.uniform() < 0.5
    x = numpy.zeros(n)
    for k in range(1, count + 1):
        a = k ** -rng.uniform(0.3, 1.0) * rng.uniform(0.4, 1.0) * (2.0 if odd and k % 2 == 1 and k > 1 else 1.0)
        if mains * k < rate / 2.5:
            x += a * numpy.sin(2 * numpy.pi * mains * k * t + rng.uniform(0.0, 2.0 * numpy.pi))
    return x / numpy.sqrt(numpy.mean(x * x))


VOICES = ["en-us+m3", "en-gb+f3", "en-us+f3", "en-gb+m3"]


def said(rec, rng, lines, work, t, pause=(1.0, 3.0), two=True):
    """Lines of SAYINGS (their indices) from t on, one or two voices taking
    turns, pauses drawn from pause, peaks at -6 to -12 dBFS and one line at
    -30 where there are three or more; returns where the last one ends."""
    first = int(rng.integers(len(VOICES)))
    quiet = int(rng.integers(1, len(lines) - 1)) if len(lines) >= 3 else -1
    for k, line in enumerate(lines):
        voice = VOICES[(first + (k % 2 if two else 0)) % len(VOICES)]
        speech = spoken(SAYINGS[line], voice, rec.rate, work)
        level = -30.0 if k == quiet else -6.0 - rng.uniform(0.0, 6.0)
        pan = ((1.0, 0.8) if k % 2 == 0 else (0.8, 1.0)) if rec.channels == 2 else (1.0,)
        t = rec.add("quiet" if k == quiet else "loud", t, gain(level) * speech, pan)
        if k + 1 < len(lines):
            t += rng.uniform(*pause)
    return t


def over_noise(name, noise_of, bits="24", rate=None, channels=None, phrases=5, two=True):
    """Speech of a name: phrases with pauses of 1 to 3 s, 1.2 to 2 s of the
    noise before and 1.5 to 2.5 after, over noise_of(n, rate, channels,
    rng, rec) (samples by channels), at 44.1 or 48 kHz, mono or stereo where
    not given, triangular dither at the file's depth."""

    def make(folder, short, work):
        rng = seeded(name)
        at = rate or (44100, 48000)[int(rng.integers(2))]
        rec = Recording(at, channels or 1 + int(rng.integers(2)))
        lines = rng.permutation(len(SAYINGS))[:2 if short else phrases]
        t = said(rec, rng, lines, work, rng.uniform(1.2, 2.0), two=two)
        n = rec.finish(t + rng.uniform(1.5, 2.5))
        noise = noise_of(n, at, rec.channels, rng, rec)
        rec.write(folder, name, noise, ["-b", bits], seeded(name, 1))
    return make


def apart(channels, n, make):
    """A noise of its own in each channel."""
    return numpy.stack([make(n) for _ in range(channels)], axis=1)


def mains_noise(mains, count, level, bed):
    """A hum at -level dBFS, in a second channel the same or up to 1.5 dB
    apart, alone, over pink hiss (its own in each channel), over room tone,
    or over both."""

    def noise_of(n, rate, channels, rng, rec):
        x = gain(-level) * mains_hum(n, rate, mains, count, rng)
        lean = gain(rng.uniform(-1.5, 1.5)) if rng.uniform() < 0.5 else 1.0
        noise = numpy.stack([x * (lean if c else 1.0) for c in range(channels)], axis=1)
        if bed in ("room", "both"):
            noise += gain(-rng.uniform(60.0, 66.0)) * room(n, rng, rate)[:, None]
        if bed in ("hiss", "both"):
            noise += gain(-rng.uniform(63.0, 70.0)) * apart(channels, n, lambda m: pink20(m, rng, rate))
        return noise
    return noise_of


def whine_noise(khz, level):
    """A steady line at khz kHz, -level dBFS, over pink hiss at about -60."""

    def noise_of(n, rate, channels, rng, rec):
        t = numpy.arange(n) / rate
        line = gain(-level) * numpy.sqrt(2.0) * numpy.sin(2 * numpy.pi * 1000.0 * khz * t + rng.uniform(0.0, 6.28))
        hiss = gain(-60.0 + rng.uniform(-1.0, 1.0)) * apart(channels, n, lambda m: pink20(m, rng, rate))
        return hiss + line[:, None]
    return noise_of


def low_noise(kind, level):
    """A rumble (brown noise) or room tone at -level dBFS."""

    def noise_of(n, rate, channels, rng, rec):
        return gain(-level) * apart(channels, n, lambda m: (brown if kind == "rumble" else room)(m, rng, rate))
    return noise_of


def fridge_noise(n, rate, channels, rng, rec):
    """Room tone at -63 dBFS, a 60 Hz hum at -60 switching on for the file's
    middle third, with ramps of 0.3 s."""
    on, off, ramp = n / 3.0 / rate, 2.0 * n / 3.0 / rate, 0.3
    t = numpy.arange(n) / rate
    switch = numpy.clip((t - on) / ramp, 0.0, 1.0) * numpy.clip((off + ramp - t) / ramp, 0.0, 1.0)
    rec.changes.append((on + ramp, off, ramp))
    return (gain(-63.0) * room(n, rng, rate) + gain(-60.0) * switch * mains_hum(n, rate, 60.0, 4, rng))[:, None]


DITHERS = {"tpdf": [], "s": ["-s"], "shibata": ["-f", "shibata"], "iew": ["-f", "improved-e-weighted"],
           "lipshitz": ["-f", "lipshitz"]}


def exported(name, dither, where):
    """Speech over pink hiss at -58 dBFS exported to 16 bits by sox with a
    dither of DITHERS, 3 s of digital silence at each end before the export,
    and the middles of the pauses after the first one silenced too (between)
    or not (ends); lipshitz at 44.1 kHz only, as sox has it."""

    def make(folder, short, work):
        rng = seeded(name)
        rate = 48000 if dither != "lipshitz" and rng.uniform() < 0.5 else 44100
        rec = Recording(rate, 1 + int(rng.integers(2)))
        pad = 3.0
        lines = rng.permutation(len(SAYINGS))[:2 if short else 5]
        end = said(rec, rng, lines, work, pad + rng.uniform(1.2, 2.0)) + rng.uniform(1.5, 2.5)
        n = rec.finish(end + pad)
        noise = gain(-58.0) * apart(rec.channels, n, lambda m: pink20(m, rng, rate))
        silenced = [(0.0, pad), (end, n / rate)]
        if where == "between":
            ends = [p[2] for p in rec.parts[1:-1]]
            starts = [p[1] for p in rec.parts[2:]]
            silenced += [(a + 0.5, b - 0.4) for a, b in zip(ends, starts) if b - a > 1.2]
        for a, b in silenced:
            noise[int(round(a * rate)):int(round(b * rate))] = 0.0
            rec.parts.append(("padding", a, b))
        rec.export(folder, name, noise, DITHERS[dither])
    return make


MEMO_LINES = [0, 2, 10, 12, 14]


def memo(name, kind, form):
    """A memo: one sentence, or two phrases with a 1 s pause, 3 to 8 s in
    all with 1 to 1.5 s of the noise before and after, mono or stereo, over
    a noise of its kind."""

    def make(folder, short, work):
        rng = seeded(name)
        rate = 44100 if kind == "shaped" else (44100, 48000)[int(rng.integers(2))]
        rec = Recording(rate, 1 + int(rng.integers(2)))
        pad = 2.0 if kind == "shaped" else 0.0
        lead, tail = rng.uniform(1.0, 1.5, 2)
        lines = [int(rng.integers(len(SAYINGS)))] if form == "one" else list(rng.choice(MEMO_LINES, 2, replace=False))
        end = said(rec, rng, lines, work, pad + lead, pause=(1.0, 1.0), two=False) + tail
        n = rec.finish(end + pad)
        channels = rec.channels
        if kind == "hum":
            noise = gain(-60.0) * mains_hum(n, rate, 50.0, int(rng.integers(3, 7)), rng)[:, None] \
                + gain(-75.0) * apart(channels, n, lambda m: pink20(m, rng, rate))
        elif kind == "fan":
            noise = gain(-58.0) * mains_hum(n, rate, 120.0, int(rng.integers(2, 5)), rng)[:, None] \
                + gain(-64.0) * room(n, rng, rate)[:, None]
        elif kind == "white":
            noise = gain(-60.0) * rng.standard_normal((n, channels))
        elif kind == "whine":
            noise = whine_noise(float(rng.choice(WHINES)), 64.0)(n, rate, channels, rng, rec)
        else:
            colour = brown if kind == "rumble" else pink20
            noise = gain(-80.0 if kind == "rumble" else -58.0) * apart(channels, n, lambda m: colour(m, rng, rate))
        if kind == "shaped":
            for a, b in ((0.0, pad), (end, n / rate)):
                noise[int(round(a * rate)):int(round(b * rate))] = 0.0
                rec.parts.append(("padding", a, b))
            rec.export(folder, name, noise, DITHERS["s"])
        else:
            rec.write(folder, name, noise, ["-b", "16" if kind == "rumble" else "24"], seeded(name, 1))
    return make


WHINES = [1.0, 6.0, 8.0, 12.0, 15.6, 18.0]


def fridge(name):
    """An audiobook, one voice, over room tone and a fridge's hum that comes
    on for the middle third."""
    return over_noise(name, fridge_noise, rate=None, channels=1, phrases=8, two=False)


# Names with parameters: a pattern, and its maker from the matched groups.
NAMED = [(r"mains-(50|60)-([0-9]+)-([0-9]+)-(alone|hiss|room|both)-([12])-([0-9]+)",
          lambda name, g: over_noise(name, mains_noise(float(g[0]), int(g[1]), float(g[2]), g[3]), channels=int(g[4]))
          if 1 <= int(g[1]) <= 20 and 20 <= int(g[2]) <= 120 else None),
         (r"whine-([0-9.]+)-([0-9]+)-([0-9]+)",
          lambda name, g: over_noise(name, whine_noise(float(g[0]), float(g[1])))
          if 0.02 <= float(g[0]) <= 20 and 20 <= int(g[1]) <= 120 else None),
         (r"(rumble|roomtone)-([0-9]+)-(16|24)-([0-9]+)",
          lambda name, g: over_noise(name, low_noise(g[0], float(g[1])), bits=g[2]) if int(g[1]) <= 120 else None),
         (r"export-(%s)-(ends|between)-([0-9]+)" % "|".join(DITHERS), lambda name, g: exported(name, g[0], g[1])),
         (r"memo-(hum|fan|white|whine|rumble|shaped)-(one|two)-([0-9]+)", lambda name, g: memo(name, g[0], g[1])),
         (r"fridge-([0-9]+)", lambda name, g: fridge(name)),
         (r"(pink|brown|swinging)-pauses-([0-9]+)",
          lambda name, g: voice_pauses(name, int(g[1]),
                                       coloured(lambda f: 1.0 / numpy.maximum(f, 20.0) ** (2 if g[0] == "brown" else 1),
                                                3.0 if g[0] == "swinging" else 0.0)))]


MAKERS = {"voices": voices, "plucks": plucks, "whisper": whisper, "interview": interview,
          "hum-voices": hum_voices, "whisper-96k": whisper_96k, "plucks-hiss": plucks_hiss, "phone-8k": phone_8k,
          "speech-11k": speech_at(11025, 15, "speech-11k"), "speech-16k": speech_at(16000, 16, "speech-16k"),
          "speech-22k": speech_at(22050, 17, "speech-22k"), "organ": organ, "noise-alone": noise_alone,
          "hum-pauses": voice_pauses("hum-pauses", 31, hum_pauses),
          "hum-throughout": voice_pauses("hum-throughout", 31, hum_throughout),
          "noise-rise": voice_pauses("noise-rise", 32, noise_rise),
          "pink-pauses": voice_pauses("pink-pauses", 33, coloured(lambda f: 1.0 / numpy.maximum(f, 20.0))),
          "brown-pauses": voice_pauses("brown-pauses", 34, coloured(lambda f: 1.0 / numpy.maximum(f, 20.0) ** 2)),
          "swinging-pauses": voice_pauses("swinging-pauses", 35, coloured(lambda f: 1.0 / numpy.maximum(f, 20.0), 3.0))}
for variant in [("cut", 0.0), ("zeros", 3.0), ("16", 0.3), ("16", 1.0), ("16", 3.0), ("24", 3.0), ("dc", 1.0),
                ("fade", 0.0), ("fade", 1.0)]:
    MAKERS["padded-" + variant[0] + ("" if variant[0] == "cut" else "-%g" % variant[1])] = padded_speech(variant)
README_FOUR = ["voices", "plucks", "whisper", "interview"]


def maker(name):
    """The maker of a name, music of any parameters too."""
    if name in MAKERS:
        return MAKERS[name]
    for pattern, make in NAMED:
        match = re.fullmatch(pattern, name)
        if match is not None:
            return make(name, match.groups())
    match = re.fullmatch(r"(%s)-([0-9.]+)-([0-9.]+)-([0-9.]+)-([0-9.]+)-([0-9]+)" % "|".join(NOTES), name)
    if match is None:
        return None
    hold, depth, soft, hiss = (float(match.group(k)) for k in range(2, 6))
    if not (0.1 <= hold <= 32 and depth <= 60 and 0.5 <= soft <= 16 and hiss <= 120):
        return None
    return chords(match.group(1), hold, depth, soft, -hiss, int(match.group(6)))


def main(arguments):
    if "-h" in arguments or "--help" in arguments:
        print(__doc__.strip())
        return
    short = "--short" in arguments
    arguments = [a for a in arguments if a != "--short"]
    if not arguments or arguments[0].startswith("-") or any(maker(name) is None for name in arguments[1:]):
        sys.exit(__doc__.strip())
    folder = arguments[0]
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name in arguments[1:] or README_FOUR:
            maker(name)(folder, short, work)


if __name__ == "__main__":
    main(sys.argv[1:])
