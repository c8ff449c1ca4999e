#pragma once

#include "HostOptions.h"

// The measuring mode (--measure): the file's noise as the gate hears it, in
// each band, with the threshold setting at its level, printed for a person
// and a script alike. Returns the exit code: 0 measured, 1 refused with the
// reason on stderr and nothing on stdout but what was read.
int host_measure (const HostOptions &opt);

// The threshold setting (normalised, 0 to 1) that puts a band's threshold
// at a level given as power: off at 0, linear in amplitude up to 1/256
// (-48.2 dB) at 0.25, then evenly in dB up to 16 (+24.1 dB) at 1, as the
// gate's band levels map their parameter (NoiseVostaneDesc); 1 above that.
double host_threshold_setting (double power);
// The power (on the follower's scale) at which a threshold setting from 0
// to 1 lies: the inverse of host_threshold_setting.
double host_threshold_power (double setting);
