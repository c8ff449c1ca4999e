#!/usr/bin/python3
"""SUB over tone bursts, ten draws of each noise: pink (its octaves on down
to the file's length), brown, and pink swinging slowly by 3 dB each way,
at -58 dBFS, with bursts of 0.6 s at 200 to 3000 Hz 2 s apart, 30 s at
44.1 kHz. Each band as the host's measure reads it against the same noise
alone measured whole; SUB must lie within 0.5 dB of it on average over the
draws and within 1 dB every time.
   sub_bursts.py HOST WORK
"""
import os
import subprocess
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import recordings  # noqa: E402

RATE = 44100
SECONDS = 30


def level(host, arguments):
    out = subprocess.run([host, "--measure"] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if out.returncode != 0:
        sys.exit("measure %s refused: %s" % (arguments, out.stderr.strip()))
    return next(float(line.split()[3]) for line in out.stdout.splitlines() if line.startswith("param 0 "))


def write(path, x):
    raw = path + ".f32"
    x.astype(numpy.float32).tofile(raw)
    subprocess.run(["sox", "-V1", "-t", "f32", "-r", str(RATE), "-c", "1", raw, "-e", "floating-point", "-b", "32",
                    path], check=True)
    os.remove(raw)


def main(host, work):
    os.makedirs(work, exist_ok=True)
    n = SECONDS * RATE
    failed = []
    for kind in ("pink", "brown", "swinging"):
        offs = []
        for seed in range(10):
            rng = numpy.random.default_rng(1000 + seed)
            x = recordings.brown(n, rng, RATE) if kind == "brown" else recordings.pink(n, rng, RATE)
            if kind == "swinging":
                x = x * recordings.gain(3.0 * numpy.sin(2 * numpy.pi * numpy.arange(n) / RATE / 7.0 + rng.uniform(0, 6)))
            noise = recordings.gain(-58.0) * x
            parts = numpy.zeros(n)
            t = 1.5
            while t + 0.6 < SECONDS - 1:
                f = rng.uniform(200.0, 3000.0)
                m = int(0.6 * RATE)
                i = int(t * RATE)
                parts[i:i + m] += recordings.gain(-12.0) * numpy.sin(2 * numpy.pi * f * numpy.arange(m) / RATE) * numpy.hanning(m)
                t += 2.6
            write(os.path.join(work, "bursts.wav"), noise + parts)
            write(os.path.join(work, "alone.wav"), noise)
            off = (level(host, [os.path.join(work, "bursts.wav")])
                   - level(host, [os.path.join(work, "alone.wav"), "--stretch", "0.5,29"]))
            offs.append(off)
            if abs(off) > 1.0:
                failed.append("%s draw %d: SUB %+.2f dB" % (kind, seed, off))
        mean = sum(offs) / len(offs)
        print("%s: SUB against the noise alone, mean %+.2f dB, from %+.2f to %+.2f" % (kind, mean, min(offs), max(offs)))
        if abs(mean) > 0.5:
            failed.append("%s: SUB %+.2f dB on average" % (kind, mean))
    for line in failed:
        print("FAIL: " + line)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
