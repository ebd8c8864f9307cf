#!/usr/bin/env python3
"""Writes products/daskel/presets/FactoryTargetTable.h: the stored target
records of the 66 factory chains and the built-on voice record.

Records 0 and 60 and the built-on voice are given in full, records 7, 22, 45,
56 and 62 in their measures; every other number is authored here from the
chain's own settings (brighter, wetter, denser chains get brighter, wetter,
denser targets) on the shared curve shape and inside the table's bounds.
Deterministic: run it again and the same header comes out.

    python3 tools/daskeltargets/make_targets.py > products/daskel/presets/FactoryTargetTable.h
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHAINS = os.path.join(HERE, "..", "..", "products", "daskel", "presets", "FactoryChains.cpp")

GLASS_LEAD = [1.08, 8.34, 21.54, 26.89, 29.26, 28.90, 31.13, 32.13, 28.31, 21.08, 26.34, 24.72, 26.68, 24.70,
              27.17, 23.50, 25.43, 23.17, 22.78, 23.23, 22.37, 18.51, 13.38, 10.58, 4.65, 1.96, 0.92, 1.29, 4.23,
              4.18, 4.52, 1.66, -0.90, -2.48, -0.89, 0.59, -1.76, -5.25, -7.47, -9.25]
PAPER_THIN = [-16.01, 1.70, 20.47, 27.37, 30.28, 29.50, 31.65, 32.43, 28.49, 20.47, 26.49, 24.79, 26.76, 24.36,
              27.08, 22.88, 24.80, 22.58, 22.64, 23.13, 22.07, 18.56, 13.26, 10.24, 4.01, 1.41, 0.26, 0.60, 3.66,
              3.44, 3.61, 0.43, -2.82, -4.74, -4.21, -3.49, -6.45, -10.49, -13.00, -15.07]
BUILT_ON = [0.22, 6.24, 19.17, 25.61, 28.81, 28.94, 32.58, 31.66, 28.37, 20.65, 27.27, 25.64, 26.57, 24.18, 27.55,
            21.43, 25.74, 22.71, 23.75, 23.93, 23.15, 20.91, 14.33, 10.45, 3.37, 0.91, -0.28, -0.77, 4.36, 5.01,
            5.35, 3.96, 2.32, -0.07, 1.14, 2.38, 0.01, -3.64, -5.75, -8.50]
BUILT_ON_MEASURES = [0.097, 3.084, 16.97, -29.94, 0.419, 1.631, 0.7, 0, -30.47]

GIVEN_MEASURES = {
    0: [0.323, 2.353, 12.83, -30.03, 0.332, 0.79, 0.7, 0, -26.04],
    7: [0.06, 3.091, 16.9, -32.64, 0.419, 0.941, 0.7, 0, -25.99],
    22: [0.506, 1.987, 12.23, -29.9, 0.376, 0.729, 0.7, 2, -26.68],
    45: [0.085, 3.08, 17.18, -29.93, 0.386, 1.333, 0.7, 0, -27.48],
    56: [0, 3.457, 17.55, -29.42, 0.372, 0.998, 0.7, 0, -21.49],
    60: [0.312, 2.383, 13.08, -31.19, 0.51, 0.827, 0.7, 0, -25.71],
    62: [0.336, 2.328, 12.93, -30.98, 0.393, 1.398, 0.7, 1, -25.77],
}
GIVEN_CURVES = {0: GLASS_LEAD, 60: PAPER_THIN}

HARD_TUNED = {20, 22, 23, 24, 25, 26, 27, 28, 49, 59, 63}
TIGHT_TUNED = {62}

DEFAULTS = {"airAmt": 0.3, "airOn": 1, "eq1On": 0, "eq1Gain": 0, "eq5On": 0, "eq5Gain": 0, "eq4On": 0,
            "eq4Gain": 0, "c1On": 1, "c1Amount": 0.35, "c2On": 1, "c2Amount": 0.3, "revOn": 1, "revMix": 0.15,
            "revDecay": 1.6, "inHpFreq": 80, "satDrive": 0.25, "riderRange": 6}

LOUDNESS_BY_STYLE = {"Pop": -25.5, "RnB": -26.5, "Rap": -23.5, "Drill": -24.0, "Rock": -23.0, "Country": -26.0,
                     "Voice": -22.5, "Learn": -27.5}


def clamp(x, lo, hi):
    return max(lo, min(hi, x))


def read_chains():
    text = open(CHAINS, encoding="utf-8").read()
    chains = []
    for m in re.finditer(r'\{ "([^"]+)", "([^"]+)", "[^"]*",\s*"(?:[^"\\]|\\.)*",\s*\{(.*?)\} \},', text, re.S):
        values = dict(DEFAULTS)
        for k, v in re.findall(r'\{ "(\w+)", (-?[\d.]+)f \}', m.group(3)):
            values[k] = float(v)
        chains.append((m.group(1), m.group(2), values))
    if len(chains) != 66:
        sys.exit("expected 66 chains, found %d" % len(chains))
    return chains


def jitter(i, k):
    """A small fixed wobble in -1 .. 1, different for every record and band."""
    x = (i * 7919 + k * 104729 + 13) % 1009
    return (x / 504.0) - 1.0


def curve(i, v):
    air = (v["airAmt"] if v["airOn"] > 0.5 else 0.0) - 0.3
    top = clamp(air * 8.0 + (v["eq5Gain"] if v["eq5On"] > 0.5 else 0.0) * 0.8, -4.5, 3.0)
    low = clamp((v["eq1Gain"] if v["eq1On"] > 0.5 else 0.0) * 0.6 - (v["inHpFreq"] - 80.0) / 40.0, -3.0, 1.5)
    presence = clamp((v["eq4Gain"] if v["eq4On"] > 0.5 else 0.0) * 0.5, 0.0, 1.5)
    out = []
    for b in range(40):
        base = 0.5 * (GLASS_LEAD[b] + BUILT_ON[b]) + 0.35 * jitter(i, b)
        if b <= 3:
            base += low * (4 - b) / 4.0
        if 28 <= b <= 33:
            base += presence
        if b >= 24:
            base += top * (b - 23) / 16.0
        out.append(base)
    out[0] = clamp(out[0], 0.05, 2.45)
    for b in range(4, 9):
        out[b] = clamp(out[b], 24.0, 33.0)
    out[max(range(4, 9), key=lambda b: out[b])] = clamp(max(out[4:9]), 28.2, 33.0)
    for b in range(9, 21):
        out[b] = clamp(out[b], 20.2, 27.9)
    out[39] = clamp(out[39], -14.8, -6.2)
    return out


def measures(i, name, style, v):
    comp = (v["c1Amount"] if v["c1On"] > 0.5 else 0.0) + (v["c2Amount"] if v["c2On"] > 0.5 else 0.0)
    density = clamp((comp - 0.3) * 0.55 + 0.05 * jitter(i, 40), 0.0, 0.625)
    spread = clamp(3.5 - density * 2.6 + 0.05 * jitter(i, 41), 1.75, 3.53)
    crest = clamp(17.4 - density * 8.5 + 0.2 * jitter(i, 42), 11.8, 17.55)
    air = (v["airAmt"] if v["airOn"] > 0.5 else 0.0)
    sibilance = clamp(-31.5 + air * 5.0 + 0.4 * jitter(i, 43), -32.64, -27.14)
    mix = v["revMix"] if v["revOn"] > 0.5 else 0.0
    wet = clamp(0.34 + mix * 1.0 + 0.01 * jitter(i, 44), 0.332, 0.608)
    decay = clamp(0.6 + (v["revDecay"] - 0.5) * 0.48 if v["revOn"] > 0.5 else 0.62, 0.581, 1.997)
    tune = 2 if i in HARD_TUNED else (1 if i in TIGHT_TUNED else 0)
    loudness = clamp(LOUDNESS_BY_STYLE[style] + (v["riderRange"] - 6.0) * 0.3 + 0.6 * jitter(i, 48), -31.68, -21.49)
    return [density, spread, crest, sibilance, wet, decay, 0.7, tune, loudness]


def literal(x, decimals):
    """A float literal with at most `decimals` decimals and at least one."""
    s = ("%.*f" % (decimals, x)).rstrip("0")
    s = s + "0" if s.endswith(".") else s
    return ("0.0" if s == "-0.0" else s) + "f"


def fmt(x):
    return literal(x, 2)


def fmt_measure(x):
    return literal(x, 3)


def main():
    chains = read_chains()
    rows = []
    for i, (name, style, v) in enumerate(chains):
        c = GIVEN_CURVES.get(i) or curve(i, v)
        m = GIVEN_MEASURES.get(i) or measures(i, name, style, v)
        rows.append((i, name, c, m))
    rows.append((66, "built-on voice", BUILT_ON, BUILT_ON_MEASURES))

    print("#pragma once")
    print()
    print("// Written by tools/daskeltargets/make_targets.py; edit the generator, not this file.")
    print("// One row a record: 40 tonal bands (dB at -23 LUFS), then density, spread, crest,")
    print("// sibilance, wet ratio, decay, space confidence, tune style and loudness.")
    print()
    print("namespace daskel::presets")
    print("{")
    print("// clang-format off")
    print("inline constexpr float kTargetTable[67][49] = {")
    for i, name, c, m in rows:
        print("    // %d %s" % (i, name))
        print("    { " + ", ".join(fmt(x) for x in c) + ",")
        print("      " + ", ".join(fmt_measure(x) for x in m) + " },")
    print("};")
    print("// clang-format on")
    print("} // namespace daskel::presets")


if __name__ == "__main__":
    main()
