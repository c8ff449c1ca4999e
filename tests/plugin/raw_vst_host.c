/* A raw VST 2.4 host in C. It loads the plug-in by path and talks to it in
 * the interface's own numbers (raw_vst.h). It checks that the old entry
 * name leads to the plug-in's entry, the latency notice after a change of
 * the "Latency" preference, the latency a new instance shows before its
 * first resume, bypass through the standard opcode, pin
 * properties, MIDI channel counts, that a plug-in switched off and on
 * again plays as a fresh one, that a rate set while it runs, as Audacity
 * sets one, gives what a fresh one at that rate gives, and that a damaged
 * state chunk is told of when asked and changes nothing when handed over.
 * Exit status 0 when every check passes. */

#include "raw_vst.h"

#include <dlfcn.h>
#include <errno.h>
#include <math.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

enum { RATE = 48000, BLOCK = 256, LOOK_AHEAD = 912 };

static atomic_int unknown_opcode;
static int failures;
/* The latency changes told of one instance, its initialDelay when the last
 * of them was told, and whether that came on the host's thread while it was
 * inside one of its calls. */
static struct AEffect *_Atomic watched;
static atomic_int watched_io_changed;
static atomic_int watched_delay_told;
static atomic_int watched_told_inside;
static pthread_t host_thread;
static atomic_int host_calling;

static intptr_t host_callback (struct AEffect *effect, int32_t opcode, int32_t index, intptr_t value, void *ptr,
                               float opt)
{
   (void) index;
   (void) value;
   (void) ptr;
   (void) opt;
   /* Every opcode of the interface lies below 50; a placeholder lies far above. */
   if (opcode < 0 || opcode >= 50)
      atomic_store (&unknown_opcode, opcode);
   switch (opcode)
   {
   case HOST_VERSION:
      return 2400;
   case HOST_IO_CHANGED:
      if (effect != NULL && effect == atomic_load (&watched))
      {
         atomic_store (&watched_delay_told, effect->initial_delay);
         atomic_store (&watched_told_inside, pthread_equal (pthread_self (), host_thread) && atomic_load (&host_calling));
         atomic_fetch_add (&watched_io_changed, 1);
      }
      return 1;
   default:
      return 0;
   }
}

static void check (int ok, const char *what)
{
   if (! ok)
   {
      fprintf (stderr, "FAIL: %s\n", what);
      ++ failures;
   }
   else
      printf ("ok: %s\n", what);
}

static void sleep_ms (int ms)
{
   struct timespec t = { ms / 1000, (long) (ms % 1000) * 1000000L };
   nanosleep (&t, NULL);
}

static void make_folders (char *path)
{
   for (char *p = path + 1; *p != '\0'; ++p)
   {
      if (*p == '/')
      {
         *p = '\0';
         mkdir (path, 0755);
         *p = '/';
      }
   }
   mkdir (path, 0755);
}

static int write_latency_preference (const char *text)
{
   const char *base = getenv ("XDG_CONFIG_HOME");
   if (base == NULL)
      return 0;
   char folder [4096];
   snprintf (folder, sizeof (folder), "%s/Application Support/VELQ/VELQ Variz Vostane/Preferences", base);
   make_folders (folder);
   char file [4200];
   snprintf (file, sizeof (file), "%s/Latency.txt", folder);
   FILE *f = fopen (file, "wb");
   if (f == NULL)
      return 0;
   fputs (text, f);
   return fclose (f) == 0;
}

static intptr_t dispatch (struct AEffect *e, int32_t opcode, int32_t index, intptr_t value, void *ptr, float opt)
{
   atomic_store (&host_calling, 1);
   const intptr_t answer = e->dispatcher (e, opcode, index, value, ptr, opt);
   atomic_store (&host_calling, 0);
   return answer;
}

static void resume (struct AEffect *e)
{
   dispatch (e, EFF_SET_SAMPLE_RATE, 0, 0, NULL, (float) RATE);
   dispatch (e, EFF_SET_BLOCK_SIZE, 0, BLOCK, NULL, 0.f);
   dispatch (e, EFF_MAINS_CHANGED, 0, 1, NULL, 0.f);
}

/* Runs blocks of silence, with one impulse of 1 at sample `at` of the input
 * when at >= 0, and returns the position of the output's largest sample
 * (channel 1) and its size. */
static void run (struct AEffect *e, int blocks, int at, int *peak_at, float *peak)
{
   static float in_l [BLOCK], in_r [BLOCK], out_l [BLOCK], out_r [BLOCK];
   float *ins [2] = { in_l, in_r };
   float *outs [2] = { out_l, out_r };
   *peak_at = -1;
   *peak = 0.f;
   for (int b = 0; b < blocks; ++b)
   {
      memset (in_l, 0, sizeof (in_l));
      memset (in_r, 0, sizeof (in_r));
      if (at >= b * BLOCK && at < (b + 1) * BLOCK)
      {
         in_l [at - b * BLOCK] = 1.f;
         in_r [at - b * BLOCK] = 1.f;
      }
      e->process_replacing (e, ins, outs, BLOCK);
      for (int i = 0; i < BLOCK; ++i)
      {
         if (fabsf (out_l [i]) > *peak)
         {
            *peak = fabsf (out_l [i]);
            *peak_at = b * BLOCK + i;
         }
      }
   }
}

/* Tone bursts over a steady hiss, as a function of the sample position
 * alone: 100 ms of tone, then 100 ms of hiss only, so that the gate opens
 * and closes again and again, and the first samples already open it. */
static void fill_bursts (float *left, float *right, int n, int at)
{
   const double TWO_PI = 6.283185307179586;
   for (int i = 0; i < n; ++i)
   {
      const int k = at + i;
      const double t = (double) k / RATE;
      uint32_t h = (uint32_t) k * 2654435761u;
      h ^= h >> 15;
      const float hiss_l = 0.005f * ((float) (h & 0xffffu) / 32768.f - 1.f);
      const float hiss_r = 0.005f * ((float) (h >> 16) / 32768.f - 1.f);
      const int on = (k / (RATE / 10)) % 2 == 0;
      const float tone = on ? (float) (0.3 * sin (TWO_PI * 220.0 * t) + 0.15 * sin (TWO_PI * 1760.0 * t)) : 0.f;
      left [i] = tone + hiss_l;
      right [i] = tone + hiss_r;
   }
}

enum { RUN_BLOCKS = 60, NBR_BANDS = 8 };

/* Every band threshold (parameters 0, 2, .. 14) at 0.3, as a user sets them. */
static void set_thresholds (struct AEffect *e)
{
   for (int band = 0; band < NBR_BANDS; ++band)
      e->set_parameter (e, 2 * band, 0.3f);
}

/* Runs blocks first to last - 1 of the bursts from position 0 and keeps
 * both output channels of each at its place in kept when kept is not null. */
static void run_burst_blocks (struct AEffect *e, float *kept, int first, int last)
{
   static float in_l [BLOCK], in_r [BLOCK], out_l [BLOCK], out_r [BLOCK];
   float *ins [2] = { in_l, in_r };
   float *outs [2] = { out_l, out_r };
   for (int b = first; b < last; ++b)
   {
      fill_bursts (in_l, in_r, BLOCK, b * BLOCK);
      e->process_replacing (e, ins, outs, BLOCK);
      if (kept != NULL)
      {
         memcpy (kept + (2 * b) * BLOCK, out_l, sizeof (out_l));
         memcpy (kept + (2 * b + 1) * BLOCK, out_r, sizeof (out_r));
      }
   }
}

/* Runs the bursts from position 0 for RUN_BLOCKS blocks. */
static void run_bursts (struct AEffect *e, float *kept)
{
   run_burst_blocks (e, kept, 0, RUN_BLOCKS);
}

/* Opened, the rate and the block size set, resumed, the thresholds set. */
static struct AEffect *open_effect_at (struct AEffect *(*entry) (Host_Callback), float rate, int block)
{
   struct AEffect *e = entry (host_callback);
   if (e == NULL || e->magic != EFFECT_MAGIC)
      return NULL;
   dispatch (e, EFF_OPEN, 0, 0, NULL, 0.f);
   dispatch (e, EFF_SET_SAMPLE_RATE, 0, 0, NULL, rate);
   dispatch (e, EFF_SET_BLOCK_SIZE, 0, block, NULL, 0.f);
   dispatch (e, EFF_MAINS_CHANGED, 0, 1, NULL, 0.f);
   set_thresholds (e);
   return e;
}

static struct AEffect *open_effect (struct AEffect *(*entry) (Host_Callback))
{
   return open_effect_at (entry, (float) RATE, BLOCK);
}

static void close_effect (struct AEffect *e)
{
   dispatch (e, EFF_MAINS_CHANGED, 0, 0, NULL, 0.f);
   dispatch (e, EFF_CLOSE, 0, 0, NULL, 0.f);
}

/* The look-ahead at a rate: 19 ms, whole samples. */
static int look_ahead_at (float rate)
{
   return (int) floor ((double) rate * 19.0 * 0.001);
}

/* Whether the watched instance's latency was told after `before` notices,
 * with this initialDelay, inside the call just made, on this thread. */
static int io_changed_inside (int before, int delay)
{
   return atomic_load (&watched_io_changed) > before && atomic_load (&watched_delay_told) == delay
       && atomic_load (&watched_told_inside);
}

/* Where the first of n samples of a and b differs, or -1. */
static int first_difference (const float *a, const float *b, int n)
{
   for (int i = 0; i < n; ++i)
   {
      if (memcmp (&a [i], &b [i], sizeof (float)) != 0)
         return i;
   }
   return -1;
}

/* A host switches the plug-in off and on around a stop and plays the same
 * input again from its start: what comes out, over the whole run, is what
 * a fresh instance gives for that input, to the bit. */
static void check_resume_plays_as_fresh (struct AEffect *(*entry) (Host_Callback))
{
   static float resumed [2 * RUN_BLOCKS * BLOCK], fresh [2 * RUN_BLOCKS * BLOCK];
   struct AEffect *used = open_effect (entry);
   struct AEffect *other = open_effect (entry);
   if (used == NULL || other == NULL)
   {
      check (0, "two more instances open");
      return;
   }
   run_bursts (other, fresh);
   run_bursts (used, NULL);
   dispatch (used, EFF_MAINS_CHANGED, 0, 0, NULL, 0.f);
   dispatch (used, EFF_MAINS_CHANGED, 0, 1, NULL, 0.f);
   run_bursts (used, resumed);

   /* The bursts must reach the output and the pauses be gated, or the
    * comparison proves nothing. */
   float loud = 0.f, quiet = 0.f;
   for (int b = 0; b < RUN_BLOCKS; ++b)
   {
      for (int i = 0; i < BLOCK; ++i)
      {
         const int k = b * BLOCK + i - LOOK_AHEAD;
         const float x = fabsf (fresh [(2 * b) * BLOCK + i]);
         if (k >= 0 && (k / (RATE / 10)) % 2 == 0 && k % (RATE / 10) > RATE / 100)
            loud = x > loud ? x : loud;
         if (k >= 0 && (k / (RATE / 10)) % 2 == 1 && k % (RATE / 10) > RATE / 20)
            quiet = x > quiet ? x : quiet;
      }
   }
   check (loud > 0.2f && quiet < 0.002f, "the bursts pass the gate and the hiss between them is gated");
   if (! (loud > 0.2f && quiet < 0.002f))
      fprintf (stderr, "  bursts peak at %g, pauses at %g\n", (double) loud, (double) quiet);

   int first = -1, differing = 0;
   for (int i = 0; i < 2 * RUN_BLOCKS * BLOCK; ++i)
   {
      if (memcmp (&resumed [i], &fresh [i], sizeof (float)) != 0)
      {
         ++differing;
         if (first < 0)
            first = i;
      }
   }
   check (first < 0, "after a suspend and resume the output is a fresh instance's, bit for bit, over the whole run");
   if (first >= 0)
      fprintf (stderr, "  %d samples differ; the first: frame %d, channel %d: %.9g where a fresh instance gives %.9g\n",
               differing, (first / (2 * BLOCK)) * BLOCK + first % BLOCK, (first / BLOCK) % 2 + 1,
               (double) resumed [first], (double) fresh [first]);
   for (int k = 0; k < 2; ++k)
   {
      struct AEffect *e = k == 0 ? used : other;
      dispatch (e, EFF_MAINS_CHANGED, 0, 0, NULL, 0.f);
      dispatch (e, EFF_CLOSE, 0, 0, NULL, 0.f);
   }
}

/* A host sets a new rate while the plug-in runs (44.1 kHz, 48, 96 and back):
 * from the first block after the call, the output is what a fresh instance
 * prepared at that rate gives, bit for bit, and the latency the host is told
 * of and reads is that rate's. The same rate set again halfway through a
 * run changes nothing. */
static void check_rate_set_while_resumed (struct AEffect *(*entry) (Host_Callback))
{
   static const float rates [] = { 44100.f, 48000.f, 96000.f, 48000.f, 44100.f };
   enum { N = 2 * RUN_BLOCKS * BLOCK };
   static float changed [N], fresh [N];
   struct AEffect *used = open_effect_at (entry, rates [0], BLOCK);
   if (used == NULL)
   {
      check (0, "an instance opens at 44.1 kHz");
      return;
   }
   atomic_store (&watched, used);
   check (used->initial_delay == look_ahead_at (rates [0]), "initialDelay is 837 samples at 44.1 kHz");
   run_bursts (used, NULL);
   for (size_t k = 1; k < sizeof (rates) / sizeof (rates [0]); ++k)
   {
      char what [160];
      const int delay = look_ahead_at (rates [k]);
      const int told = atomic_load (&watched_io_changed);
      dispatch (used, EFF_SET_SAMPLE_RATE, 0, 0, NULL, rates [k]);
      snprintf (what, sizeof (what), "%g Hz set while resumed: the latency change is told (opcode 13) inside the "
                "call, initialDelay %d samples", (double) rates [k], delay);
      check (io_changed_inside (told, delay) && used->initial_delay == delay, what);
      if (used->initial_delay != delay)
         fprintf (stderr, "  initialDelay %d\n", used->initial_delay);

      run_burst_blocks (used, changed, 0, RUN_BLOCKS / 2);
      const int told_again = atomic_load (&watched_io_changed);
      dispatch (used, EFF_SET_SAMPLE_RATE, 0, 0, NULL, rates [k]);
      run_burst_blocks (used, changed, RUN_BLOCKS / 2, RUN_BLOCKS);
      snprintf (what, sizeof (what), "%g Hz set again halfway: nothing told, initialDelay kept", (double) rates [k]);
      check (atomic_load (&watched_io_changed) == told_again && used->initial_delay == delay, what);

      struct AEffect *other = open_effect_at (entry, rates [k], BLOCK);
      if (other == NULL)
      {
         check (0, "a fresh instance opens");
         break;
      }
      run_bursts (other, fresh);
      snprintf (what, sizeof (what), "a fresh instance at %g Hz reports %d samples", (double) rates [k], delay);
      check (other->initial_delay == delay, what);
      close_effect (other);

      float peak = 0.f;
      for (int i = 0; i < N; ++i)
         peak = fabsf (fresh [i]) > peak ? fabsf (fresh [i]) : peak;
      const int first = first_difference (changed, fresh, N);
      snprintf (what, sizeof (what), "after %g Hz set while resumed the output is a fresh instance's at that rate, "
                "bit for bit, from the first block on", (double) rates [k]);
      check (first < 0 && peak > 0.2f, what);
      if (first >= 0)
         fprintf (stderr, "  the first difference: frame %d, channel %d: %.9g where a fresh instance gives %.9g\n",
                  (first / (2 * BLOCK)) * BLOCK + first % BLOCK, (first / BLOCK) % 2 + 1, (double) changed [first],
                  (double) fresh [first]);
   }
   close_effect (used);
}

/* What a host reads of a new instance before it resumes it: the latency at
 * 44.1 kHz, the rate a host assumes until it sets one, from the entry on;
 * the resume at another rate tells the host that rate's, inside the call. */
static void check_latency_at_load (struct AEffect *(*entry) (Host_Callback))
{
   struct AEffect *e = entry (host_callback);
   if (e == NULL || e->magic != EFFECT_MAGIC)
   {
      check (0, "an instance opens");
      return;
   }
   check (e->initial_delay == look_ahead_at (44100.f), "a new instance's initialDelay is 837 samples, before effOpen");
   dispatch (e, EFF_OPEN, 0, 0, NULL, 0.f);
   dispatch (e, EFF_SET_SAMPLE_RATE, 0, 0, NULL, 96000.f);
   dispatch (e, EFF_SET_BLOCK_SIZE, 0, BLOCK, NULL, 0.f);
   check (e->initial_delay == look_ahead_at (44100.f), "still 837 samples with 96 kHz set, before the resume");
   if (e->initial_delay != look_ahead_at (44100.f))
      fprintf (stderr, "  initialDelay %d\n", e->initial_delay);
   atomic_store (&watched, e);
   const int told = atomic_load (&watched_io_changed);
   dispatch (e, EFF_MAINS_CHANGED, 0, 1, NULL, 0.f);
   check (io_changed_inside (told, look_ahead_at (96000.f)) && e->initial_delay == look_ahead_at (96000.f),
          "the resume at 96 kHz tells 1824 samples inside the call");
   close_effect (e);
}

/* The bursts over a whole clip of n frames in blocks of `block`, both
 * channels interleaved into out. */
static void run_clip (struct AEffect *e, float *out, int n, int block)
{
   float *in_l = malloc (sizeof (float) * (size_t) block), *in_r = malloc (sizeof (float) * (size_t) block);
   float *out_l = malloc (sizeof (float) * (size_t) block), *out_r = malloc (sizeof (float) * (size_t) block);
   float *ins [2] = { in_l, in_r };
   float *outs [2] = { out_l, out_r };
   for (int at = 0; at < n; at += block)
   {
      const int count = n - at < block ? n - at : block;
      fill_bursts (in_l, in_r, count, at);
      e->process_replacing (e, ins, outs, count);
      for (int i = 0; i < count; ++i)
      {
         out [2 * (at + i)] = out_l [i];
         out [2 * (at + i) + 1] = out_r [i];
      }
   }
   free (in_l);
   free (in_r);
   free (out_l);
   free (out_r);
}

/* Audacity 3.2.4 applying the effect to a clip, call for call as it makes
 * them: a new instance at 48 kHz and 512 frames, the default program, 44.1
 * kHz and 8192 frames, resumed, its settings as a program chunk, then the
 * clip's rate and the block size again while resumed, and the clip in
 * blocks of 8192. The clip must come out as a fresh instance at its own
 * rate gives it, with the latency the host reads after the rate. */
static void check_audacity_sequence (struct AEffect *(*entry) (Host_Callback))
{
   enum { AUDACITY_BLOCK = 8192 };
   static const float clip_rates [] = { 48000.f, 96000.f };
   /* The user's settings, as the instance that shows them keeps them. */
   void *data = NULL;
   struct AEffect *settings = open_effect_at (entry, 48000.f, 512);
   if (settings == NULL)
   {
      check (0, "an instance opens");
      return;
   }
   const intptr_t size = dispatch (settings, EFF_GET_CHUNK, 1, 0, &data, 0.f);
   char *chunk = malloc ((size_t) size);
   memcpy (chunk, data, (size_t) size);
   close_effect (settings);

   for (size_t k = 0; k < sizeof (clip_rates) / sizeof (clip_rates [0]); ++k)
   {
      const float rate = clip_rates [k];
      const int n = (int) rate * 2;
      float *applied = malloc (sizeof (float) * 2 * (size_t) n), *fresh = malloc (sizeof (float) * 2 * (size_t) n);
      char what [200];

      struct AEffect *e = entry (host_callback);
      atomic_store (&watched, e);
      dispatch (e, EFF_SET_SAMPLE_RATE, 0, 0, NULL, 48000.f);
      dispatch (e, EFF_SET_BLOCK_SIZE, 0, 512, NULL, 0.f);
      dispatch (e, EFF_IDENTIFY, 0, 0, NULL, 0.f);
      dispatch (e, EFF_OPEN, 0, 0, NULL, 0.f);
      dispatch (e, EFF_GET_VST_VERSION, 0, 0, NULL, 0.f);
      dispatch (e, EFF_SET_SAMPLE_RATE, 0, 0, NULL, 48000.f);
      dispatch (e, EFF_SET_BLOCK_SIZE, 0, 512, NULL, 0.f);
      dispatch (e, EFF_BEGIN_SET_PROGRAM, 0, 0, NULL, 0.f);
      dispatch (e, EFF_SET_PROGRAM, 0, 0, NULL, 0.f);
      dispatch (e, EFF_END_SET_PROGRAM, 0, 0, NULL, 0.f);
      dispatch (e, EFF_SET_SAMPLE_RATE, 0, 0, NULL, 44100.f);
      dispatch (e, EFF_SET_BLOCK_SIZE, 0, AUDACITY_BLOCK, NULL, 0.f);
      dispatch (e, EFF_MAINS_CHANGED, 0, 1, NULL, 0.f);
      dispatch (e, EFF_START_PROCESS, 0, 0, NULL, 0.f);
      dispatch (e, EFF_BEGIN_LOAD_PROGRAM, 0, 0, NULL, 0.f);
      dispatch (e, EFF_BEGIN_SET_PROGRAM, 0, 0, NULL, 0.f);
      dispatch (e, EFF_SET_CHUNK, 1, size, chunk, 0.f);
      dispatch (e, EFF_END_SET_PROGRAM, 0, 0, NULL, 0.f);
      dispatch (e, EFF_BEGIN_SET_PROGRAM, 0, 0, NULL, 0.f);
      dispatch (e, EFF_END_SET_PROGRAM, 0, 0, NULL, 0.f);
      const int told = atomic_load (&watched_io_changed);
      dispatch (e, EFF_SET_SAMPLE_RATE, 0, 0, NULL, rate);
      dispatch (e, EFF_SET_BLOCK_SIZE, 0, AUDACITY_BLOCK, NULL, 0.f);
      snprintf (what, sizeof (what), "Audacity's calls, a %g Hz clip: the latency change is told inside the rate's "
                "call, and initialDelay is %d samples before the first block", (double) rate, look_ahead_at (rate));
      check (io_changed_inside (told, look_ahead_at (rate)) && e->initial_delay == look_ahead_at (rate), what);
      run_clip (e, applied, n, AUDACITY_BLOCK);
      dispatch (e, EFF_STOP_PROCESS, 0, 0, NULL, 0.f);
      close_effect (e);

      struct AEffect *other = open_effect_at (entry, rate, AUDACITY_BLOCK);
      dispatch (other, EFF_SET_CHUNK, 1, size, chunk, 0.f);
      run_clip (other, fresh, n, AUDACITY_BLOCK);
      close_effect (other);
      const int first = first_difference (applied, fresh, 2 * n);
      snprintf (what, sizeof (what), "Audacity's calls, a %g Hz clip: the output is a fresh instance's at %g Hz, bit for "
                "bit", (double) rate, (double) rate);
      check (first < 0, what);
      if (first >= 0)
         fprintf (stderr, "  the first difference: frame %d, channel %d\n", first / 2, first % 2 + 1);
      free (applied);
      free (fresh);
   }
   free (chunk);
}

/* What the plug-in answers a host that asks whether it takes a chunk as its
 * state (the vendor-specific call "VQxx" "stat"): 1 or 0, -1 where it does
 * not answer. */
static int takes_state (struct AEffect *e, const void *data, intptr_t size)
{
   struct
   {
      const void *data;
      int64_t size;
      int32_t takes;
   } asked = { data, (int64_t) size, -1 };
   if (dispatch (e, EFF_VENDOR_SPECIFIC, 0x56517878, 0x73746174, &asked, 0.f) != 1)
      return -1;
   return asked.takes;
}

/* Chunks damaged as a disk or a copy leaves them, or that hold no state: no
 * bytes, a state cut to 40, 300 random bytes, a document of another kind.
 * Asked, the plug-in says it would ignore each, and its own state it takes;
 * handed one anyway, as a host hands what it stored, an instance plays on
 * as it was: its output is a fresh instance's, bit for bit. */
static void check_damaged_chunks (struct AEffect *(*entry) (Host_Callback))
{
   static float handed [2 * RUN_BLOCKS * BLOCK], fresh [2 * RUN_BLOCKS * BLOCK];
   struct AEffect *other = open_effect (entry);
   if (other == NULL)
   {
      check (0, "an instance opens");
      return;
   }
   void *data = NULL;
   const intptr_t size = dispatch (other, EFF_GET_CHUNK, 0, 0, &data, 0.f);
   check (size > 40 && takes_state (other, data, size) == 1, "the plug-in takes its own state");
   char cut [40] = { 0 };
   memcpy (cut, data, size > 40 ? sizeof (cut) : 0);
   run_bursts (other, fresh);
   close_effect (other);

   char random_bytes [300];
   uint32_t seed = 7;
   for (size_t i = 0; i < sizeof (random_bytes); ++i)
   {
      seed = seed * 1664525u + 1013904223u;
      random_bytes [i] = (char) (seed >> 24);
   }
   static const char other_document [] = "VC2!\006\000\000\000<FOO/>";
   const struct
   {
      const char *name;
      const void *data;
      intptr_t size;
   } chunks [] = {
      { "no bytes", other_document, 0 },
      { "a state cut to 40 bytes", cut, sizeof (cut) },
      { "300 random bytes", random_bytes, sizeof (random_bytes) },
      { "a document of another kind", other_document, sizeof (other_document) },
   };
   for (size_t k = 0; k < sizeof (chunks) / sizeof (chunks [0]); ++k)
   {
      char what [200];
      struct AEffect *e = open_effect (entry);
      if (e == NULL)
      {
         check (0, "an instance opens");
         return;
      }
      snprintf (what, sizeof (what), "asked, the plug-in says it would ignore %s as its state", chunks [k].name);
      check (takes_state (e, chunks [k].data, chunks [k].size) == 0, what);
      dispatch (e, EFF_SET_CHUNK, 0, chunks [k].size, (void *) chunks [k].data, 0.f);
      run_bursts (e, handed);
      close_effect (e);
      snprintf (what, sizeof (what), "after %s handed over as its state the output is a fresh instance's, bit for bit",
                chunks [k].name);
      check (first_difference (handed, fresh, 2 * RUN_BLOCKS * BLOCK) < 0, what);
   }
}

int main (int argc, char **argv)
{
   host_thread = pthread_self ();
   if (argc != 2)
   {
      fprintf (stderr, "usage: %s <plug-in>\n", argv [0]);
      return 2;
   }
   if (! write_latency_preference ("OFF"))
   {
      fprintf (stderr, "cannot write the preference (is XDG_CONFIG_HOME set?)\n");
      return 2;
   }
   void *library = dlopen (argv [1], RTLD_NOW | RTLD_LOCAL);
   if (library == NULL)
   {
      fprintf (stderr, "cannot load %s: %s\n", argv [1], dlerror ());
      return 2;
   }
   typedef struct AEffect *(*Entry) (Host_Callback);
   Entry entry = (Entry) dlsym (library, "VSTPluginMain");
   if (entry == NULL)
   {
      fprintf (stderr, "no VSTPluginMain\n");
      return 2;
   }
   /* A host older than the interface's 2.4 enters through "main": the same
    * entry, which hands the plug-in every value the host writes. */
   check (dlsym (library, "main") == (void *) entry, "the old entry name main leads to VSTPluginMain");
   struct AEffect *e = entry (host_callback);
   if (e == NULL || e->magic != EFFECT_MAGIC)
   {
      fprintf (stderr, "no effect\n");
      return 2;
   }
   dispatch (e, EFF_OPEN, 0, 0, NULL, 0.f);
   resume (e);
   check (e->initial_delay == 0, "no latency with the \"Latency\" preference off");

   /* The preference is read when the host resumes the plug-in. */
   dispatch (e, EFF_MAINS_CHANGED, 0, 0, NULL, 0.f);
   write_latency_preference ("ON");
   atomic_store (&watched, e);
   const int before = atomic_load (&watched_io_changed);
   resume (e);
   check (io_changed_inside (before, LOOK_AHEAD),
          "the latency change is announced as opcode 13 inside the resume, on the host's thread");
   /* Only once. */
   sleep_ms (100);
   check (atomic_load (&watched_io_changed) == before + 1, "the latency change is announced once");
   check (e->initial_delay == LOOK_AHEAD, "initialDelay is 912 samples at 48 kHz");

   int peak_at = 0;
   float peak = 0.f;
   run (e, 40, 0, &peak_at, &peak);
   check (peak_at == LOOK_AHEAD, "processing delays an impulse by initialDelay");

   check (dispatch (e, EFF_CAN_DO, 0, 0, (void *) "bypass", 0.f) == 1, "canDo \"bypass\" answers 1");
   dispatch (e, EFF_SET_BYPASS, 0, 1, NULL, 0.f);
   /* The bypass fades in; then an impulse goes through. */
   run (e, 200, -1, &peak_at, &peak);
   run (e, 40, 0, &peak_at, &peak);
   check (peak_at == LOOK_AHEAD && peak > 0.99f && peak < 1.01f,
          "bypass through opcode 44 delays an impulse by exactly initialDelay");
   if (peak_at != LOOK_AHEAD)
      fprintf (stderr, "  the impulse left at %d with %g\n", peak_at, (double) peak);
   dispatch (e, EFF_SET_BYPASS, 0, 0, NULL, 0.f);
   run (e, 200, -1, &peak_at, &peak);

   for (int direction = 0; direction < 2; ++direction)
   {
      const int32_t opcode = direction == 0 ? EFF_GET_INPUT_PROPERTIES : EFF_GET_OUTPUT_PROPERTIES;
      struct Pin_Properties left, right;
      memset (&left, 0, sizeof (left));
      memset (&right, 0, sizeof (right));
      const intptr_t got_left = dispatch (e, opcode, 0, 0, &left, 0.f);
      const intptr_t got_right = dispatch (e, opcode, 1, 0, &right, 0.f);
      /* The first pin of a stereo pair carries the stereo flag. */
      check (got_left == 1 && left.flags == (PIN_IS_ACTIVE | PIN_IS_STEREO | PIN_USE_SPEAKER),
             direction == 0 ? "input pin 1: flags 7" : "output pin 1: flags 7");
      check (got_right == 1 && right.flags == (PIN_IS_ACTIVE | PIN_USE_SPEAKER),
             direction == 0 ? "input pin 2: active, speaker" : "output pin 2: active, speaker");
   }
   check (dispatch (e, EFF_GET_NUM_MIDI_INPUT_CHANNELS, 0, 0, NULL, 0.f) == 16, "16 MIDI input channels");
   check (dispatch (e, EFF_GET_NUM_MIDI_OUTPUT_CHANNELS, 0, 0, NULL, 0.f) == 16, "16 MIDI output channels");

   check_latency_at_load (entry);
   check_resume_plays_as_fresh (entry);
   check_rate_set_while_resumed (entry);
   check_audacity_sequence (entry);
   check_damaged_chunks (entry);

   dispatch (e, EFF_MAINS_CHANGED, 0, 0, NULL, 0.f);
   dispatch (e, EFF_CLOSE, 0, 0, NULL, 0.f);
   check (atomic_load (&unknown_opcode) == 0, "no message to the host under a number outside the interface");
   if (atomic_load (&unknown_opcode) != 0)
      fprintf (stderr, "  opcode %d\n", atomic_load (&unknown_opcode));
   return failures == 0 ? 0 : 1;
}
