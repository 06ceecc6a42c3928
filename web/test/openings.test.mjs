// The page's list of openings: every line is legal and written as chess.js
// writes it, no position is named twice, and a game is named by the deepest
// position it reached, whatever the move order. Needs no browser.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Chess } from "chess.js";
import { OPENINGS } from "../page/opening-list.js";
import { indexOpenings, openingAt, positionKey } from "../page/openings.js";

test("every line is legal standard notation, and each position has one name", () => {
  const seen = new Map();
  for (const [eco, name, moves] of OPENINGS) {
    const label = `${eco} ${name}: ${moves}`;
    assert.match(eco, /^[A-E]\d\d$/, label);
    assert.match(name, /^\S.*\S$/, label);
    const chess = new Chess();
    for (const move of moves.split(" ")) {
      let played;
      try {
        played = chess.move(move);
      } catch {
        assert.fail(`${label}: ${move} is not legal after ${chess.history().join(" ")}`);
      }
      assert.equal(played.san, move, `${label}: ${move} is written ${played.san}`);
    }
    const key = positionKey(chess.fen());
    const before = seen.get(key);
    assert.ok(!before, `${label} reaches the position of ${before}`);
    seen.set(key, label);
  }
  assert.ok(OPENINGS.length >= 300, `${OPENINGS.length} openings`);
});

// The FEN before the first move and after each of these moves, as the page's
// record keeps them.
function fensOf(moves) {
  const chess = new Chess();
  return [chess.fen(), ...moves.map((move) => (chess.move(move), chess.fen()))];
}

test("a game is named by its deepest known position, through transpositions and off-book moves", async () => {
  await indexOpenings();
  const cases = [
    [[], null],
    [["e4", "c5"], "B20 Sicilian Defence"],
    [["d4", "Nf6", "c4", "e6", "Nc3", "Bb4"], "E20 Nimzo-Indian Defence"],
    // The English's move order into the Nimzo-Indian.
    [["c4", "e6", "Nc3", "Nf6", "d4", "Bb4"], "E20 Nimzo-Indian Defence"],
    // The Sicilian's Najdorf through 2...d6 3.d4 and through 2.Nc3 first.
    [
      ["e4", "c5", "Nc3", "d6", "Nf3", "Nf6", "d4", "cxd4", "Nxd4", "a6"],
      "B90 Sicilian Defence: Najdorf Variation",
    ],
    // Off the book at once: the name of the last known position stays.
    [["e4", "c5", "Nf3", "d6", "Na3", "Qb6"], "B50 Sicilian Defence: Modern Variations"],
    // A position reached only after the book's: found by walking back.
    [
      ["e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "Kf1"],
      "C77 Ruy Lopez: Morphy Defence, 4...Nf6",
    ],
  ];
  for (const [moves, expected] of cases) {
    const opening = openingAt(fensOf(moves), moves.length);
    assert.equal(opening ? `${opening.eco} ${opening.name}` : null, expected, moves.join(" "));
  }
  // Stepping back through the game names the position shown, and a record
  // chess.js could not follow (null) is passed over.
  const fens = fensOf(["e4", "c5", "Nf3", "d6"]);
  assert.equal(openingAt(fens, 2).name, "Sicilian Defence");
  assert.equal(openingAt([...fens, null], 5).name, "Sicilian Defence: Modern Variations");
});
