"""The 960 start positions of Chess960, by their Scharnagl numbers."""

import random

START_POSITIONS = 960

# Where the two knights stand among the five squares the bishops and the
# queen leave, for the ten values of the Scharnagl number's last digit.
KNIGHT_PLACES = [
    (0, 1), (0, 2), (0, 3), (0, 4), (1, 2),
    (1, 3), (1, 4), (2, 3), (2, 4), (3, 4),
]  # fmt: skip


def back_rank(number):
    """The white back rank of start position NUMBER (0..959), a to h."""
    rank = [None] * 8
    number, light = divmod(number, 4)
    rank[2 * light + 1] = "B"
    number, dark = divmod(number, 4)
    rank[2 * dark] = "B"
    number, queen = divmod(number, 6)
    empty = [f for f in range(8) if rank[f] is None]
    rank[empty[queen]] = "Q"
    empty = [f for f in range(8) if rank[f] is None]
    for place in KNIGHT_PLACES[number]:
        rank[empty[place]] = "N"
    for f, piece in zip([f for f in range(8) if rank[f] is None], "RKR"):
        rank[f] = piece
    return "".join(rank)


def start_fen(number):
    """The FEN of start position NUMBER, castling in Shredder letters."""
    rank = back_rank(number)
    files = [chr(ord("a") + f) for f, p in enumerate(rank) if p == "R"]
    rights = files[1].upper() + files[0].upper() + files[1] + files[0]
    return f"{rank.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{rank} w {rights} - 0 1"


def shuffled_starts(seed):
    """The numbers 0..959 in the order of a shuffle by SEED: a match that
    takes its starts in turn meets none twice before all 960."""
    numbers = list(range(START_POSITIONS))
    random.Random(seed).shuffle(numbers)
    return numbers
