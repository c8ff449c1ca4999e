"""Recordings drawn at random over wide ranges for scripts/measure_sweep.py,
each kept with its clean source and its noise alone, as
scripts/recordings.py keeps its own. A draw is named random-SEED-INDEX:
the name alone remakes it, the same samples on every run.

A draw is speech (one or two voices, pauses of 0.3 s to a longest drawn
from 0.5 to 4 s, 0.3 to 2 s of the noise before and after) or, one in
five, music (recordings.py's chords, pad, piano, strings or intro, with a
soft passage 10 to 30 dB down, some with gaps of the noise alone of 0.7 to
4 s), at 8 to 96 kHz, mono or stereo, over a bed of hiss (white), pink,
brown, room tone or a rumble at -95 to -50 dBFS, now and then a second one;
each of these, drawn apart: a hum of 50 or 60 Hz with 0 to 10 harmonics
wandering by up to 0.2 %; a fan or a whine at 100 Hz to 18 kHz, with
harmonics or a line alone, drifting by up to 3 % over the file or with a
vibrato of 0.1 to 5 Hz and up to 0.5 %; a noise that joins or leaves at a
part's start (hiss, a rumble or a tone at 100 Hz or 1 kHz, -70 to -30
dBFS). Then, as an editor exports: padding at the ends (0.2 to 3 s each)
and in gaps edited into the pauses, of digital silence, or the whole
exported through plain triangular dither at 8 to 24 bits or sox's shaped
dither at 16 bits; a gain of -20 to +12 dB in floating point; a save at 16
or 24 bits through triangular dither, or as float. The parts' peaks lie
at -1 to -20 dBFS before a gain down, and after a gain up (under -1 dBFS
before it): no sample is clipped.
"""
import os
import shutil
import subprocess

import numpy

import recordings

RATES = [8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000]
# A slower recording is brought to this rate before it is measured, as
# scripts/run.sh does.
GATE_RATE = 44100
BEDS = ["hiss", "pink", "brown", "room", "rumble"]
# sox's noise-shaping filters, and the rates that it has each of.
SHAPED = {"shibata": [8000, 11025, 16000, 22050, 32000, 44100, 48000], "lipshitz": [44100],
          "f-weighted": [44100, 48000], "modified-e-weighted": [44100, 48000],
          "improved-e-weighted": [44100, 48000], "gesemann": [44100, 48000], "low-shibata": [44100, 48000],
          "high-shibata": [44100]}
FORMS = {"16": ["-b", "16"], "24": ["-b", "24"], "float": ["-b", "32", "-e", "floating-point"]}
# What a draw's peaks are kept under, before and after the gain.
HEADROOM = recordings.gain(-0.5)
PREFIX = "random-"


def parse(name):
    """The seed and index of a draw's name, or None."""
    words = name[len(PREFIX):].split("-") if name.startswith(PREFIX) else []
    if len(words) != 2 or not all(w.isdigit() for w in words):
        return None
    return int(words[0]), int(words[1])


def rumble(n, rng, rate):
    """A deep rumble, as of traffic or an air duct: falling steeply over 60
    Hz, little under 15 Hz."""
    return recordings.shaped(n, rng, rate, lambda f: 1.0 / (1.0 + (f / 60.0) ** 4) / (1.0 + (15.0 / f) ** 4))


def bed(kind, n, rng, rate):
    if kind == "hiss":
        return rng.standard_normal(n)
    return {"pink": recordings.pink20, "brown": recordings.brown, "room": recordings.room, "rumble": rumble}[kind](
        n, rng, rate)


def sox_dithered(x, rate, args, work):
    """x (samples by channels) exported to 16 bits by sox's dither (its
    arguments given), repeatable: the same draw on every call."""
    raw = os.path.join(work, "export.f32")
    x.astype(numpy.float32).tofile(raw)
    steps = subprocess.run(["sox", "-R", "-V1", "-t", "f32", "-r", str(rate), "-c", str(x.shape[1]), raw, "-t", "s16",
                            "-", "dither"] + args, check=True, stdout=subprocess.PIPE).stdout
    return numpy.frombuffer(steps, dtype=numpy.int16).reshape(-1, x.shape[1]) / 32768.0


class Draw:
    """One draw: its parameters from the seed and index, and its files."""

    def __init__(self, seed, index):
        self.seed, self.index = seed, index
        self.name = "%s%d-%d" % (PREFIX, seed, index)
        rng = numpy.random.default_rng([seed, index])
        u = rng.uniform
        self.music = u() < 0.2
        self.rate = int(rng.choice(RATES))
        self.channels = 1 + int(rng.integers(2))
        if self.music:
            self.notes = str(rng.choice(list(recordings.NOTES)))
            self.hold = float(rng.choice([0.5, 1.0, 2.0, 4.0]))
            self.depth = u(10.0, 30.0)
            self.length = u(12.0, 30.0)
            self.soft = u(2.0, min(16.0, self.length / 2.0))
            self.gaps = list(u(0.7, 4.0, int(rng.integers(1, 3)))) if u() < 0.4 else []
        else:
            self.phrases = int(rng.integers(9, 14)) if u() < 0.1 else int(rng.integers(2, 8))
            self.two = u() < 0.5
            self.longest = float(numpy.exp(u(numpy.log(0.5), numpy.log(4.0))))
            self.lead, self.tail = u(0.3, 2.0, 2)
        self.gain = u(-20.0, 12.0)
        self.peak = u(-20.0, -1.0) - max(self.gain, 0.0)
        kinds = list(rng.permutation(BEDS))
        self.beds = [(kinds[k], u(-95.0, -50.0), u() < 0.7) for k in range(2 if u() < 0.3 else 1)]
        self.hum = (int(rng.choice([50, 60])), int(rng.integers(0, 11)), u(-80.0, -50.0), u(0.0, 0.002)) \
            if u() < 0.3 else None
        self.fan = None
        if u() < 0.3:
            top = min(18000.0, 0.99 * self.rate / 2.5)
            line = (float(numpy.exp(u(numpy.log(100.0), numpy.log(top)))), int(rng.integers(2, 7)) if u() < 0.5 else 1,
                    u(-80.0, -50.0))
            self.fan = line + (("drift", u(0.0, 0.03) * rng.choice([-1.0, 1.0])) if u() < 0.5
                               else ("vibrato", u(0.1, 5.0), u(0.0, 0.005)))
        self.change = None
        if not self.music and self.phrases >= 3 and u() < 0.25:
            self.change = ("joins" if u() < 0.5 else "leaves", str(rng.choice(["hiss", "rumble", "tone100", "tone1000"])),
                           u(-70.0, -30.0), int(rng.integers(1, self.phrases - 1)), u(0.05, 0.3))
        self.ends = self.gapped = None
        self.padding = None
        if u() < 0.5:
            self.ends = [u(0.2, 3.0) if u() < 0.85 else 0.0 for _ in range(2)] if u() < 0.8 else [0.0, 0.0]
            self.gapped = u() < 0.4
            filters = [f for f, rates in SHAPED.items() if self.rate in rates]
            how = u()
            self.padding = ("silence",) if how < 0.3 else ("shaped", str(rng.choice(filters))) \
                if how > 0.75 and filters else ("plain", int(rng.integers(8, 25)))
        self.form = str(rng.choice(["16", "24", "float"], p=[0.4, 0.35, 0.25]))

    def describe(self):
        if self.music:
            said = "music: %s, hold %g s, soft %.1f s %.0f dB down, %.1f s%s" % (
                self.notes, self.hold, self.soft, self.depth, self.length,
                ", gaps " + " ".join("%.2f" % g for g in self.gaps) + " s" if self.gaps else "")
        else:
            said = "speech: %d phrases, %s, pauses 0.3 to %.2f s, %.2f s before, %.2f after" % (
                self.phrases, "two voices" if self.two else "one voice", self.longest, self.lead, self.tail)
        said += "; %d Hz %s; peak %.1f dBFS before the gain" % (self.rate, "stereo" if self.channels == 2 else "mono",
                                                               self.peak)
        said += "; " + " + ".join("%s %.1f dBFS%s" % (k, level, ", own per channel" if own and self.channels == 2 else "")
                                   for k, level, own in self.beds)
        if self.hum:
            said += "; hum %d Hz, %d harmonics, %.1f dBFS, wandering %.3f %%" % (self.hum[0], self.hum[1], self.hum[2],
                                                                              100.0 * self.hum[3])
        if self.fan:
            f, count, level, motion = self.fan[:4]
            said += "; %s %.0f Hz%s, %.1f dBFS, " % ("fan" if count > 1 else "whine", f, " with %d harmonic%s" % (
                count - 1, "s" if count > 2 else "") if count > 1 else "", level)
            said += ("drifting %+.2f %%" % (100.0 * self.fan[4]) if motion == "drift"
                     else "vibrato %.2f Hz %.3f %%" % (self.fan[4], 100.0 * self.fan[5]))
        if self.change:
            how, kind, level, part, ramp = self.change
            said += "; %s %s at %.1f dBFS at phrase %d's start (%.2f s ramp)" % (
                "a tone at %s Hz" % kind[4:] if kind.startswith("tone") else kind, how, level, part + 1, ramp)
        if self.padding:
            said += "; padding %.2f s and %.2f s at the ends%s, %s" % (
                self.ends[0], self.ends[1], " and gaps" if self.gapped else "",
                {"silence": "digital silence", "plain": "%s-bit plain dither", "shaped": "16-bit sox dither -f %s"}[
                    self.padding[0]].replace("%s", str(self.padding[-1])))
        return said + "; gain %+.1f dB; saved %s" % (self.gain, "as float" if self.form == "float" else
                                                       "at %s bits" % self.form)

    def brief(self):
        """A few words for a row of the table."""
        words = ["music %s%s" % (self.notes, " with gaps" if self.gaps else "") if self.music
                 else "speech %d, pauses to %.1f s" % (self.phrases, self.longest),
                 "%g kHz %s" % (self.rate / 1000.0, "stereo" if self.channels == 2 else "mono"),
                 "+".join("%s %.0f" % (kind, level) for kind, level, _ in self.beds)]
        if self.hum:
            words.append("hum")
        if self.fan:
            words.append("%s %s" % ("fan" if self.fan[1] > 1 else "whine", self.fan[3]))
        if self.change:
            words.append("%s %s" % (self.change[1], self.change[0]))
        if self.padding:
            words.append("padding %s" % "-".join(str(p) for p in self.padding))
        return ", ".join(words + ["gain %+.0f" % self.gain, self.form if self.form == "float" else self.form + "-bit"])

    def files(self, folder):
        """The files a draw is made of, those measured and its notes."""
        measured = folder if self.rate >= GATE_RATE else os.path.join(folder, str(GATE_RATE))
        return ([os.path.join(folder, self.name + s) for s in (".wav", "-clean.wav", "-noise.wav", ".txt")]
                + [os.path.join(measured, self.name + s) for s in (".wav", "-noise.wav", "-floor.wav")])

    def make(self, folder, work):
        rng = self.generator(1)
        rec = recordings.Recording(self.rate, self.channels)
        rec.resampled = self.rate < GATE_RATE
        first, last = self.ends or (0.0, 0.0)
        end = self.play(rec, rng, first, work)
        n = rec.finish(end + last)
        rec.clean *= recordings.gain(self.peak) / numpy.max(numpy.abs(rec.clean))
        noise = self.noise(n, rng, rec)
        padded = noise.copy()
        for a, b in self.padded(rec, n / self.rate, rng):
            padded[int(round(a * self.rate)):int(round(b * self.rate))] = 0.0
            rec.parts.append(("padding", a, b))
        mix = rec.clean + padded
        alone = padded * numpy.ones((1, self.channels))
        # Kept under full scale before and after the gain where the noise
        # adds to the peaks: the noise and the parts alike, so that their
        # levels keep apart.
        g = recordings.gain(self.gain)
        scale = min(1.0, HEADROOM / numpy.max(numpy.abs(mix)) / max(1.0, g))
        mix, alone, rec.clean = mix * scale, alone * scale, rec.clean * scale
        floor = numpy.zeros((int(5 * self.rate), self.channels))
        mix, alone, floor = self.exported([mix, alone, floor], work)
        mix, alone, floor = (x * g for x in (mix, alone, floor))
        if self.form != "float":
            mix, alone = recordings.dithered([mix, alone], int(self.form), self.generator(3))
            floor = recordings.dithered([floor], int(self.form), self.generator(4))[0]
        stretches = rec.recorded(n)
        form = FORMS[self.form]
        rec.save(folder, self.name + ".wav", mix, form)
        rec.save(folder, self.name + "-clean.wav", rec.clean * g, FORMS["float"])
        rec.save(folder, self.name + "-noise.wav", numpy.concatenate([alone[a:b] for a, b in stretches]), form)
        rec.save(work, "floor.wav", floor, form)
        rec.notes(folder, self.name, noise, stretches, alone)
        with open(os.path.join(folder, self.name + ".txt"), "a") as f:
            f.write("kind %s\npause %.4f\n# %s%s\n" % ("music" if self.music else "speech", longest(rec, n / self.rate),
                                                       self.describe(), "; all %.1f dB down to keep the peaks under"
                                                       " full scale" % (-20.0 * numpy.log10(scale)) if scale < 1.0 else ""))
        sources = [os.path.join(folder, self.name + ".wav"), os.path.join(folder, self.name + "-noise.wav"),
                   os.path.join(work, "floor.wav")]
        for source, target in zip(sources, self.files(folder)[4:]):
            if self.rate >= GATE_RATE:
                if source != target:
                    shutil.move(source, target)
                continue
            os.makedirs(os.path.dirname(target), exist_ok=True)
            # As scripts/run.sh brings a slower recording to the gate's rate.
            subprocess.run(["sox", "-V1", source, "-e", "floating-point", "-b", "32", target, "rate", "-v",
                            str(GATE_RATE)], check=True)

    def generator(self, stream):
        """A generator of the draw's own for one use, the same on every run."""
        return numpy.random.default_rng([self.seed, self.index, stream])

    def play(self, rec, rng, start, work):
        """The wanted parts from start on; returns where they end and the
        noise after them does."""
        if not self.music:
            lines = rng.permutation(len(recordings.SAYINGS))[:self.phrases]
            return recordings.said(rec, rng, lines, work, start + self.lead, pause=(0.3, self.longest),
                                   two=self.two) + self.tail
        soft_from = 0.0 if self.notes == "intro" else round(
            rng.uniform(0.2, 0.8 - self.soft / self.length) * self.length / self.hold) * self.hold
        # Where the music stops for a gap, in the music's own time.
        cuts = [self.length * (k + 1) / (len(self.gaps) + 1) + rng.uniform(-1.0, 1.0) for k in range(len(self.gaps))]
        spans = list(zip([0.0] + cuts, cuts + [self.length]))
        t = start
        for k, (a, b) in enumerate(spans):
            recordings.play(rec, self.notes, self.hold, self.depth, (t + soft_from - a, t + soft_from + self.soft - a),
                            (t, t + b - a), rng)
            # The gap starts where the last note has died away.
            t = max(end for _, _, end in rec.parts) + (self.gaps[k] if k < len(self.gaps) else 0.0)
        return t

    def noise(self, n, rng, rec):
        """The noise under the whole recording, samples by channels, and
        where it changes in rec.changes."""
        rate, channels = self.rate, self.channels
        t = numpy.arange(n) / rate
        x = numpy.zeros((n, channels))
        for kind, level, own in self.beds:
            if own:
                x += recordings.gain(level) * recordings.apart(channels, n, lambda m: bed(kind, m, rng, rate))
            else:
                x += recordings.gain(level) * bed(kind, n, rng, rate)[:, None]
        if self.hum:
            mains, harmonics, level, wander = self.hum
            # A slow wander: three slow swings of drawn periods, at most
            # wander each way.
            swing = sum(numpy.sin(2.0 * numpy.pi * t / rng.uniform(3.0, 30.0) + rng.uniform(0.0, 6.3)) for _ in range(3))
            clock = numpy.cumsum(1.0 + wander * swing / numpy.max(numpy.abs(swing))) / rate
            x += recordings.gain(level) * recordings.mains_hum(n, rate, mains, harmonics + 1, rng, clock)[:, None]
        if self.fan:
            f, count, level, motion = self.fan[:4]
            if motion == "drift":
                speed = self.fan[4] * (t / t[-1] - 0.5)
            else:
                speed = self.fan[5] * numpy.sin(2.0 * numpy.pi * self.fan[4] * t + rng.uniform(0.0, 6.3))
            clock = numpy.cumsum(1.0 + speed) / rate
            x += recordings.gain(level) * recordings.mains_hum(n, rate, f, count, rng, clock)[:, None]
        if self.change:
            how, kind, level, part, ramp = self.change
            at = rec.parts[part][1]
            if kind.startswith("tone"):
                sound = numpy.sqrt(2.0) * numpy.sin(2.0 * numpy.pi * float(kind[4:]) * t + rng.uniform(0.0, 6.3))
            else:
                sound = bed(kind, n, rng, rate)
            switch = numpy.clip((t - at) / ramp, 0.0, 1.0)
            x += recordings.gain(level) * (switch if how == "joins" else 1.0 - switch)[:, None] * sound[:, None]
            rec.changes.append((at + ramp, n / rate, ramp) if how == "joins" else (0.0, at, ramp))
        return x

    def padded(self, rec, length, rng):
        """The padding: at the ends, and gaps edited into the middles of
        pauses over a second long, some noise kept on each side."""
        if not self.padding:
            return []
        out = [(0.0, self.ends[0])] if self.ends[0] > 0.0 else []
        if self.gapped:
            parts = sorted((start, end) for _, start, end in rec.parts)
            for (_, end), (start, _) in zip(parts[:-1], parts[1:]):
                keep = rng.uniform(0.2, 0.5)
                if start - end - 2.0 * keep >= 0.2 and rng.uniform() < 0.6:
                    out.append((end + keep, start - keep))
        return out + ([(length - self.ends[1], length)] if self.ends[1] > 0.0 else [])

    def exported(self, signals, work):
        """The mix, the noise alone and a floor of silence, exported as the
        padding says: through plain dither at its depth (the first two
        through one draw), through sox's shaped dither at 16 bits, or kept."""
        if not self.padding or self.padding[0] == "silence":
            return signals
        if self.padding[0] == "plain":
            return (recordings.dithered(signals[:2], self.padding[1], self.generator(2))
                    + recordings.dithered(signals[2:], self.padding[1], self.generator(5)))
        return [sox_dithered(x, self.rate, ["-f", self.padding[1]], work) for x in signals]


def longest(rec, length):
    """The longest stretch of the noise alone: where no part and no padding
    lies."""
    reached, most = 0.0, 0.0
    for start, end in sorted((start, end) for _, start, end in rec.parts) + [(length, length)]:
        most = max(most, start - reached)
        reached = max(reached, end)
    return most
