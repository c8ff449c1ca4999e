#!/usr/bin/python3
"""What the main command does to the recordings of scripts/recordings.py.

   scripts/recordings_table.py [--run COMMAND] FOLDER [NAME...]

For each NAME (every recording in FOLDER by default) runs COMMAND (by
default scripts/run.sh, with no option; one word, or several in quotes,
such as "scripts/run.sh --offset 3") on FOLDER/NAME.wav into
FOLDER/NAME-cleaned.wav, then COMMAND's first word with the parameters of
the host command it printed (every threshold given, nothing measured) on
the clean source into FOLDER/NAME-clean-cleaned.wav, and with every
threshold at 0 (the gate open) into FOLDER/NAME-clean-open.wav, and prints a row of a table (markdown), levels as the gate hears them, the mean
of the channels' powers:
  pauses         how far the noise falls in the pauses (the gaps of half a
                 second or more between wanted parts and padding, and a
                 file without any part whole), from 0.15 s after the part
                 before to 0.1 s before the next, where the gate's
                 look-ahead opens it: each pause's drop is the median of
                 its drops 20 ms at a time, the level the pause keeps for
                 most of its length; the median over the pauses, and the
                 least
  whole pauses   the drop of each pause's level taken as a whole, from
                 20 ms after the part before it to 0.1 s before the next
                 one (where the gate opens ahead of it), and again from
                 0.15 s after the part: the median over the pauses; the
                 noise right after a part, while the gate closes, rules it
  release        how long after a part the noise takes to fall 35 dB (its
                 first 20 ms that far down, from 20 ms after the part): the
                 median over the pauses, and the longest
  quiet part     the quietest wanted part (the quietest run of parts marked
                 quiet or breath): what the clean source loses there through
                 the thresholds, and how far the cleaned recording lies from
                 the clean source there
  onsets         what the clean source loses through the thresholds in the
                 first 20 ms of each wanted part, from where it first comes
                 within 30 dB of its loudest 20 ms: the median, and how many
                 of them lose more than 3 dB; against the clean source
                 through the open gate, so that the band split's own delay
                 of the low bands (up to 8 ms) does not count, and against
                 the clean source itself
A recording that COMMAND refuses (exit 1) gets a row that gives the reason
(its first error line), and says whether anything was written.
Needs sox and Debian's python3-numpy.
"""
import os
import shlex
import subprocess
import sys

import numpy

ONSET = 0.020
STEP = 0.020
CLOSED_DB = 35.0
# Past this the cleaned side is digital silence (levels bottom out at -300 dB).
SILENCE_DB = 150.0
EDGE = 0.1
AFTER = 0.15
AFTER_PART = (0.02, AFTER)


class Levels:
    """A file's power in frames of about a millisecond, the mean over its
    channels, read through sox a piece at a time."""

    def __init__(self, path):
        facts = subprocess.run(["soxi", "-V1", "-r", path], stdout=subprocess.PIPE, text=True, check=True)
        channels = int(subprocess.run(["soxi", "-V1", "-c", path], stdout=subprocess.PIPE, text=True, check=True).stdout)
        rate = float(facts.stdout)
        self.size = max(1, int(rate // 1000))
        self.frames_per_second = rate / self.size
        sox = subprocess.Popen(["sox", "-V1", path, "-t", "f32", "-"], stdout=subprocess.PIPE)
        step = self.size * channels * 4 * 4096
        pieces = []
        while True:
            raw = sox.stdout.read(step)
            if not raw:
                break
            x = numpy.frombuffer(raw, dtype=numpy.float32).astype(numpy.float64)
            whole = len(x) // (self.size * channels) * self.size * channels
            pieces.append(numpy.mean((x[:whole] ** 2).reshape(-1, self.size * channels), axis=1))
        if sox.wait() != 0:
            sys.exit("error: cannot read " + path)
        self.total = numpy.concatenate(([0.0], numpy.cumsum(numpy.concatenate(pieces))))

    def db(self, start, end):
        a = int(round(start * self.frames_per_second))
        b = max(a + 1, min(int(round(end * self.frames_per_second)), len(self.total) - 1))
        power = (self.total[b] - self.total[a]) / (b - a)
        return 10.0 * numpy.log10(max(power, 1e-30))


    def onset(self, start, end):
        """Where a part first comes within 30 dB of its loudest 20 ms."""
        a = int(round(start * self.frames_per_second))
        b = min(int(round(end * self.frames_per_second)), len(self.total) - 1)
        span = max(1, int(round(ONSET * self.frames_per_second)))
        power = (self.total[a + span:b + 1] - self.total[a:b + 1 - span]) / span
        if len(power) == 0:
            return start
        first = numpy.nonzero(power >= 1e-3 * numpy.max(power))[0][0]
        return (a + first) / self.frames_per_second


def drop(db):
    """A drop in dB; one that leaves nothing but digital silence says so."""
    return "%.1f dB" % db if db < SILENCE_DB else "to silence"


def parts_of(path):
    """The wanted parts, and the padding and fades that are no pause (the
    noise's stretches and changes are no part)."""
    with open(path) as f:
        parts = [(words[0], float(words[1]), float(words[2])) for words in (line.split() for line in f)
                 if words[0] not in ("noise", "change")]
    return ([p for p in parts if p[0] not in ("padding", "fade")], [p for p in parts if p[0] in ("padding", "fade")])


def cleaned(script, folder, name):
    """Runs the main command; returns the host's command line it printed,
    or the reason it gave for refusing the file."""
    result = os.path.join(folder, name + "-cleaned.wav")
    if os.path.exists(result):
        os.remove(result)
    made = subprocess.run(script + [os.path.join(folder, name + ".wav"), result],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    sys.stderr.write(made.stderr)
    if made.returncode == 1:
        errors = [line for line in made.stderr.splitlines() if line.startswith("error: ")]
        return None, "%s%s" % (errors[0] if errors else "exit 1",
                               "; written anyway" if os.path.exists(result) else "; nothing written")
    if made.returncode != 0:
        sys.exit("error: %s failed on %s.wav with exit %d" % (" ".join(script), name, made.returncode))
    lines = [line for line in made.stdout.splitlines() if line.startswith("host: ")]
    return shlex.split(lines[-1][len("host: "):]), None


def row(script, folder, name):
    command, refused = cleaned(script, folder, name)
    if refused is not None:
        return "| %s | refused: %s |%s" % (name, refused.replace("|", "/"), " |" * 7)
    # The clean source through the same parameters, and through the open
    # gate, by the main command itself (every threshold given: nothing is
    # measured), so that it goes the way the recording went, at its rate.
    given = [command[i + 1] for i, word in enumerate(command) if word == "--param"]
    others = [value for value in given if int(value.split("=")[0]) not in range(0, 16, 2)]
    open_gate = ["%d=0" % band for band in range(0, 16, 2)] + others
    # What the main command says of these results (the open gate's, say) is
    # no user's: said only where it fails.
    for values, suffix in ((given, "-clean-cleaned.wav"), (open_gate, "-clean-open.wav")):
        made = subprocess.run(script[:1] + [word for value in values for word in ("--param", value)]
                              + ["--", os.path.join(folder, name + "-clean.wav"), os.path.join(folder, name + suffix)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if made.returncode != 0:
            sys.stderr.write(made.stderr)
            sys.exit("error: %s failed on %s-clean.wav with exit %d" % (script[0], name, made.returncode))
    noisy, out, clean, clean_out, clean_open = (Levels(os.path.join(folder, name + suffix)) for suffix in
                                                (".wav", "-cleaned.wav", "-clean.wav", "-clean-cleaned.wav",
                                                 "-clean-open.wav"))
    parts, padding = parts_of(os.path.join(folder, name + ".txt"))
    length = (len(noisy.total) - 1) / noisy.frames_per_second

    # Pauses: the gaps between the wanted parts (and padding), overlapping
    # parts merged.
    pauses = []
    reached = 0.0
    for _, start, end in sorted(parts + padding, key=lambda p: p[1]) + [("end", length, length)]:
        if start - reached >= 0.5:
            pauses.append((reached, start))
        reached = max(reached, end)
    typical = []
    whole = [[] for _ in AFTER_PART]
    release = []
    for after, before in pauses:
        b = before - EDGE
        # 20 ms at a time from the end of the part's look-ahead on.
        steps = numpy.arange(after + AFTER_PART[0], b - STEP / 2, STEP)
        drops = numpy.array([noisy.db(t, t + STEP) - out.db(t, t + STEP) for t in steps])
        typical.append(numpy.median(drops[steps >= after + AFTER - 1e-9]))
        for k, skip in enumerate(AFTER_PART):
            whole[k].append(noisy.db(after + skip, b) - out.db(after + skip, b))
        closed = numpy.nonzero(drops >= CLOSED_DB)[0]
        if len(closed):
            release.append(steps[closed[0]] - after)

    # Quiet parts: runs of consecutive parts marked quiet or breath.
    runs = []
    for kind, start, end in parts:
        if kind in ("quiet", "breath"):
            if runs and runs[-1][0] == kind and runs[-1][3]:
                runs[-1] = (kind, runs[-1][1], max(runs[-1][2], end), True)
            else:
                runs.append((kind, start, end, True))
        elif runs:
            runs[-1] = runs[-1][:3] + (False,)
    if runs:
        kind, start, end, _ = min(runs, key=lambda r: clean.db(r[1], r[2]))
        quiet_cells = ("%s from %.2f s, %.1f dBFS: loses %.1f dB | %+.1f dB"
                       % (kind, start, clean.db(start, end), clean.db(start, end) - clean_out.db(start, end),
                          out.db(start, end) - clean.db(start, end)))
    else:
        quiet_cells = "no quiet part | no quiet part"

    starts = [clean.onset(s, e) for _, s, e in parts]
    onsets = numpy.array([clean_open.db(s, s + ONSET) - clean_out.db(s, s + ONSET) for s in starts])
    raw = numpy.array([clean.db(s, s + ONSET) - clean_out.db(s, s + ONSET) for s in starts])
    if starts:
        onset_cells = ("%.1f dB (%.1f) | %d of %d (%d)"
                       % (numpy.median(onsets), numpy.median(raw), int(numpy.sum(onsets > 3.0)), len(onsets),
                          int(numpy.sum(raw > 3.0))))
    else:
        onset_cells = "no part | no part"
    if typical:
        pause_cells = ("%s (least %s, %d pauses) | %s | %s | %s"
                       % (drop(numpy.median(typical)), drop(min(typical)), len(typical),
                          drop(numpy.median(whole[0])), drop(numpy.median(whole[1])),
                          "%.2f s (%.2f s)" % (numpy.median(release), max(release)) if release else "never"))
    else:
        pause_cells = "no pause | no pause | no pause | no pause"
    return "| %s | %s | %s | %s |" % (name, pause_cells, quiet_cells, onset_cells)

def main(arguments):
    script = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "run.sh")]
    if arguments[:1] == ["--run"] and len(arguments) > 1:
        script = shlex.split(arguments[1])
        arguments = arguments[2:]
    if not arguments:
        sys.exit(__doc__.strip())
    folder = arguments[0]
    names = arguments[1:] or sorted(f[:-4] for f in os.listdir(folder)
                                    if f.endswith(".txt") and os.path.exists(os.path.join(folder, f[:-4] + "-clean.wav")))
    print("| recording | pauses from 0.15 s after a part, median (least) | whole pauses from 20 ms after a part, median "
          "| from 0.15 s after, median | release to 35 dB down, median (longest) "
          "| quietest wanted part (clean source) | cleaned against clean there "
          "| onset loss, median (against the source) | onsets losing > 3 dB (against the source) |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name in names:
        print(row(script, folder, name), flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
