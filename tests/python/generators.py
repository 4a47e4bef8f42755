"""The generators every function is compared on."""

RANDU = (65539, 0, 2**31)
MINIMAL_STANDARD = (16807, 0, 2**31 - 1)
PCG64_LCG = (6364136223846793005, 1442695040888963407, 2**64)
WIDE_LCG = (0x2360ED051FC65DA44385DF649FCCF645, 0x5851F42D4C957F2D14057B7EF767814F, 2**128)

# (b, c, m, x0): x0 None for the cycle structure.
GENERATORS = [
    (*RANDU, 1),
    (*RANDU, None),
    (*MINIMAL_STANDARD, 1),
    (*MINIMAL_STANDARD, None),
    (*PCG64_LCG, 0),
    (*PCG64_LCG, None),
    (*WIDE_LCG, 12345),
    (*WIDE_LCG, None),
    (0, 0, 1, 0),
    (0, 0, 1, None),
    (1, 1, 2, 0),
    (0, 0, 2, None),
    (4, 1, 3**5, 7),
    (4, 1, 3**5, None),
    (6, 0, 5**3, None),
    (8, 3, 7**2 * 2**3, 5),
    (7, 0, 2**64 + 13, 3),
    # Above 2^64 with an odd part that needs PARI.
    (2, 0, 2**127 - 1, 5),
    (3, 0, (2**61 - 1) * (2**67 - 1), None),
]


def label(case):
    return " ".join("-" if v is None else str(v) for v in case)
