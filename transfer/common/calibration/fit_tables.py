#!/usr/bin/env python3
"""Writes the calibration tables of the rebar detectors as CSV files.

Only a few rows of the instruments' calibration are known (the values marked
KNOWN below). Every other value is an approximation: a smooth curve fitted
through the known values (monotone cubic interpolation of the logarithm of the
signal) and carried over to the other diameters by a depth stretch that grows
with thinner bars. The tables keep the shapes the conversions rely on
(saturation plateau first, non-increasing signals, the last large-range entry
0). Replace them with an instrument's own calibration when it is available.

Run:  python3 fit_tables.py   (writes rebar_cover.csv and g386_curves.csv here)
"""
import math
import os

DIAMETERS = [6, 8, 10, 12, 14, 16, 18, 20, 22, 25, 28, 32, 36, 40, 50]
HERE = os.path.dirname(os.path.abspath(__file__))


def pchip(xs, ys):
    """Monotone cubic (Fritsch-Carlson) through (xs, ys); returns f(x).
    Outside the anchors the end segments' slopes continue linearly."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    m[0], m[-1] = d[0], d[-1]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1, w2 = 2 * h[i] + h[i - 1], h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])

    def f(x):
        if x <= xs[0]:
            return ys[0] + d[0] * (x - xs[0])
        if x >= xs[-1]:
            return ys[-1] + d[-1] * (x - xs[-1])
        i = max(k for k in range(n - 1) if xs[k] <= x)
        t = (x - xs[i]) / h[i]
        h00, h10 = 2 * t**3 - 3 * t**2 + 1, t**3 - 2 * t**2 + t
        h01, h11 = -2 * t**3 + 3 * t**2, t**3 - t**2
        return h00 * ys[i] + h10 * h[i] * m[i] + h01 * ys[i + 1] + h11 * h[i] * m[i + 1]
    return f


def log_curve(points):
    """f(depth) -> signal through the (depth, signal) points, smooth in log."""
    pts = sorted(points)
    f = pchip([p[0] for p in pts], [math.log(p[1]) for p in pts])
    return lambda x: math.exp(f(x))


def non_increasing(values):
    out = []
    for v in values:
        out.append(v if not out else min(v, out[-1]))
    return out


def spread(d):
    """0 for 6 mm, 1 for 20 mm, on a logarithmic scale of the diameter."""
    return math.log(d / 6.0) / math.log(20.0 / 6.0)


# ----------------------------------------------------------------------------
# Cover table of the signal-sum detectors: per diameter a small-range curve of
# 80 entries (depth j, above 60: 2j - 60), a large-range curve of 141 entries
# (depth j, above 100: 2j - 100) and three numbers the lookup does not use.

def small_depth(j):
    return j if j <= 60 else 2 * j - 60


def large_depth(j):
    return j if j <= 100 else 2 * j - 100


# KNOWN: the 20 mm row.
P20_S, P20_L = 8448572, 8304065
FLOOR_S, FLOOR_L = 5996, 11632
ref_small = log_curve([(6, P20_S), (7, 8050113), (30, 557383), (60, 38961), (62, 33488), (88, FLOOR_S)])
ref_large_mid = log_curve([(16, P20_L), (17, 8081243), (100, 69664)])
# shape of the large range between 17 and 100 mm taken from the small range
g7, g88 = math.log(ref_small(7)), math.log(ref_small(88))


def ref_large_shape(d):
    x = 7 + (d - 17) * (88 - 7) / (100 - 17)
    h = (math.log(ref_small(x)) - g7) / (g88 - g7)
    return math.exp(math.log(8081243) + (math.log(69664) - math.log(8081243)) * h)


ref_large = log_curve([(16, P20_L)] + [(d, ref_large_shape(d)) for d in range(17, 101, 4)] + [(100, 69664), (164, FLOOR_L)])
TAIL = [21658, 2580, 7]  # KNOWN for 20 mm; repeated in every row


def cover_row(dia):
    k = (20.0 / dia) ** (1.0 / 3.0)             # thinner bars lose their signal sooner
    t = spread(dia)
    p_s = 8305376 + (P20_S - 8305376) * t       # saturation plateau (KNOWN at 6 and 20 mm)
    p_l = p_s * P20_L / P20_S
    e_s = round(3 + 3 * t)                      # last plateau depth (3 at 6 mm, 6 at 20 mm)
    e_l = round(16 * e_s / 6)

    def small(d):
        if d <= e_s:
            return p_s
        return p_s * ref_small(6 + (d - e_s) * k) / P20_S

    def large(d):
        if d <= e_l:
            return p_l
        return p_l * ref_large(16 + (d - e_l) * k) / P20_L

    if dia == 20:
        s = [P20_S] * 7 + [ref_small(small_depth(j)) for j in range(7, 80)]
        s[7], s[30], s[60], s[61] = 8050113, 557383, 38961, 33488
        l = [P20_L] * 17 + [ref_large(large_depth(j)) for j in range(17, 141)]
        l[17], l[100] = 8081243, 69664
    else:
        s = [small(small_depth(j)) for j in range(80)]
        l = [large(large_depth(j)) for j in range(141)]
        if dia == 6:  # KNOWN: the start of the 6 mm small range
            known = [(0, 8305376), (1, 8305376), (2, 8305376), (3, 8305376), (4, 7498136), (5, 6547700)]
            f = log_curve(known + [(d, small(d)) for d in range(8, 99, 2)])
            s = [f(small_depth(j)) for j in range(80)]
            s[:6] = [v for _, v in known]
    s = [max(int(round(v)), FLOOR_S) for v in s]
    l = [max(int(round(v)), FLOOR_L) for v in l]
    if dia == 20:
        s[74:80] = [FLOOR_S] * 6
        l[132:140] = [FLOOR_L] * 8
    l[140] = 0
    return non_increasing(s) + non_increasing(l) + TAIL


def write_cover():
    with open(os.path.join(HERE, "rebar_cover.csv"), "w") as out:
        out.write("# diameter mm, 80 small-range signals, 141 large-range signals, 3 unused numbers\n")
        out.write("# fitted approximation except the 20 mm row's and the 6 mm start's known values (fit_tables.py)\n")
        for dia in DIAMETERS:
            row = cover_row(dia)
            assert len(row) == 224
            out.write(",".join(str(v) for v in [dia] + row) + "\n")


# ----------------------------------------------------------------------------
# G386 calibration: families A, B, C; per diameter two curves (first: depths up
# to 120 mm, second: up to 200 mm) of: first depth, last depth, lower and upper
# signal bound, signal at depth 1, 2, 3 ... mm.

# KNOWN: family A, 6 mm
REF1 = [(1, 17000), (2, 16140), (3, 13810), (4, 11705), (5, 10721), (6, 8581), (7, 7502), (8, 6863),
        (66, 18), (67, 16), (68, 15)]
REF2 = [(1, 9360), (2, 8169), (3, 7480), (4, 6905), (5, 5956), (6, 5368)]
REF2_END = (102, 24)  # 1.5 x its lower bound 16, as the first curve ends at 1.5 x 10


def ref_shape(points, a, b):
    """Normalised log shape h(t), t = 0 at depth a and 1 at depth b."""
    f = log_curve(points)
    la, lb = math.log(f(a)), math.log(f(b))
    return lambda t: (math.log(f(a + t * (b - a))) - la) / (lb - la)


SHAPE = {1: ref_shape(REF1, 1, 68), 2: ref_shape(REF2 + [REF2_END], 1, 102)}
LENGTH = {1: 120, 2: 200}
# per family and curve, the 6 mm row: (first, last, lower, upper) — KNOWN except the B and C lower bounds
ROW6 = {("A", 1): (1, 68, 10, 18000), ("A", 2): (1, 102, 16, 10360),
        ("B", 1): (1, 67, 10, 16140), ("B", 2): (1, 100, 16, 8819),
        ("C", 1): (1, 72, 10, 20000), ("C", 2): (1, 100, 16, 10000)}
ROW20_A = {1: (3, 91, 10, 30000), 2: (1, 148, 16, 28484)}  # KNOWN except the lower bounds
START_RATIO = {1: 17000 / 18000, 2: 9360 / 10360}


def g386_curve(family, dia, curve):
    a6, b6, low, u6 = ROW6[(family, curve)]
    a20, b20, _, u20 = ROW20_A[curve]
    t = spread(dia)
    # family A grows from its 6 mm row to its 20 mm row; B and C keep their ratio to A
    aA6, bA6, _, uA6 = ROW6[("A", curve)]
    a = max(1, round(aA6 + (a20 - aA6) * t))
    b = bA6 + (b20 - bA6) * t
    u = uA6 + (u20 - uA6) * t
    b = min(LENGTH[curve], round(b * b6 / bA6))
    u = min(65000, round(u * u6 / uA6))
    if dia == 20 and family == "A":
        a, b, u = a20, b20, u20
    start, end = u * START_RATIO[curve], 1.5 * low
    shape = SHAPE[curve]
    sig = []
    for depth in range(1, LENGTH[curve] + 1):
        if depth > b:
            sig.append(0)  # past the last depth: never searched
            continue
        tt = max(0.0, (depth - a) / (b - a))
        sig.append(math.exp(math.log(start) + (math.log(end) - math.log(start)) * shape(tt)))
    if family == "A" and dia == 6:
        # the reference shape runs through these already; set them exactly
        for d, v in (REF1 if curve == 1 else REF2):
            sig[d - 1] = v
    sig = non_increasing([int(round(v)) for v in sig])
    return [a, b, low, u] + sig


def write_g386():
    with open(os.path.join(HERE, "g386_curves.csv"), "w") as out:
        out.write("# family (0 A, 1 B, 2 C), diameter mm, curve (0 first, 1 second), first depth, last depth,\n")
        out.write("# lower bound, upper bound, signal at depth 1, 2, 3 ... mm (120 or 200 values)\n")
        out.write("# fitted approximation except the values given for family A 6 mm and the bounds (fit_tables.py)\n")
        for fi, family in enumerate("ABC"):
            for dia in DIAMETERS:
                for curve in (1, 2):
                    row = g386_curve(family, dia, curve)
                    out.write(",".join(str(v) for v in [fi, dia, curve - 1] + row) + "\n")


if __name__ == "__main__":
    write_cover()
    write_g386()
