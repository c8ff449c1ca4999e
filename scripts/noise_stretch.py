#!/usr/bin/python3
"""The stretch of an audio file that holds only its noise: the quietest
second, as the gate hears it.

   scripts/noise_stretch.py FILE
   scripts/noise_stretch.py FILE START LENGTH

Prints "stretch: START LENGTH" (seconds), the quietest second of the file
in the plug-in's eight bands, each band's power the mean of the channels'
powers as the gate's channel link follows it, the bands weighed alike (the
mean of their levels in dB); stretches holding digital silence are passed
over, being no noise to learn from. Then "below: DB", how far that second
lies under the file's louder seconds (the one louder than nine tenths of
them: a recording that is mostly pauses still has its wanted sound there).
When it lies less than 10 dB under them, or its level moves by more than
3 dB within it, 50 ms at a time, as no steady noise does (no pause:
continuous music, or a noise as loud as the quiet parts), or the
file is shorter than a second, a "warning:" line on stderr says so. Reads
the file through sox a piece at a time, so a long recording takes little
memory. Needs Debian's python3-numpy (scripts/install_deps.sh installs it).

With START and LENGTH (seconds, written as C writes numbers) it checks a
stretch that the user names instead: one that runs past the end of the
file, or holds digital silence (50 ms or more with every channel at zero,
or all of a shorter stretch), is refused with the reason, as it holds no
noise to measure; otherwise it prints "stretch: START LENGTH" as sox takes
them.
"""
import re
import subprocess
import sys

import numpy

# The plug-in's crossovers.
EDGES = [125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0]
CLEAR_DB = 10.0
LOUDER_PERCENT = 90
# A steady noise moves by a dB or so within a second, 50 ms at a time (the
# spread of its frames from the tenth to the ninetieth percentile); music
# and speech by several.
STEADY_DB = 3.0
SILENT_SECONDS = 0.05
# A number as the host reads it, whatever the locale.
NUMBER = re.compile(r"[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?")


def facts(path):
    """Rate and channels, as sox reads them."""
    result = subprocess.run(["soxi", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit("error: cannot read %s: %s" % (path, result.stderr.strip()))
    found = {}
    for line in result.stdout.splitlines():
        key, _, value = line.partition(":")
        found[key.strip()] = value.strip()
    return int(float(found["Sample Rate"])), int(found["Channels"])


def band_powers(path, rate, channels):
    """Each frame's power in each band, the mean over the channels."""
    size = 1 << int(round(numpy.log2(rate * 0.05)))
    hop = size // 2
    window = numpy.hanning(size)
    bins = numpy.searchsorted(EDGES, numpy.fft.rfftfreq(size, 1.0 / rate))
    sox = subprocess.Popen(["sox", "-V1", path, "-t", "f32", "-"], stdout=subprocess.PIPE)
    held = numpy.zeros((0, channels))
    frames = []
    while True:
        raw = sox.stdout.read(4 * channels * 65536)
        if raw:
            piece = numpy.frombuffer(raw[:len(raw) - len(raw) % (4 * channels)], dtype=numpy.float32)
            held = numpy.concatenate((held, piece.reshape(-1, channels).astype(numpy.float64)))
        count = (len(held) - size) // hop + 1 if len(held) >= size else 0
        if count > 0:
            starts = numpy.arange(count) * hop
            blocks = held[starts[:, None] + numpy.arange(size)]
            spectra = numpy.abs(numpy.fft.rfft(blocks * window[None, :, None], axis=1)) ** 2
            power = numpy.zeros((count, len(EDGES) + 1))
            for band in range(len(EDGES) + 1):
                power[:, band] = spectra[:, bins == band, :].sum(axis=1).mean(axis=1)
            frames.append(power)
            held = held[count * hop:]
        if not raw:
            break
    if sox.wait() != 0:
        sys.exit("error: cannot read " + path)
    if not frames:
        return numpy.zeros((0, len(EDGES) + 1)), hop
    return numpy.concatenate(frames), hop


def decimal(seconds):
    """Seconds as sox's trim reads them: no sign, no exponent."""
    return ("%.9f" % seconds).rstrip("0").rstrip(".")


def check_stretch(path, rate, channels, start_text, length_text):
    """Refuses a named stretch that holds no noise to measure."""
    numbers = [float(t) if NUMBER.fullmatch(t.strip()) else None for t in (start_text, length_text)]
    if None in numbers or not numbers[0] >= 0 or not numbers[1] > 0:
        sys.exit("error: the stretch %s,%s: expected START,LENGTH in seconds, START 0 or more and LENGTH more "
                 "than 0, such as 12.5,2" % (start_text, length_text))
    start, length = (decimal(n) if n != 0 else "0" for n in numbers)
    stretch = "the stretch from %s s for %s s" % (start, length)
    wanted = int(numbers[1] * rate + 0.5)
    if wanted == 0:
        sys.exit("error: %s holds no whole sample of %s" % (stretch, path))
    # The first run of zeros in every channel this long; any, where the
    # stretch is shorter.
    enough = min(wanted, max(1, int(SILENT_SECONDS * rate + 0.5)))
    sox = subprocess.Popen(["sox", "-V1", path, "-t", "f32", "-", "trim", start, length], stdout=subprocess.PIPE)
    held = b""
    read = 0
    run = 0
    silent_at = None
    while True:
        raw = held + sox.stdout.read(4 * channels * 65536)
        if len(raw) == len(held):
            break
        whole = len(raw) - len(raw) % (4 * channels)
        held = raw[whole:]
        frames = numpy.frombuffer(raw[:whole], dtype=numpy.float32).reshape(-1, channels)
        if silent_at is None:
            # How many frames up to each are silent in every channel,
            # counted on from the piece before.
            index = numpy.arange(len(frames))
            last = numpy.maximum.accumulate(numpy.where((frames != 0).any(axis=1), index, -1))
            quiet = numpy.where(last < 0, run + index + 1, index - last)
            found = numpy.flatnonzero(quiet >= enough)
            if found.size:
                silent_at = read + found[0] - enough + 1
            run = int(quiet[-1]) if len(frames) else run
        read += len(frames)
    if sox.wait() != 0:
        sys.exit("error: cannot read " + path)
    if read == 0:
        seconds = float(subprocess.run(["soxi", "-D", path], stdout=subprocess.PIPE, text=True).stdout)
        sys.exit("error: %s starts past the end of %s, which lasts %.3f s; name one within it"
                 % (stretch, path, seconds))
    if read + 1 < wanted:
        sys.exit("error: %s runs past the end of %s, whose audio ends at %.3f s; name one within it"
                 % (stretch, path, numbers[0] + read / rate))
    if silent_at is not None:
        sys.exit("error: %s of %s holds digital silence from %.3f s on (%s): no noise to measure there; name a "
                 "stretch that holds the noise alone, or give the thresholds with --param"
                 % (stretch, path, numbers[0] + silent_at / rate,
                    "%g ms or more with every channel at zero" % (SILENT_SECONDS * 1000) if enough < wanted
                    else "every channel at zero all through"))
    print("stretch: %s %s" % (start, length))


def main(arguments):
    if len(arguments) not in (1, 3):
        sys.exit(__doc__.strip())
    path = arguments[0]
    rate, channels = facts(path)
    if len(arguments) == 3:
        check_stretch(path, rate, channels, arguments[1], arguments[2])
        return
    power, hop = band_powers(path, rate, channels)
    span = max(1, int(round(rate / hop)) - 1)
    if len(power) <= span:
        seconds = float(subprocess.run(["soxi", "-D", path], stdout=subprocess.PIPE, text=True).stdout)
        print("stretch: 0 %.3f" % seconds)
        print("below: 0.0")
        print("warning: %s is shorter than a second: its thresholds come from all of it, wanted sound "
              "and noise together; give them with --param" % path, file=sys.stderr)
        return
    # Each second's power in each band, from a running sum over its frames.
    total = numpy.cumsum(numpy.vstack((numpy.zeros((1, power.shape[1])), power)), axis=0)
    second = (total[span:] - total[:-span]) / span
    silent = numpy.cumsum(numpy.concatenate(([0], power.sum(axis=1) <= 1e-20)))
    held = (silent[span:] - silent[:-span]) == 0
    score = numpy.mean(10.0 * numpy.log10(second + 1e-30), axis=1)
    if not held.any():
        sys.exit("error: %s holds no second without digital silence: no noise to measure; give the "
                 "thresholds with --param" % path)
    quietest = int(numpy.argmin(numpy.where(held, score, numpy.inf)))
    below = float(numpy.percentile(score[held], LOUDER_PERCENT) - score[quietest])
    frames = numpy.mean(10.0 * numpy.log10(power[quietest:quietest + span] + 1e-30), axis=1)
    moves = float(numpy.percentile(frames, 90) - numpy.percentile(frames, 10))
    start = quietest * hop / rate
    print("stretch: %.3f 1" % start)
    print("below: %.1f" % below)
    why = []
    if below < CLEAR_DB:
        why.append("lies only %.1f dB under its louder seconds" % below)
    if moves > STEADY_DB:
        why.append("is no steady noise, its level moving by %.1f dB within it" % moves)
    if why:
        print("warning: no stretch of %s stands clearly below the rest: its quietest second, from %.3f s, "
              "%s, so it may hold wanted sound (no pause, as in music, or a noise as loud as the quiet parts) "
              "and thresholds at its level would take that too; name a stretch that holds only the noise with "
              "--stretch START,LENGTH, lower the thresholds with --offset -6, or give them with --param"
              % (path, start, " and ".join(why)), file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1:])
