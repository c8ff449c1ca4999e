#!/usr/bin/python3
"""How the measure reads the noise of scripts/recordings.py's recordings,
against the noise alone of each.

   scripts/measure_sweep.py [--host VELQ_HOST] [--jobs N] [--tolerance DB]
                            [--stretch-after] [--short] [--seed S] [--held-on LETTERS]
                            FOLDER SET|NAME|random:N|random-S-I...

Makes the recordings missing in FOLDER (scripts/recordings.py's makers,
--short as there), then for each runs VELQ_HOST --measure NAME.wav and, as
the reference, VELQ_HOST --measure NAME-noise.wav --stretch 0.5,LENGTH (the
noise alone measured whole, from past the click of its abrupt start, which
rings in a band that holds little else, to its last whole step of 64
frames; where NAME.txt gives the stretches of the recording's noise, which
the noise file joins end to end, each of them from 0.5 s past its join,
where a tone or a rumble jumps; where it says the noise changes, outside
the changes and their ramps; their levels' mean by length), and prints a
row of a table (markdown):
  measure     measured, or refused with the exit status and the gist of the
              first error: line
  bands       each band's measured dBFS minus the reference's, SUB to
              HIGHER: s where the measure or the reference reads silent,
              f where the reference lies within 3 dB of the floor that
              triangular dither at the noise file's depth gives in the band,
              or under it (a floor, not a noise of the recording's own)
  worst       the band furthest from the reference, and by how much
  warning     whether the measure printed a warning: that the noise changes,
              and whether one is due (NAME.txt says the noise lies 5 dB or
              more over the rest of the file's in some band somewhere; for
              a random draw, as its saved file holds it);
              other warnings named
  padding     whether a padding: line was printed, and whether one is due
              (NAME.txt holds padding or a fade)
  verdict     PASS only if measured, every band within the tolerance (1 dB,
              0.5 dB for the colours; --tolerance DB for all) and a warning
              printed exactly where due; music passes only when refused
              with exit 1. A reference that the measure refuses is taken
              again from the noise file 256 times louder (the gate's ears
              are linear) and its levels 48.2 dB down, marked x256; one it
              refuses as padding (a noise file that is all dither on a
              grid) with a white noise of a quarter of the grid's step
              added, which lies on no grid, and that noise's levels taken
              off, marked off the grid; NOREF where that fails too
Ends with a count of each verdict, and exits 1 if any failed.

SET is one of
  speech    speech over mains hum of 50 and 60 Hz (3 to 10 harmonics, -55 to
            -70 dBFS, alone, over hiss, room tone or both, mono and stereo),
            whines at 1 to 18 kHz, rumble and room tone at -70 to -90 dBFS at
            16 and 24 bits, 16-bit exports padded with sox's dithers at the
            ends and between parts, and a hum that switches on
  memos     one sentence or two phrases over hum, a fan, white noise, a
            whine, a rumble and shaped dither padding
  music     held chords, pads, piano, strings and intros with a soft
            passage (hold 0.5 to 4 s, 10 to 30 dB down, hiss -65 to -55)
  colours   pink, brown and slowly swinging noise under a voice, at several
            seeds (tolerance 0.5 dB)
  readme    the named recordings of scripts/recordings.py
or a NAME of scripts/recordings.py.

random:N draws N recordings at random over wide ranges (scripts/draws.py
tells them), from the seed S of --seed, or else a fresh one from the
system, printed at the top; each is named random-S-I (I from 0), and that
name alone remakes and measures the one draw. Each is kept in FOLDER as
scripts/recordings.py keeps its own (NAME.wav, NAME-clean.wav,
NAME-noise.wav: the noise alone at the recording's gain and format, the
padding left out; NAME.txt, its notes with two lines more: "kind speech"
or "kind music", and "pause SECONDS", its longest stretch of the noise
alone, where no part and no padding lies; a line "# ..." tells the draw),
and NAME-floor.wav: digital silence through the same export, gain and
save, the floor that the format adds. A draw under 44.1 kHz is measured as
scripts/run.sh measures it, brought to 44.1 kHz by sox (rate -v, as
float), its noise alone and floor too (in FOLDER/44100). Its row: the
draw, a few words of it, the measure, the bands as above (against its noise
alone measured whole; f where the reference lies within 3 dB of the
floor's level, as NAME-floor.wav measures, or under it), the worst band of
those held, the warning and padding columns as above, and its verdicts:
  (a)  speech with a pause, lead-in or tail of 0.3 s or more of the noise
       alone is measured, not refused
  (b)  speech: every band but those at the floor (f) within 1 dB
       (--tolerance DB) of the noise alone, SUB up to as far over as the
       measure says that it may read high (sub_bound)
  (c)  where the noise changes by 5 dB or more in some band, a warning:
       that the noise changes
  (d)  music is refused with exit 1, or measured within 2 dB of the noise
       under it; music with gaps of the noise alone of 0.7 s or more is
       measured, within 1 dB
then the rates of each verdict over the draws, a count of the warnings
that the noise changes where none is due (not held), and every failure
with its draw's parameters. --held-on LETTERS holds the draws to those
verdicts alone (the exit status and the failures listed): a draw that
shows one rule at work where another still fails. --stretch-after goes
through the named recordings only.

--stretch-after checks a stretch given after each part: for each part's end
E and t of 0, 0.1, ... 1.0 s, --measure NAME.wav --stretch E+t,L (L up to
0.1 s before the next part, or the padding or the end, at least 0.3 s)
against the same from E+1.5 s, where the gate's follower has settled (for
pauses that long only): PASS where each band lies within 1 dB of it, or of
the noise alone measured over the same stretch (NAME-noise.wav: a noise
that moves, such as a rumble or a swing, moves the two stretches apart on
its own; the column counts those), or where the stretch is refused with an
error: that names a time between E and the next part (where the noise
alone starts). The row gives from which
t on every stretch after a part lies within 1 dB (the median over the
pauses, and the longest); none where no pause is long enough to check. Music passes where a
second named inside its soft passage is refused, or taken with the tones it
holds said (a stretch named is the user's word). A table of its own, one
row a recording.
Needs sox and Debian's python3-numpy.
"""
import concurrent.futures
import math
import os
import re
import secrets
import subprocess
import sys
import tempfile
import threading

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import draws  # noqa: E402
import recordings  # noqa: E402

BANDS = ["SUB", "LOW", "LOW MID", "MID LOW", "MID", "MID HIGH", "HIGH", "HIGHER"]
# A change this far over the rest of the file's noise is to be warned of.
DUE_DB = 5.0
# A band this near the dither's floor holds little of the recording's own.
FLOOR_MARGIN_DB = 3.0
# A power of two: the louder copy holds the very samples, scaled.
SCALE = 256.0
SHORTEST = 0.3
# The click of a file's abrupt start rings this long in a quiet band.
START = 0.5
# The gate's step, in frames.
PIECE = 64
# Where the gate's follower has fallen from any part.
SETTLED = 1.5
AFTER_STEPS = [k / 10.0 for k in range(11)]
COLOURS = re.compile(r"(pink|brown|swinging)-pauses(-[0-9]+)?")
# Music whose gaps of the noise alone last this long is to be measured.
GAPPED = 0.7
# How near the noise of a soft passage music is measured from must read.
SOFT_DB = 2.0
VERDICTS = [("a", "speech with a pause of 0.3 s or more of the noise alone measured"),
            ("b", "speech: every band within 1 dB of the noise alone (SUB within the bound it says), but at the floor"),
            ("c", "a noise changing by 5 dB or more in some band warned of"),
            ("d", "music refused, or its soft passage within 2 dB; music with gaps measured within 1 dB")]


def speech_set():
    names = []
    for round_, seed in ((0, 1), (1, 11)):
        k = 0
        for mains in (50, 60):
            for bed in ("alone", "hiss", "room", "both"):
                for channels in (1, 2):
                    if round_ == 0 or bed in ("hiss", "both"):
                        names.append("mains-%d-%d-%d-%s-%d-%d" % (mains, 3 + (k + 3 * round_) % 8,
                                                                  55 + (5 * k + 7 * round_) % 16, bed, channels, seed + k))
                    k += 1
    for i, khz in enumerate(recordings.WHINES):
        for j, level in enumerate((60, 66, 70)):
            names.append("whine-%g-%d-%d" % (khz, level, 1 + i + 6 * j))
    for kind in ("rumble", "roomtone"):
        for level in (70, 78, 84, 90):
            for bits in (16, 24):
                names.append("%s-%d-%d-%d" % (kind, level, bits, 1 + level % 7))
    for dither in recordings.DITHERS:
        for where in ("ends", "between"):
            for seed in (1, 2):
                names.append("export-%s-%s-%d" % (dither, where, seed))
    return names + ["fridge-1", "fridge-2"]


def memo_set():
    return ["memo-%s-%s-%d" % (kind, form, seed) for kind in ("hum", "fan", "white", "whine", "rumble", "shaped")
            for form in ("one", "two") for seed in (1, 2, 3)]


def music_set():
    names = []
    for i in range(30):
        kind = ["chords", "pad", "piano", "strings", "intro"][i % 5]
        hold = [0.5, 1, 2, 4][(i // 5) % 4]
        depth = [10, 18, 25, 30][(i // 2) % 4]
        soft = [2, 6.4, 16][i % 3]
        hiss = [55, 60, 65][(i // 3) % 3]
        names.append(recordings.chords_name(kind, hold, depth, soft, -hiss, 1 + i // 15))
    return names


def colour_set():
    return [kind + "-pauses" + suffix for kind in ("pink", "brown", "swinging") for suffix in ("", "-1", "-2", "-3", "-4")]


def readme_set():
    return list(recordings.MAKERS) + ["chords-1-18-6.4-60-1", "pad-2-18-6.4-60-1"]


SETS = {"speech": speech_set, "memos": memo_set, "music": music_set, "colours": colour_set, "readme": readme_set}


def is_music(name):
    return name == "organ" or re.fullmatch(r"(%s)-.*" % "|".join(recordings.NOTES), name) is not None


def make(folder, short, name):
    with tempfile.TemporaryDirectory() as work:
        if draws.parse(name) is not None:
            draws.Draw(*draws.parse(name)).make(folder, work)
        else:
            recordings.maker(name)(folder, short, work)


class Notes:
    """NAME.txt: the wanted parts, the padding and fades, the noise's
    stretches in the recording and where the noise changes."""

    def __init__(self, path):
        self.parts, self.padding, self.stretches, self.changes = [], [], [], []
        # A random draw's: speech or music, and its longest stretch of the
        # noise alone.
        self.kind, self.pause = None, None
        with open(path) as f:
            for words in (line.split() for line in f):
                if words[0] == "#":
                    continue
                if words[0] == "kind":
                    self.kind = words[1]
                    continue
                if words[0] == "pause":
                    self.pause = float(words[1])
                    continue
                start, end = float(words[1]), float(words[2])
                if words[0] in ("padding", "fade"):
                    self.padding.append((start, end))
                elif words[0] == "noise":
                    self.stretches.append((start, end))
                elif words[0] == "change":
                    self.changes.append((start, end, float(words[3]), [float(d) for d in words[4:]]))
                else:
                    self.parts.append((words[0], start, end))

    def in_noise(self, x):
        """Where a time of the recording lies in the noise file, or None
        where no noise stretch holds it."""
        offset = 0.0
        for a, b in self.stretches:
            # NAME.txt gives its times to 0.1 ms.
            if a - 1e-3 <= x <= b + 1e-3:
                return offset + min(max(x, a), b) - a
            offset += b - a
        return None

    def due(self):
        return any(max(dbs) >= DUE_DB for _, _, _, dbs in self.changes)

    def steady(self, length):
        """The noise file's stretches (seconds) outside the changes and their
        ramps, each stretch of the recording's noise apart: the noise file
        joins them end to end, and a tone or a rumble jumps where two meet."""
        out = []
        offset = 0.0
        for a, b in self.stretches or [(0.0, length)]:
            pieces = [(a, b)]
            for start, end, ramp, _ in self.changes:
                pieces = [q for p, r in pieces for q in ((p, min(r, start - ramp)), (max(p, end + ramp), r))]
            out += [(offset + p - a, min(length, offset + r - a)) for p, r in pieces if r - p >= SHORTEST]
            offset += b - a
        return out


def host_run(host, arguments):
    done = subprocess.run([host] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return done.returncode, done.stdout, done.stderr


def levels(stdout):
    """Each band's power from the measure's param lines (0 where silent)."""
    found = []
    for line in stdout.splitlines():
        words = line.split()
        if words[:1] == ["param"]:
            found.append(0.0 if "silent" in words else 10.0 ** (float(words[words.index("dBFS") - 1]) / 10.0))
    return numpy.array(found) if len(found) == len(BANDS) else None


def gist(stderr, name, limit=220):
    errors = [line for line in stderr.splitlines() if line.startswith("error: ")]
    if not errors:
        return "no error line"
    text = errors[0][len("error: "):].replace(name + "-noise.wav", "NOISE").replace(name + ".wav", "NAME")
    text = re.sub(r"\S*/(NAME|NOISE)", r"\1", text)
    text = text.split("; name a stretch")[0].split("; give the thresholds")[0]
    text = text.replace(", as the notes of a soft passage do (music without a pause), and thresholds at its level would "
                        "take it", " (as music)")
    return (text[:limit] + "...") if len(text) > limit else text


def frames_of(path):
    rate = float(subprocess.run(["soxi", "-V1", "-r", path], stdout=subprocess.PIPE, text=True, check=True).stdout)
    frames = int(subprocess.run(["soxi", "-V1", "-s", path], stdout=subprocess.PIPE, text=True, check=True).stdout)
    channels = int(subprocess.run(["soxi", "-V1", "-c", path], stdout=subprocess.PIPE, text=True, check=True).stdout)
    bits = subprocess.run(["soxi", "-V1", "-b", path], stdout=subprocess.PIPE, text=True, check=True).stdout.strip()
    floating = "Floating" in subprocess.run(["soxi", "-V1", path], stdout=subprocess.PIPE, text=True, check=True).stdout
    return rate, frames, channels, (None if floating else int(bits))


def compared(measured, reference, floor):
    """Each band's measured level minus the reference's (dB), its cell of
    the table, and whether the reference lies at the floor: s where either
    reads silent, f within FLOOR_MARGIN_DB of the floor or under it."""
    out = []
    for m, r, lowest in zip(measured, reference, floor):
        if m == 0.0 or r == 0.0:
            d = 0.0 if m == r else (math.inf if r == 0.0 else -math.inf)
            cell = ("%+.1f" % d if math.isfinite(d) else ("+inf" if d > 0 else "-inf")) + "s"
        else:
            d = 10.0 * math.log10(m / r)
            cell = "%+.1f" % d
        floored = r > 0.0 and 10.0 * math.log10(r) < 10.0 * math.log10(max(lowest, 1e-300)) + FLOOR_MARGIN_DB
        out.append((d, cell + ("f" if floored else ""), floored))
    return out


def furthest(bands, held):
    """Of the bands held (their indices), the one furthest from the
    reference: (dB, name), or (0.0, "") where none is off."""
    found = (0.0, "")
    for b in held:
        if abs(bands[b][0]) > abs(found[0]):
            found = (bands[b][0], BANDS[b])
    return found


def worst_cell(worst):
    return "%s %+.1f dB" % (worst[1], worst[0]) if worst[1] else "0.0 dB"


def seconds(value):
    """A time for --stretch that rounds to no frame past where it lies."""
    return "%.6f" % (math.floor(value * 1e6) / 1e6)


class Sweep:
    def __init__(self, host, folder, tolerance):
        self.host = host
        self.folder = folder
        self.tolerance = tolerance
        self.floors = {}
        self.lock = threading.Lock()

    def path(self, name, suffix=".wav"):
        return os.path.join(self.folder, name + suffix)

    def floor(self, rate, channels, bits):
        """Each band's power of triangular dither at the given depth: white
        noise's levels as the measure reads them, scaled to a quarter of a
        step squared."""
        if bits is None:
            return numpy.zeros(len(BANDS))
        step = 2.0 ** (1 - bits)
        return self.white(rate, channels) * step * step / 4.0

    def white(self, rate, channels):
        """Each band's power of white noise of power 1, as the measure reads
        it."""
        key = (rate, channels)
        with self.lock:
            white = self.floors.get(key)
        if white is None:
            with tempfile.TemporaryDirectory() as work:
                path = os.path.join(work, "white.wav")
                x = 0.01 * numpy.random.default_rng(7).standard_normal((int(5 * rate), channels))
                raw = os.path.join(work, "white.f32")
                x.astype(numpy.float32).tofile(raw)
                subprocess.run(["sox", "-V1", "-t", "f32", "-r", "%d" % rate, "-c", str(channels), raw, "-e",
                                "floating-point", "-b", "32", path], check=True)
                status, out, err = host_run(self.host, ["--measure", path, "--stretch", "0,4.9"])
                white = levels(out) / 1e-4 if status == 0 else numpy.zeros(len(BANDS))
            with self.lock:
                self.floors[key] = white
        return white

    def reference(self, path, notes, name):
        """The levels of the noise alone in path and how they were taken, or
        None and the reason where it could not be measured."""
        rate, frames, channels, bits = frames_of(path)
        total = numpy.zeros(len(BANDS))
        weight = 0.0
        how = ""
        for a, b in notes.steady(frames / rate):
            # Past the click of the file's abrupt start, or of a join, and
            # in whole steps of the gate, as a few samples alike at the end
            # are taken for an offset.
            first = int(math.ceil((a + START) * rate / PIECE)) * PIECE
            end = min(frames, int(b * rate)) // PIECE * PIECE
            if end - first < SHORTEST * rate:
                continue
            a, b = first / rate, end / rate
            stretch = "%s,%s" % (seconds(a), seconds(b - a))
            status, out, err = host_run(self.host, ["--measure", path, "--stretch", stretch])
            got = levels(out) if status == 0 else None
            if got is None and "padding that is no part of the recording" in err:
                got, why = self.off_grid(path, rate, channels, stretch)
                if got is None:
                    return None, "NOREF: " + gist(err, name) + "; off the grid: " + why
                how = " off the grid"
            elif got is None:
                got, why = self.louder(path, rate, channels, stretch)
                if got is None:
                    return None, "NOREF: " + gist(err, name) + "; x256: " + why
                how = " x256"
            total += (b - a) * got
            weight += b - a
        if weight == 0.0:
            return None, "NOREF: no stretch of the noise file is long enough"
        return total / weight, how.strip()

    def off_grid(self, path, rate, channels, stretch):
        """A noise file that is all dither on a grid (the recording's noise
        under a coarse export's dither) reads as padding: with a white noise
        of a quarter of its grid's step added (its least magnitude; a
        sixteenth of plain dither's power), it lies on no grid, and that
        noise's levels are taken off again."""
        with tempfile.TemporaryDirectory() as work:
            raw = os.path.join(work, "off.f32")
            off = os.path.join(work, "off.wav")
            x = numpy.frombuffer(subprocess.run(["sox", "-V1", path, "-t", "f32", "-"], stdout=subprocess.PIPE,
                                                check=True).stdout, dtype=numpy.float32).astype(numpy.float64)
            sigma = 0.25 * float(numpy.min(numpy.abs(x[x != 0.0]))) if numpy.any(x != 0.0) else 0.0
            (x + sigma * numpy.random.default_rng(11).standard_normal(len(x))).astype(numpy.float32).tofile(raw)
            subprocess.run(["sox", "-V1", "-t", "f32", "-r", "%d" % rate, "-c", str(channels), raw, "-e",
                            "floating-point", "-b", "32", off], check=True)
            status, out, err = host_run(self.host, ["--measure", off, "--stretch", stretch])
        if status != 0:
            return None, gist(err, "off")
        got = levels(out)
        return (None, "no levels") if got is None else (got - sigma * sigma * self.white(rate, channels), "")

    def louder(self, path, rate, channels, stretch):
        with tempfile.TemporaryDirectory() as work:
            raw = os.path.join(work, "louder.f32")
            louder = os.path.join(work, "louder.wav")
            x = numpy.frombuffer(subprocess.run(["sox", "-V1", path, "-t", "f32", "-"], stdout=subprocess.PIPE,
                                                check=True).stdout, dtype=numpy.float32)
            (x * numpy.float32(SCALE)).tofile(raw)
            subprocess.run(["sox", "-V1", "-t", "f32", "-r", "%d" % rate, "-c", str(channels), raw, "-e",
                            "floating-point", "-b", "32", louder], check=True)
            status, out, err = host_run(self.host, ["--measure", louder, "--stretch", stretch])
        got = levels(out) if status == 0 else None
        return (None, gist(err, "louder")) if got is None else (got / SCALE ** 2, "")

    def row(self, name):
        """A row of the table and its verdict."""
        status, out, err = host_run(self.host, ["--measure", self.path(name)])
        if is_music(name):
            verdict = "PASS" if status == 1 else "FAIL"
            said = "refused (exit %d): %s" % (status, gist(err, name)) if status != 0 else "measured"
            return "| %s | %s | | | | | %s |" % (name, said.replace("|", "/"), verdict), verdict
        notes = Notes(self.path(name, ".txt"))
        warnings = [line for line in err.splitlines() if line.startswith("warning: ")]
        changes = any(": the noise changes: " in line for line in warnings)
        others = [re.sub(r"^warning: \S*%s(\.wav)?:? " % re.escape(name), "", line)[:60] for line in warnings
                  if ": the noise changes: " not in line]
        due = notes.due()
        warning = "%s/%s%s" % ("yes" if changes else "no", "due" if due else "not due",
                               "; also: " + "; ".join(others) if others else "")
        padded = "%s/%s" % ("yes" if re.search(r"^padding: ", out, re.M) else "no",
                            "due" if notes.padding else "not due")
        if status != 0:
            verdict = "FAIL"
            return ("| %s | refused (exit %d): %s | | | %s | %s | %s |"
                    % (name, status, gist(err, name).replace("|", "/"), warning, padded, verdict)), verdict
        measured = levels(out)
        path = self.path(name, "-noise.wav")
        reference, how = self.reference(path, notes, name)
        if reference is None:
            return "| %s | measured | %s | | %s | %s | NOREF |" % (name, how.replace("|", "/"), warning, padded), "NOREF"
        rate, _, channels, bits = frames_of(path)
        bands = compared(measured, reference, self.floor(rate, channels, bits))
        worst = furthest(bands, range(len(BANDS)))
        tolerance = self.tolerance or (0.5 if COLOURS.fullmatch(name) else 1.0)
        verdict = "PASS" if abs(worst[0]) <= tolerance and changes == due else "FAIL"
        return ("| %s | measured%s | %s | %s | %s | %s | %s |"
                % (name, " (ref%s)" % (" " + how) if how else "", " ".join(cell for _, cell, _ in bands),
                   worst_cell(worst), warning, padded, verdict)), verdict

    def after(self, name):
        """The --stretch-after row: stretches from just after each part
        against the same from 1.5 s after it."""
        notes = Notes(self.path(name, ".txt"))
        rate, frames, _, _ = frames_of(self.path(name))
        length = frames / rate
        if is_music(name):
            soft = [(s, e) for kind, s, e in notes.parts if kind == "quiet"]
            if not soft:
                return "| %s | no soft passage | | | | | | PASS |" % name, "PASS"
            start, end = min(s for s, _ in soft), max(e for _, e in soft)
            second = min(1.0, (end - start) / 2.0)
            stretch = "%s,%s" % (seconds(start + (end - start - second) / 2.0), seconds(second))
            status, out, err = host_run(self.host, ["--measure", self.path(name), "--stretch", stretch])
            # The user's word: refused where its notes change or die away
            # within it, or taken with its tones said where it lies in one
            # held chord.
            verdict = "PASS" if status == 1 or (status == 0 and "; it holds tones in " in out) else "FAIL"
            return ("| %s | soft passage %.2f to %.2f s | | --stretch %s | | %s | | %s |"
                    % (name, start, end, stretch, "refused" if status == 1 else "taken (exit %d)" % status,
                       verdict)), verdict
        bounds = sorted([(s, e) for _, s, e in notes.parts] + notes.padding)
        checked = runs = refused_ok = moved = 0
        bad = []
        settles = []
        worst = (0.0, "")
        for end in sorted(e for _, _, e in notes.parts):
            if any(s <= end < e for s, e in bounds):
                continue
            later = [s for s, _ in bounds if s >= end]
            next_start = min(later) - 0.1 if later else length
            if next_start - (end + SETTLED) < SHORTEST:
                continue
            stretch = "%s,%s" % (seconds(end + SETTLED), seconds(next_start - end - SETTLED))
            status, out, err = host_run(self.host, ["--measure", self.path(name), "--stretch", stretch])
            settled = levels(out) if status == 0 else None
            if settled is None:
                bad.append("%.2f+1.5 refused: %s" % (end, gist(err, name)[:60]))
                continue
            checked += 1
            off = []
            for t in AFTER_STEPS:
                stretch = "%s,%s" % (seconds(end + t), seconds(next_start - end - t))
                status, out, err = host_run(self.host, ["--measure", self.path(name), "--stretch", stretch])
                runs += 1
                got = levels(out) if status == 0 else None
                if got is None:
                    times = [float(x) for x in re.findall(r"([0-9]+\.[0-9]+) s\b", "\n".join(
                        line for line in err.splitlines() if line.startswith("error: ")))]
                    if any(end < x <= next_start + 0.1 for x in times):
                        refused_ok += 1
                    else:
                        bad.append("%.2f+%.1f refused: %s" % (end, t, gist(err, name)[:60]))
                    continue
                with numpy.errstate(divide="ignore"):
                    d = 10.0 * numpy.log10(numpy.where(got > 0, got, 1e-300) / numpy.where(settled > 0, settled, 1e-300))
                b = int(numpy.argmax(numpy.abs(d)))
                if abs(d[b]) > abs(worst[0]):
                    worst = (float(d[b]), "%.2f+%.1f %s" % (end, t, BANDS[b]))
                if abs(d[b]) <= 1.0:
                    continue
                # A noise that moves between the two stretches moves their
                # levels apart too: the stretch is then held to the noise
                # alone over the same stretch, its own frames.
                own = self.noise_over(name, notes, end + t, next_start)
                if own is not None:
                    with numpy.errstate(divide="ignore"):
                        e = 10.0 * numpy.log10(numpy.where(got > 0, got, 1e-300) / numpy.where(own > 0, own, 1e-300))
                    if numpy.max(numpy.abs(e)) <= 1.0:
                        moved += 1
                        continue
                bad.append("%.2f+%.1f %s %+.1f" % (end, t, BANDS[b], d[b]))
                off.append(t)
            settles.append(max(off) + 0.1 if off else 0.0)
        verdict = "FAIL" if bad else "PASS" if checked else "none"
        shown = "; ".join(bad[:4]) + (" (and %d more)" % (len(bad) - 4) if len(bad) > 4 else "")
        settle = "%.1f s (%.1f s)" % (numpy.median(settles), max(settles)) if settles else "-"
        return ("| %s | %d pauses, %d stretches | %s | %s | %d | %d refused naming where | %s | %s |"
                % (name, checked, runs, settle, "%s: %+.1f dB" % (worst[1], worst[0]) if worst[1] else "-", moved,
                   refused_ok, shown.replace("|", "/") or "-", verdict)), verdict

    def noise_over(self, name, notes, start, end):
        """The noise file's levels over the stretch of the recording from
        start to end, or None where it lies outside one noise stretch."""
        a, b = notes.in_noise(start), notes.in_noise(end)
        if a is None or b is None or b - a < SHORTEST:
            return None
        status, out, _ = host_run(self.host, ["--measure", self.path(name, "-noise.wav"), "--stretch",
                                              "%s,%s" % (seconds(a), seconds(b - a))])
        return levels(out) if status == 0 else None

    def measured_floor(self, path):
        """The floor that a draw's format adds, each band's power: its
        silence through the same export, gain and save, measured; none
        where that stays digital silence."""
        status, out, _ = host_run(self.host, ["--measure", path, "--stretch", "0.5,4"])
        got = levels(out) if status == 0 else None
        return numpy.zeros(len(BANDS)) if got is None else got

    def draw_row(self, name):
        """A random draw's row of the table, its verdicts (letter: PASS,
        FAIL or NOREF) and what failed."""
        draw = draws.Draw(*draws.parse(name))
        original = draw.files(self.folder)[0]
        recording, noise, floor = draw.files(self.folder)[4:]
        # As scripts/run.sh measures a copy at 44.1 kHz: the padding found
        # in the recording itself.
        status, out, err = host_run(self.host, ["--measure", recording]
                                    + (["--padding-of", original] if recording != original else []))
        notes = Notes(self.path(name, ".txt"))
        speech = notes.kind == "speech"
        warnings = [line for line in err.splitlines() if line.startswith("warning: ")]
        changes = any("the noise changes" in line for line in warnings)
        due = notes.due()
        measured = levels(out) if status == 0 else None
        said = "measured" if measured is not None else "refused (exit %d): %s" % (status, gist(err, name))
        results, failed = {}, []
        whole = "refused (exit %d): %s" % (status, gist(err, name, 1000))
        if speech and notes.pause >= SHORTEST:
            results["a"] = "PASS" if measured is not None else "FAIL"
            if measured is None:
                failed.append("(a) %s; its longest pause %.2f s" % (whole, notes.pause))
        gapped = not speech and notes.pause >= GAPPED
        cells, worst = "", ""
        if measured is not None:
            letter = "b" if speech else "d"
            reference, how = self.reference(noise, notes, name)
            if reference is None:
                results[letter] = "NOREF"
                failed.append("(%s) %s" % (letter, how))
            else:
                bands = compared(measured, reference, self.measured_floor(floor))
                tolerance = self.tolerance or (1.0 if speech or gapped else SOFT_DB)
                bound = sub_bound(out + err)
                held = [b for b in range(len(BANDS)) if not bands[b][2]]
                off = [b for b in held if not -tolerance <= bands[b][0] <= max(tolerance, bound if b == 0 else 0.0)]
                results[letter] = "FAIL" if off else "PASS"
                if off:
                    failed.append("(%s) %s" % (letter, ", ".join("%s %+.1f dB" % (BANDS[b], bands[b][0]) for b in off))
                                  + (" (SUB may read %.1f dB high, it says)" % bound if bound else ""))
                cells = " ".join(cell for _, cell, _ in bands)
                worst = worst_cell(furthest(bands, held)) + (" (ref%s)" % (" " + how) if how else "")
        elif not speech:
            results["d"] = "PASS" if status == 1 and not gapped else "FAIL"
            if gapped or status != 1:
                failed.append("(d) %s%s" % (whole, "; its gaps of the noise alone up to %.2f s" % notes.pause
                                            if gapped else ""))
        if speech and due:
            results["c"] = "PASS" if changes else "FAIL"
            if not changes:
                failed.append("(c) no warning that the noise changes, %s" % "; ".join(
                    "%.1f to %.1f s: %s" % (start, end, " ".join("%+.1f" % d for d in dbs))
                    for start, end, _, dbs in notes.changes))
        if changes and not due:
            results["w"] = "warned"
        warning = "%s/%s" % ("yes" if changes else "no", "due" if due else "not due")
        padded = "%s/%s" % ("yes" if re.search(r"^padding: ", out, re.M) else "no",
                            "due" if notes.padding else "not due")
        verdict = " ".join("%s %s" % item for item in sorted(results.items()) if item[0] != "w")
        line = "| %s | %s | %s | %s | %s | %s | %s | %s |" % (
            name, draw.brief(), said.replace("|", "/"), cells, worst, warning, padded, verdict or "none")
        return line, results, failed, draw.describe()


def sub_bound(text):
    """How far the measure says SUB may read high, in dB (0 where it says
    nothing): the figure before "dB high" on a line that names SUB and
    "high", or failing that any figure in dB there."""
    bound = 0.0
    for line in text.splitlines():
        if "SUB" in line and re.search(r"\bhigh\b", line):
            figures = re.findall(r"([0-9]+(?:\.[0-9]+)?) ?dB high", line) or re.findall(r"([0-9]+(?:\.[0-9]+)?) ?dB", line)
            bound = max([bound] + [float(f) for f in figures])
    return bound


def rates(results, failures):
    """The rates of each verdict over the draws, and every failure."""
    print("\n| verdict | held on | PASS | FAIL | NOREF | rate |")
    print("|---|---|---|---|---|---|")
    for letter, what in VERDICTS:
        got = [r[letter] for r in results if letter in r]
        count = {v: got.count(v) for v in ("PASS", "FAIL", "NOREF")}
        print("| (%s) %s | %d | %d | %d | %d | %s |" % (
            letter, what, len(got), count["PASS"], count["FAIL"], count["NOREF"],
            "%.1f %%" % (100.0 * count["PASS"] / len(got)) if got else "-"))
    print("| warned that the noise changes where no change is due (not held) | %d | | | | |"
          % sum(1 for r in results if "w" in r))
    if failures:
        print("\nFailures:")
        for name, failed, description in failures:
            print("- %s: %s. Draw: %s" % (name, "; ".join(failed), description))


def main(arguments):
    host = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        "build-release/tools/vst_host/velq_host_artefacts/Release/velq_host")
    jobs = os.cpu_count() or 1
    tolerance = seed = held = None
    after = short = False
    rest = []
    it = iter(arguments)
    for a in it:
        if a == "--host":
            host = next(it, "")
        elif a == "--jobs":
            jobs = int(next(it, "0"))
        elif a == "--tolerance":
            tolerance = float(next(it, "0"))
        elif a == "--seed":
            seed = int(next(it, "-1"))
        elif a == "--stretch-after":
            after = True
        elif a == "--short":
            short = True
        elif a == "--held-on":
            held = next(it, "")
        else:
            rest.append(a)
    if len(rest) < 2 or jobs < 1 or (seed is not None and seed < 0) or not os.access(host, os.X_OK):
        sys.exit(__doc__.strip())
    folder = rest[0]
    if any(re.fullmatch(r"random:[0-9]+", word) for word in rest[1:]):
        if seed is None:
            seed = secrets.randbelow(1000000)
        print("seed: %d (--seed %d repeats this run)\n" % (seed, seed))
    names = []
    for word in rest[1:]:
        drawn = re.fullmatch(r"random:([0-9]+)", word)
        for name in (SETS[word]() if word in SETS else ["%s%d-%d" % (draws.PREFIX, seed, k)
                                                        for k in range(int(drawn.group(1)))] if drawn else [word]):
            if draws.parse(name) is None and recordings.maker(name) is None:
                sys.exit("error: no recording named %s\n\n%s" % (name, __doc__.strip()))
            if name not in names:
                names.append(name)
    os.makedirs(folder, exist_ok=True)
    named = [n for n in names if draws.parse(n) is None]
    drawn = [n for n in names if draws.parse(n) is not None]
    missing = [n for n in named if not all(os.path.exists(os.path.join(folder, n + s))
                                           for s in (".wav", "-noise.wav", ".txt"))]
    missing += [n for n in drawn if not all(os.path.exists(f) for f in draws.Draw(*draws.parse(n)).files(folder))]
    with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
        list(pool.map(make, [folder] * len(missing), [short] * len(missing), missing))
    sweep = Sweep(host, folder, tolerance)
    counts = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        if named:
            print("| recording | measure | bands, measured - noise alone (dB), SUB to HIGHER | worst "
                  "| warning printed/due | padding printed/due | verdict |")
            print("|---|---|---|---|---|---|---|")
            for line, verdict in pool.map(sweep.row, named):
                print(line, flush=True)
                counts[verdict] = counts.get(verdict, 0) + 1
        if after and named:
            print("\n| recording | checked | within 1 dB from t on, median (longest) | worst against 1.5 s after "
                  "| more than 1 dB off that, within 1 dB of the noise alone there | refused "
                  "| off by more than 1 dB, or refused without where | verdict |")
            print("|---|---|---|---|---|---|---|---|")
            for line, verdict in pool.map(sweep.after, named):
                print(line, flush=True)
                counts["after " + verdict] = counts.get("after " + verdict, 0) + 1
        if named:
            print("\n" + ", ".join("%s: %d" % item for item in sorted(counts.items())))
        results, failures = [], []
        if drawn:
            print("%s| draw | what | measure | bands, measured - noise alone (dB), SUB to HIGHER | worst held "
                  "| warning printed/due | padding printed/due | verdicts |" % ("\n" if named else ""))
            print("|---|---|---|---|---|---|---|---|")
            for name, (line, got, failed, description) in zip(drawn, pool.map(sweep.draw_row, drawn)):
                print(line, flush=True)
                results.append(got)
                if held is not None:
                    failed = [f for f in failed if f[1] in held]
                if failed:
                    failures.append((name, failed, description))
            rates(results, failures)
    bad = any(v.endswith("FAIL") or v == "NOREF" for v in counts) or failures
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
