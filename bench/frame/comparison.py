"""Figures of one program against another, each beside the same figure of a control pair.

The bench measures in pairs: a slice of the program and one of the peer, each slice a start or
the sum of many short turns that the two take in alternation. Beside that pair it runs a control
pair, the peer against a copy of itself standing where the program's window stands, in the same
rounds. A figure is a ratio of sums over
all pairs, e.g. the program's frame rate, its frames summed over its seconds summed, over the
peer's; its spread is the range of the same ratio taken in each pair alone. The control's ratio,
ideally 1, and its range show how far the measurement itself can be trusted.

A slice is a dict of summed quantities, e.g. {"frames": 2000, "seconds": 2.0, "cpu_seconds": 5.9}
or {"milliseconds": 132.0, "starts": 1}. Everything here is plain data, so that a measurement
made elsewhere (as JSON) is reported the same way."""

import statistics

# The quotients of a slice's quantities that figures compare: name, numerator, denominator.
FRAME_RATE = ("frame rate", "frames", "seconds")
CPU_PER_FRAME = ("CPU time per frame", "cpu_seconds", "frames")
CORES_BUSY = ("cores busy", "cpu_seconds", "seconds")
TIME_PER_START = ("time per start", "milliseconds", "starts")


def quotient(slices, measure):
    """The measure over the slices together: the numerator summed over the denominator summed."""
    _, numerator, denominator = measure
    return sum(piece[numerator] for piece in slices) / sum(piece[denominator] for piece in slices)


class Spread:
    """Values of a figure taken pair by pair (or slice by slice): range and quartiles."""

    def __init__(self, values):
        values = sorted(values)
        self.values = values
        self.low = values[0]
        self.high = values[-1]
        self.count = len(values)
        if len(values) > 1:
            self.lower_quartile, self.median, self.upper_quartile = statistics.quantiles(values, n=4)
        else:
            self.lower_quartile = self.median = self.upper_quartile = values[0]

    def range_text(self, digits):
        return f"{self.low:.{digits}f} to {self.high:.{digits}f}"

    def text(self, digits, of="pairs"):
        return (f"range {self.range_text(digits)}, IQR {self.lower_quartile:.{digits}f} to "
                f"{self.upper_quartile:.{digits}f} over {self.count} {of}")


class Ratio:
    """One measure of the subject over the reference: the ratio of sums and the per-pair spread."""

    def __init__(self, pairs, measure):
        subjects = [subject for subject, _ in pairs]
        references = [reference for _, reference in pairs]
        self.subject = quotient(subjects, measure)
        self.reference = quotient(references, measure)
        self.value = self.subject / self.reference
        self.spread = Spread(quotient([subject], measure) / quotient([reference], measure)
                             for subject, reference in pairs)


class Compared:
    """A measure of the measured pairs beside the same measure of the control pairs."""

    def __init__(self, measured_pairs, control_pairs, measure):
        self.measure = measure
        self.measured = Ratio(measured_pairs, measure)
        self.control = Ratio(control_pairs, measure)
        self.subject_slices = Spread(quotient([subject], measure) for subject, _ in measured_pairs)
        self.reference_slices = Spread(quotient([reference], measure) for _, reference in measured_pairs)


def summed(slices):
    """The slices as one: each quantity summed."""
    return {key: sum(piece[key] for piece in slices) for key in slices[0]}


def interleaved_pairs(pairs, rounds, take, alternations=1):
    """Runs `take(contestant)` for the contestants of every pair in each round, and returns
    {pair name: [(subject's slice, reference's slice) of each round]}.

    `pairs` maps a name to (subject, reference). The pairs take turns within a round, their order
    swapped from round to round. Within a pair the two take `alternations` turns each, in the
    order ABBA ABBA ... (BAAB ... every second round), and each one's turns are summed into its
    slice: the load of a shared machine changes from second to second, and short turns taken in
    that order see nearly the same machine."""
    taken = {name: [] for name in pairs}
    names = list(pairs)
    for number in range(rounds):
        for name in names if number % 2 == 0 else names[::-1]:
            pair = pairs[name]
            turns = ([], [])
            first, second = (0, 1) if (number // 2) % 2 == 0 else (1, 0)
            for turn in range(alternations):
                for which in (first, second) if turn % 2 == 0 else (second, first):
                    turns[which].append(take(pair[which]))
            taken[name].append((summed(turns[0]), summed(turns[1])))
    return taken
