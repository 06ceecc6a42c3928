// The review of a finished game: the engine's score after every move, from
// White's side, and the moves that lost most marked as players mark them,
// "?" for a mistake and "??" for a blunder, with the engine's move instead.
// quorvex-tools analyse marks a game by the same thresholds.

// Scores are clipped here either way (hundredths of a pawn): a mate found
// counts as this much, and a lead beyond it changes no result.
export const REVIEW_CLIP = 1000;
const MISTAKE = 100;
const BLUNDER = 300;
const MATE_FOUND = 9000;

// A score from the side to move's view, clipped, turned to White's side.
export function whiteScore(score, sideToMove) {
  const clipped =
    score > MATE_FOUND
      ? REVIEW_CLIP
      : score < -MATE_FOUND
        ? -REVIEW_CLIP
        : Math.max(-REVIEW_CLIP, Math.min(REVIEW_CLIP, score));
  return sideToMove === "w" ? clipped : -clipped;
}

// scores[p] is White's score after p plies, sides[i] the side that played
// moves[i], best[i] the engine's move in the position before it. A move is
// marked when it lost at least MISTAKE and the engine would have played
// another.
export function reviewMarks(scores, sides, moves, best) {
  const marks = [];
  for (let i = 0; i < moves.length; ++i) {
    const sign = sides[i] === "w" ? 1 : -1;
    const loss = sign * (scores[i] - scores[i + 1]);
    if (loss < MISTAKE || !best[i] || best[i] === moves[i]) continue;
    const blunder = loss >= BLUNDER;
    marks.push({
      ply: i + 1,
      loss,
      kind: blunder ? "blunder" : "mistake",
      symbol: blunder ? "??" : "?",
      better: best[i],
    });
  }
  return marks;
}
