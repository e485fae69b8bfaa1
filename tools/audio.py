"""Synthesised sound effects, engine loops, ambience and music.

Effects: WAV 44.1 kHz 16-bit mono. Music: mono, synthesised at 22.05 kHz and
written as Ogg Vorbis 44.1 kHz through sox (WAV if sox cannot encode).
Loops are built periodic (circular filtering, whole periods) so they wrap
without clicks.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import wave

SR = 44100
TAU = 2 * math.pi

# Loudness targets (see assets/README.md)
PEAK_ONESHOT_DB = -3.0
RMS_LOOP_DB = -18.0
RMS_MUSIC_DB = -20.0
PEAK_LIMIT_DB = -1.0


def db(x):
    return 10 ** (x / 20.0)


def write_wav(path, samples, sr=SR):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(struct.pack("<%dh" % len(samples), *[int(max(-1.0, min(1.0, s)) * 32767) for s in samples]))


def rms(x):
    return math.sqrt(sum(s * s for s in x) / max(1, len(x))) or 1e-9


def peak(x):
    return max(abs(s) for s in x) or 1e-9


def soft_limit(x, lim):
    out = []
    for s in x:
        a = abs(s)
        if a > lim * 0.8:
            k = lim * 0.8
            s = math.copysign(k + (lim - k) * math.tanh((a - k) / (lim - k)), s)
        out.append(s)
    return out


def norm_peak(x, target_db=PEAK_ONESHOT_DB):
    g = db(target_db) / peak(x)
    return [s * g for s in x]


def norm_rms(x, target_db):
    """Loops and music: remove DC (keeps a periodic loop periodic), then match RMS."""
    m = sum(x) / max(1, len(x))
    x = [s - m for s in x]
    g = db(target_db) / rms(x)
    return soft_limit([s * g for s in x], db(PEAK_LIMIT_DB))


# ------------------------------------------------------------------ building blocks

class Rnd:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def noise(self, n):
        return [self.r.uniform(-1, 1) for _ in range(n)]


def lowpass(x, fc, sr=SR, circular=False):
    a = 1 - math.exp(-TAU * fc / sr)
    y = 0.0
    passes = 2 if circular else 1
    out = [0.0] * len(x)
    for _ in range(passes):
        for i, s in enumerate(x):
            y += a * (s - y)
            out[i] = y
    return out


def highpass(x, fc, sr=SR, circular=False):
    lp = lowpass(x, fc, sr, circular)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, f0, q, sr=SR, circular=False):
    w = TAU * f0 / sr
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    b0, b2, a1, a2 = b0 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(x)
    for _ in range(2 if circular else 1):
        for i, s in enumerate(x):
            y = b0 * s + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1 = x1, s
            y2, y1 = y1, y
            out[i] = y
    return out


def env_adsr(n, a, d, s_level, r, sr=SR):
    out = []
    na, nd, nr = int(a * sr), int(d * sr), int(r * sr)
    for i in range(n):
        if i < na:
            e = i / max(1, na)
        elif i < na + nd:
            e = 1 - (1 - s_level) * (i - na) / max(1, nd)
        else:
            e = s_level
        if i > n - nr:
            e *= max(0.0, (n - i) / max(1, nr))
        out.append(e)
    return out


def tone(freq_fn, n, wave_fn, sr=SR):
    ph = 0.0
    out = []
    for i in range(n):
        out.append(wave_fn(ph))
        ph = (ph + freq_fn(i / sr) / sr) % 1.0
    return out


def sine(ph):
    return math.sin(TAU * ph)


def square(ph, duty=0.5):
    return 1.0 if ph < duty else -1.0


def tri(ph):
    return 4 * abs(ph - 0.5) - 1


def saw(ph):
    return 2 * ph - 1


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, s in enumerate(t):
            out[i] += s
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(a, g):
    return [x * g for x in a]


def pad(a, n):
    return a + [0.0] * max(0, n - len(a))


def at(buf, start, src):
    for i, s in enumerate(src):
        j = start + i
        if j < len(buf):
            buf[j] += s


def decay(n, tau, sr=SR):
    return [math.exp(-i / (tau * sr)) for i in range(n)]


def fade_edges(x, ms=4):
    n = int(SR * ms / 1000)
    x = list(x)
    for i in range(min(n, len(x))):
        x[i] *= i / n
        x[-1 - i] *= i / n
    return x


# ------------------------------------------------------------------ engines

def engine_loop(f0, seconds, harmonics, roughness, rasp, seed, sub=0.5):
    """Periodic engine tone: whole periods of f0 fit the loop exactly."""
    n = int(SR * seconds)
    periods = round(f0 * seconds)
    f0 = periods / seconds
    rnd = Rnd(seed)
    # per-cycle amplitude jitter, repeating with the loop
    jit = [1 + roughness * rnd.r.uniform(-1, 1) for _ in range(periods)]
    out = [0.0] * n
    ph = [rnd.r.random() for _ in harmonics]
    for i in range(n):
        t = i / SR
        cyc = int(t * f0) % periods
        c_ph = (t * f0) % 1.0
        pulse = math.exp(-c_ph * 4.0) * jit[cyc]
        s = 0.0
        for k, (h, a) in enumerate(harmonics):
            s += a * math.sin(TAU * (h * f0 * t + ph[k]))
        s *= 0.55 + 0.45 * pulse
        if sub:
            s += sub * 0.35 * math.sin(TAU * (0.5 * f0 * t)) * (0.6 + 0.4 * pulse)
        out[i] = s
    noise = lowpass(rnd.noise(n), 2400, circular=True)
    noise = highpass(noise, 300, circular=True)
    for i in range(n):
        c_ph = (i / SR * f0) % 1.0
        out[i] += rasp * noise[i] * math.exp(-c_ph * 3.0) * 3
    out = lowpass(out, 5000, circular=True)
    # start between firing pulses rather than on one
    half = int(SR / f0 / 2)
    out = out[half:] + out[:half]
    return norm_rms(out, RMS_LOOP_DB)


def engines(d, log):
    # upper harmonics carry the engine on small phone speakers at low pitch
    small = engine_loop(100, 1.0, [(1, 1.0), (2, 0.7), (3, 0.5), (4, 0.4), (5, 0.25), (6, 0.2), (8, 0.1)], 0.12, 0.06, 1, 0.4)
    big = engine_loop(60, 1.0, [(1, 1.0), (1.5, 0.35), (2, 0.7), (3, 0.45), (4, 0.35), (5, 0.2), (6, 0.15), (8, 0.08)], 0.25, 0.08, 2, 0.8)
    sport = engine_loop(150, 1.0, [(1, 0.8), (2, 0.75), (3, 0.6), (4, 0.45), (5, 0.3), (6, 0.25), (8, 0.15), (10, 0.08)], 0.08, 0.14, 3, 0.25)
    write_wav(os.path.join(d, "engine_small_loop.wav"), small)
    write_wav(os.path.join(d, "engine_big_loop.wav"), big)
    write_wav(os.path.join(d, "engine_sports_loop.wav"), sport)
    log("engine loops: small 100 Hz, big 60 Hz, sports 150 Hz (1 s, whole periods)")


# ------------------------------------------------------------------ effects

def fx_gear_shift():
    n = int(0.35 * SR)
    r = Rnd(10)
    clunk = mul(bandpass(r.noise(n), 700, 3), decay(n, 0.025))
    thump = mul(tone(lambda t: 90 - 40 * t, n, sine), decay(n, 0.05))
    hiss = mul(highpass(r.noise(n), 2500), [0.15 * math.sin(math.pi * min(1, i / n)) for i in range(n)])
    return norm_peak(fade_edges(mix(gain(clunk, 2.5), thump, hiss)))


def fx_crash():
    n = int(1.4 * SR)
    r = Rnd(11)
    boom = mul(lowpass(r.noise(n), 180), decay(n, 0.12))
    crunch = mul(bandpass(r.noise(n), 1200, 0.8), decay(n, 0.18))
    metal = [0.0] * n
    for f, a, tau in ((412, 0.5, 0.3), (657, 0.4, 0.25), (1033, 0.3, 0.2), (1577, 0.2, 0.15)):
        at(metal, 0, mul(tone(lambda t, f=f: f, n, sine), [a * e for e in decay(n, tau)]))
    glass = [0.0] * n
    for k in range(18):
        st = int((0.05 + r.r.random() * 0.5) * SR)
        m = int(0.08 * SR)
        f = 2500 + r.r.random() * 4000
        at(glass, st, mul(tone(lambda t, f=f: f, m, sine), [0.15 * e for e in decay(m, 0.02)]))
    return norm_peak(fade_edges(mix(gain(boom, 3), gain(crunch, 2), gain(metal, 0.6), glass)))


def fx_horn():
    n = int(0.9 * SR)
    e = env_adsr(n, 0.015, 0.05, 0.9, 0.06)
    a = tone(lambda t: 415, n, lambda p: square(p, 0.4))
    b = tone(lambda t: 522, n, lambda p: square(p, 0.45))
    s = lowpass(bandpass(mix(a, b), 900, 0.7), 3000)
    return norm_peak(mul(s, e))


def fx_skid_loop():
    n = SR * 2
    r = Rnd(12)
    base = bandpass(r.noise(n), 1700, 1.2, circular=True)
    squeal = [0.0] * n
    for i in range(n):
        t = i / SR
        f = 1150 + 60 * math.sin(TAU * 3 * t / 2) + 25 * math.sin(TAU * 7 * t / 2)
        squeal[i] = f
    ph = 0.0
    sq = []
    for f in squeal:
        sq.append(math.sin(TAU * ph) + 0.3 * math.sin(TAU * 2 * ph))
        ph = (ph + f / SR) % 1.0
    # the phase drift over the loop is closed by a short crossfade into the head
    am = [0.7 + 0.3 * math.sin(TAU * 5 * i / n) for i in range(n)]
    out = mix(gain(base, 1.0), gain(mul(sq, am), 0.25))
    return norm_rms(crossfade_loop(out, int(0.05 * SR)), RMS_LOOP_DB)


def crossfade_loop(x, xf):
    """Returns len(x) - xf samples whose end flows into the start."""
    n = len(x) - xf
    out = list(x[:n])
    for i in range(xf):
        t = i / xf
        out[i] = x[n + i] * (1 - t) + x[i] * t
    return out


def fx_alarm_loop():
    n = SR * 2
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        f = 900 + 500 * (0.5 - 0.5 * math.cos(TAU * t))  # one sweep up and down per second
        out.append(square(ph, 0.5) * 0.6 + sine(ph) * 0.4)
        ph = (ph + f / SR) % 1.0
    out = lowpass(out, 4000, circular=True)
    return norm_rms(crossfade_loop(out + out[:int(0.02 * SR)], int(0.02 * SR)), RMS_LOOP_DB)


def blip(freqs, dur, wave_fn=sine, tau=None, sweep=0.0):
    n = int(dur * SR)
    out = [0.0] * n
    for f in freqs:
        out = mix(out, tone(lambda t, f=f: f * (1 + sweep * t / dur), n, wave_fn))
    e = decay(n, tau or dur / 4)
    return fade_edges(mul(out, e), 2)


def seq(parts, gap):
    out = []
    for p in parts:
        out = out + p + [0.0] * int(gap * SR)
    return out


def fx_ui():
    click = norm_peak(mix(blip([1800], 0.04, tau=0.008), gain(blip([900], 0.04, tau=0.01), 0.5)))
    back = norm_peak(blip([700], 0.09, tri, 0.03, -0.35))
    accept = norm_peak(seq([blip([880], 0.07, tri, 0.03), blip([1320], 0.12, tri, 0.05)], 0.0))
    buy = [0.0] * int(0.7 * SR)
    at(buy, 0, blip([1568, 2093], 0.25, sine, 0.08))
    at(buy, int(0.08 * SR), blip([2637, 3136], 0.5, sine, 0.12))
    r = Rnd(20)
    rattle = mul(bandpass(r.noise(int(0.15 * SR)), 5000, 2), decay(int(0.15 * SR), 0.04))
    at(buy, 0, gain(rattle, 0.6))
    buy = norm_peak(buy)
    refusal = norm_peak(seq([blip([196, 233], 0.14, square, 0.1), blip([165, 196], 0.22, square, 0.12)], 0.03))
    refusal = lowpass(refusal, 2500)
    refusal = norm_peak(refusal)
    return {"ui_click": click, "ui_back": back, "ui_accept": accept, "ui_buy": buy, "ui_refusal": refusal}


def fx_fit():
    r = Rnd(30)
    out = {}
    # 1: ratchet wrench
    n = int(0.5 * SR)
    w = [0.0] * n
    for k in range(7):
        m = int(0.03 * SR)
        at(w, int(k * 0.06 * SR), mul(bandpass(r.noise(m), 3200, 4), decay(m, 0.006)))
    out["fit_0"] = norm_peak(w)
    # 2: solid clunk
    n = int(0.4 * SR)
    c = mix(mul(tone(lambda t: 120 - 60 * t, n, sine), decay(n, 0.06)), gain(mul(bandpass(r.noise(n), 900, 2), decay(n, 0.03)), 2))
    out["fit_1"] = norm_peak(fade_edges(c))
    # 3: pneumatic gun burst
    n = int(0.55 * SR)
    g = [0.0] * n
    for i in range(n):
        t = i / SR
        g[i] = (math.sin(TAU * 55 * t) > 0.2) * 1.0 * math.exp(-t * 3)
    hiss = mul(highpass(r.noise(n), 3000), decay(n, 0.15))
    out["fit_2"] = norm_peak(fade_edges(mix(gain(bandpass(mul(g, r.noise(n)), 1800, 1.5), 2), gain(hiss, 0.4))))
    return out


def fx_spray_loop():
    n = SR * 2
    r = Rnd(40)
    s = highpass(lowpass(r.noise(n), 9000, circular=True), 2500, circular=True)
    am = [0.9 + 0.1 * math.sin(TAU * 6 * i / n) for i in range(n)]
    return norm_rms(mul(s, am), RMS_LOOP_DB)


def fx_jingles():
    def arp(notes, step, wave_fn=tri, tail=0.4):
        n = int((len(notes) * step + tail) * SR)
        out = [0.0] * n
        for k, f in enumerate(notes):
            at(out, int(k * step * SR), blip([f, f * 2.001], step + tail, wave_fn, 0.15))
        return norm_peak(out)
    C5, E5, G5, C6, B4, A4, F4, D4 = 523.25, 659.25, 783.99, 1046.5, 493.88, 440.0, 349.23, 293.66
    return {"success": arp([C5, E5, G5, C6], 0.1, tail=0.6),
            "failure": arp([G5 / 2 * 2, 415.3, 392.0 * 0.9, 311.1], 0.16, lambda p: square(p, 0.3), 0.5)}


def fx_showroom():
    r = Rnd(50)
    out = {}
    n = int(0.8 * SR)
    shimmer = [0.0] * n
    for k, f in enumerate((880, 1320, 1760, 2640)):
        at(shimmer, int(k * 0.05 * SR), blip([f], 0.6, sine, 0.2))
    clickon = blip([2500], 0.03, tau=0.006)
    hum = mul(tone(lambda t: 100, n, lambda p: sine(p) + 0.3 * sine(2 * p)), [0.2 * min(1, i / (0.2 * SR)) * math.exp(-i / (0.5 * SR)) for i in range(n)])
    out["showroom_light_on"] = norm_peak(mix(clickon, gain(shimmer, 0.6), hum))
    fall = [0.0] * n
    for k, f in enumerate((2640, 1760, 1320, 880)):
        at(fall, int(k * 0.05 * SR), blip([f], 0.5, sine, 0.15))
    out["showroom_light_off"] = norm_peak(mix(gain(fall, 0.5), blip([1800], 0.03, tau=0.006),
                                              mul(tone(lambda t: 100 - 60 * t, n, sine), [0.25 * math.exp(-i / (0.2 * SR)) for i in range(n)])))
    n = int(1.2 * SR)
    sw = [0.0] * n
    noise = r.noise(n)
    # whoosh: band-pass sweeping up
    for seg in range(12):
        a, b = seg * n // 12, (seg + 1) * n // 12
        part = bandpass(noise[a:b], 300 + seg * 250, 1.2)
        for i, s in enumerate(part):
            sw[a + i] = s * math.sin(math.pi * (a + i) / n)
    mech = [0.0] * n
    for k in range(5):
        m = int(0.05 * SR)
        at(mech, int((0.1 + k * 0.17) * SR), mul(bandpass(r.noise(m), 2000 + 400 * k, 5), decay(m, 0.01)))
    out["showroom_explode"] = norm_peak(mix(gain(sw, 1.5), mech, mul(tone(lambda t: 60, n, sine), [0.3 * math.exp(-i / (0.15 * SR)) for i in range(n)])))
    n = int(0.6 * SR)
    swoosh = mul(bandpass(r.noise(n), 1500, 0.8), [math.sin(math.pi * i / n) ** 2 for i in range(n)])
    out["showroom_color_wheel"] = norm_peak(mix(gain(swoosh, 0.7), blip([1046.5, 1318.5], 0.5, sine, 0.15)))
    n = int(0.5 * SR)
    sp = [0.0] * n
    for k in range(8):
        f = 2000 + r.r.random() * 3000
        at(sp, int(r.r.random() * 0.3 * SR), blip([f], 0.15, sine, 0.03))
    out["showroom_color_change"] = norm_peak(mix(sp, gain(blip([784, 1175], 0.4, tri, 0.1), 0.5)))
    return out


def ambient_loop(seconds=16):
    n = SR * seconds
    r = Rnd(60)
    brown = lowpass(r.noise(n), 120, circular=True)
    traffic = bandpass(r.noise(n), 400, 0.5, circular=True)
    swell = [0.6 + 0.4 * math.sin(TAU * (2 * i / n)) * math.sin(TAU * (3 * i / n) + 1) for i in range(n)]
    bed = mix(gain(brown, 6.0), mul(gain(traffic, 0.5), swell))
    birds = [0.0] * n
    for k in range(14):
        st = int(r.r.random() * n)
        f0 = 2800 + r.r.random() * 1800
        notes = r.r.randint(2, 5)
        for j in range(notes):
            m = int(0.07 * SR)
            chirp = [math.sin(TAU * (f0 * (1 + 0.25 * math.sin(math.pi * i / m)) * i / SR)) * math.sin(math.pi * i / m) for i in range(m)]
            s0 = (st + j * int(0.11 * SR)) % n
            for i, s in enumerate(chirp):
                birds[(s0 + i) % n] += 0.08 * s   # wrap so chirps cross the loop seam cleanly
    return norm_rms(mix(bed, birds), RMS_LOOP_DB - 4)


# ------------------------------------------------------------------ music

MSR = 22050


def note_f(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def render_music(bpm, bars, tracks, swing=0.0, lofi=False):
    beat = 60.0 / bpm
    total = int(bars * 4 * beat * MSR)
    out = [0.0] * total
    for voice in tracks:
        kind, events, vol = voice
        for (start_beat, length_beat, note) in events:
            st = int(start_beat * beat * MSR)
            if swing and (start_beat * 2) % 2 == 1:
                st += int(swing * beat * MSR)
            dur = length_beat * beat
            n = int((dur + (0.3 if kind in ("pad", "keys") else 0.05)) * MSR)
            if kind == "kick":
                s = [math.sin(TAU * (50 * i / MSR + 60 * 0.04 * (1 - math.exp(-i / (0.04 * MSR))))) * math.exp(-i / (0.12 * MSR)) for i in range(int(0.3 * MSR))]
            elif kind == "snare":
                r = random.Random(st)
                s = [(r.uniform(-1, 1) * 0.8 + 0.4 * math.sin(TAU * 190 * i / MSR)) * math.exp(-i / (0.06 * MSR)) for i in range(int(0.2 * MSR))]
            elif kind == "hat":
                r = random.Random(st + 7)
                s = [r.uniform(-1, 1) * math.exp(-i / (0.015 * MSR)) for i in range(int(0.06 * MSR))]
                s = [a - b for a, b in zip(s, [0.0] + s[:-1])]
            else:
                f = note_f(note)
                s = []
                ph = 0.0
                for i in range(n):
                    t = i / MSR
                    if kind == "lead":
                        v = square(ph, 0.25) * 0.6 + square((ph * 1.003) % 1, 0.5) * 0.25
                        e = min(1, t / 0.005) * (0.75 + 0.25 * math.exp(-t / 0.1)) * (1 if t < dur else math.exp(-(t - dur) / 0.03))
                        vib = 1 + 0.004 * math.sin(TAU * 5.5 * t) * min(1, t / 0.2)
                    elif kind == "bass":
                        v = tri(ph)
                        e = min(1, t / 0.004) * (1 if t < dur * 0.9 else max(0, 1 - (t - dur * 0.9) / 0.04))
                        vib = 1
                    elif kind == "arp":
                        v = square(ph, 0.125)
                        e = math.exp(-t / 0.08)
                        vib = 1
                    else:  # keys / pad: soft electric-piano-ish
                        v = math.sin(TAU * ph) + 0.25 * math.sin(TAU * 2 * ph) * math.exp(-t / 0.3) + 0.1 * math.sin(TAU * 3 * ph)
                        e = min(1, t / 0.01) * math.exp(-t / (1.2 if kind == "pad" else 0.6)) * (1 if t < dur else math.exp(-(t - dur) / 0.15))
                        vib = 1 + 0.002 * math.sin(TAU * 4 * t)
                    s.append(v * e)
                    ph = (ph + f * vib / MSR) % 1.0
            for i, v in enumerate(s):
                out[(st + i) % total] += v * vol   # tails wrap to the head: seamless loop
    if not lofi:
        out = lowpass(out, 7000, MSR, circular=True)   # tames the naive square-wave aliasing
    if lofi:
        r = random.Random(99)
        out = lowpass(out, 3200, MSR, circular=True)
        crackle = [0.0] * total
        for k in range(int(total / MSR * 6)):
            crackle[r.randrange(total)] = r.uniform(-0.3, 0.3)
        hiss = lowpass([r.uniform(-1, 1) for _ in range(total)], 5000, MSR, circular=True)
        out = [a + b * 0.02 + c * 0.01 for a, b, c in zip(out, crackle, hiss)]
    return norm_rms(out, RMS_MUSIC_DB)


def chords_to_events(prog, beats_per, octave, pattern):
    ev = []
    for k, chord in enumerate(prog):
        base = k * beats_per
        for (off, ln, idx) in pattern:
            ev.append((base + off, ln, chord[idx % len(chord)] + 12 * (octave + idx // len(chord))))
    return ev


def music_upbeat():
    # I - V - vi - IV in C, 130 bpm, 16 bars (~29.5 s)
    C, G, Am, F = [48, 52, 55], [43, 47, 50], [45, 48, 52], [41, 45, 48]
    prog = [C, G, Am, F] * 4
    bass = []
    for k, ch in enumerate(prog):
        for b in range(8):
            bass.append((k * 4 + b * 0.5, 0.45, ch[0] - 12 + (12 if b % 2 else 0)))
    arp = chords_to_events(prog, 4, 2, [(i * 0.25, 0.25, [0, 1, 2, 3, 2, 1, 0, 1][i % 8]) for i in range(16)])
    melody_a = [(0, 1, 76), (1, 0.5, 74), (1.5, 0.5, 72), (2, 1, 74), (3, 1, 67), (4, 1.5, 71), (5.5, 0.5, 72), (6, 2, 74),
                (8, 1, 72), (9, 0.5, 71), (9.5, 0.5, 69), (10, 2, 72), (12, 1, 69), (13, 1, 72), (14, 2, 77)]
    melody_b = [(0, 0.5, 79), (0.5, 0.5, 76), (1, 1, 79), (2, 1, 81), (3, 1, 79), (4, 1, 78), (5, 1, 74), (6, 2, 79),
                (8, 0.5, 76), (8.5, 0.5, 77), (9, 1, 76), (10, 1, 72), (11, 1, 74), (12, 1, 72), (13, 1, 69), (14, 2, 72)]
    lead = []
    for sec, mel in enumerate((melody_a, melody_b, melody_a, melody_b)):
        if sec == 0:
            continue
        lead += [(sec * 16 + a, b, n) for a, b, n in mel]
    drums_k, drums_s, drums_h = [], [], []
    for bar in range(16):
        for b in range(4):
            t = bar * 4 + b
            if b in (0, 2) or (bar % 4 == 3 and b == 3):
                drums_k.append((t, 0.5, 0))
            if b in (1, 3) and bar >= 2:
                drums_s.append((t, 0.5, 0))
            for h in (0, 0.5):
                drums_h.append((t + h, 0.25, 0))
    return render_music(130, 16, [("bass", bass, 0.5), ("arp", arp, 0.12), ("lead", lead, 0.22),
                                  ("kick", drums_k, 0.8), ("snare", drums_s, 0.3), ("hat", drums_h, 0.15)])


def music_lofi():
    # Am9 - Fmaj7 - Cmaj7 - G6, 84 bpm, 12 bars (~34 s)
    Am, F, Cm, G = [57, 60, 64, 67, 71], [53, 57, 60, 64], [48, 55, 59, 64], [43, 50, 55, 59, 64]
    prog = [Am, F, Cm, G] * 3
    keys = []
    for k, ch in enumerate(prog):
        for n in ch:
            keys.append((k * 4, 2.5, n))
            keys.append((k * 4 + 2.5, 1.5, n))
    bass = []
    for k, ch in enumerate(prog):
        root = ch[0] - 12 if ch[0] > 50 else ch[0]
        bass += [(k * 4, 1.5, root), (k * 4 + 2, 0.5, root), (k * 4 + 2.75, 1.0, root + 7)]
    mel = [(4, 1, 76), (5, 0.5, 74), (5.5, 1.5, 72), (8, 1.5, 71), (9.5, 0.5, 72), (10, 2, 67),
           (20, 1, 76), (21, 0.5, 79), (21.5, 1.5, 76), (24, 1, 74), (25, 1, 72), (26, 2, 71),
           (36, 0.5, 72), (36.5, 0.5, 74), (37, 2, 76), (40, 1, 79), (41, 1, 76), (42, 2, 74)]
    kick, snare, hat = [], [], []
    for bar in range(12):
        b0 = bar * 4
        kick += [(b0, 0.5, 0), (b0 + 2.5, 0.5, 0)]
        snare += [(b0 + 1, 0.5, 0), (b0 + 3, 0.5, 0)]
        hat += [(b0 + h * 0.5, 0.25, 0) for h in range(8)]
    return render_music(84, 12, [("keys", keys, 0.09), ("bass", bass, 0.45), ("pad", mel, 0.18),
                                 ("kick", kick, 0.7), ("snare", snare, 0.18), ("hat", hat, 0.08)], swing=0.12, lofi=True)


def _ogg_crc_table():
    t = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        t.append(r & 0xFFFFFFFF)
    return t


def fix_ogg_serial(path, serial):
    """The encoder picks a random stream serial; pin it so rebuilds are byte-identical."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    table = _ogg_crc_table()
    pos = 0
    while pos + 27 <= len(data) and data[pos:pos + 4] == b"OggS":
        nseg = data[pos + 26]
        size = 27 + nseg + sum(data[pos + 27:pos + 27 + nseg])
        data[pos + 14:pos + 18] = struct.pack("<I", serial)
        data[pos + 22:pos + 26] = b"\0\0\0\0"
        crc = 0
        for b in data[pos:pos + size]:
            crc = ((crc << 8) & 0xFFFFFFFF) ^ table[((crc >> 24) ^ b) & 0xFF]
        data[pos + 22:pos + 26] = struct.pack("<I", crc)
        pos += size
    with open(path, "wb") as f:
        f.write(data)


def write_music(d, name, samples, log):
    wav = os.path.join(d, name + "_22k.wav")
    write_wav(wav, samples, MSR)
    ogg = os.path.join(d, name + ".ogg")
    sox = shutil.which("sox")
    ok = False
    if sox:
        r = subprocess.run([sox, "-R", "-D", wav, "-r", "44100", "-C", "3", ogg], capture_output=True)
        ok = r.returncode == 0 and os.path.exists(ogg)
    if ok:
        os.remove(wav)
        fix_ogg_serial(ogg, 0x5041524B)
        log("music %s: %.1f s ogg" % (name, len(samples) / MSR))
    else:
        os.replace(wav, os.path.join(d, name + ".wav"))
        log("music %s: sox/vorbis unavailable, wrote 22 kHz WAV" % name)


def generate(out_dir, log=print):
    d = os.path.join(out_dir, "audio")
    os.makedirs(d, exist_ok=True)
    engines(d, log)
    one = {"gear_shift": fx_gear_shift(), "crash": fx_crash(), "horn": fx_horn()}
    one.update(fx_ui())
    one.update(fx_fit())
    one.update(fx_jingles())
    one.update(fx_showroom())
    for k, v in one.items():
        write_wav(os.path.join(d, k + ".wav"), v)
    loops = {"skid_loop": fx_skid_loop(), "alarm_loop": fx_alarm_loop(), "spray_loop": fx_spray_loop(),
             "ambient_city_loop": ambient_loop()}
    for k, v in loops.items():
        write_wav(os.path.join(d, k + ".wav"), v)
    log("effects: %d one-shots, %d loops" % (len(one), len(loops)))
    m = os.path.join(d, "music")
    os.makedirs(m, exist_ok=True)
    write_music(m, "music_upbeat", music_upbeat(), log)
    write_music(m, "music_lofi", music_lofi(), log)
