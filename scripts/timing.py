#!/usr/bin/python3
"""Where a processed file lies in time against its input.

   scripts/timing.py INPUT RESULT

Both files are read through sox, their first channel only, the result at
the input's rate. Prints:
  delay:     how much later the result's energy lies than the input's (the
             centre of the squared signal): for a tone burst with a slow
             rise and fall, the group delay at its frequency
  phase:     the result's phase against the input's at the input's
             strongest frequency (for a steady tone)
  lag_0:     the correlation of input and result as they stand
  best_lag:  the shift of the result, within 50 ms either way, that matches
             the input best, and the correlation there
Needs Debian's python3-numpy (scripts/install_deps.sh installs it).
"""
import subprocess
import sys

import numpy


def run(command, path):
    """The output of a sox command on path; sox says what went wrong."""
    result = subprocess.run(command, stdout=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("error: cannot read " + path)
    return result.stdout


def read(path, rate=None):
    command = ["sox", "-V1", path, "-t", "f32", "-c", "1"]
    if rate is not None:
        command += ["-r", str(rate)]
    raw = run(command + ["-", "remix", "1"], path)
    return numpy.frombuffer(raw, dtype=numpy.float32).astype(numpy.float64)


def rate_of(path):
    return float(run(["soxi", "-r", path], path))


def centroid(x):
    energy = x * x
    return numpy.sum(numpy.arange(len(x)) * energy) / numpy.sum(energy)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rate = rate_of(sys.argv[1])
    x = read(sys.argv[1])
    y = read(sys.argv[2], int(rate))
    n = min(len(x), len(y))
    x, y = x[:n], y[:n]
    if not numpy.any(x) or not numpy.any(y):
        sys.exit("error: a file is silent")

    d = centroid(y) - centroid(x)
    print("delay: %.1f samples (%.2f ms)" % (d, 1000.0 * d / rate))

    size = 1 << int(numpy.ceil(numpy.log2(2 * n)))
    fx = numpy.fft.rfft(x, size)
    fy = numpy.fft.rfft(y, size)
    k = int(numpy.argmax(numpy.abs(fx[1:]))) + 1
    phase = numpy.degrees(numpy.angle(fy[k] / fx[k]))
    print("phase: %.0f degrees at %.1f Hz" % (phase, k * rate / size))

    # The correlation at every shift of the result, from one product of
    # spectra; the padding to twice the length keeps the shifts from
    # wrapping around.
    c = numpy.fft.irfft(fy * numpy.conj(fx), size)
    norm = numpy.sqrt(numpy.sum(x * x) * numpy.sum(y * y))
    reach = int(0.05 * rate)
    lags = numpy.arange(-reach, reach + 1)
    values = c[lags % size] / norm
    best = int(numpy.argmax(values))
    print("lag_0: correlation %.2f" % (c[0] / norm))
    print("best_lag: %d samples (%.2f ms), correlation %.2f"
          % (lags[best], 1000.0 * lags[best] / rate, values[best]))


if __name__ == "__main__":
    main()
