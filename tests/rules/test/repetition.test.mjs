// The checker fails the engine whenever its repetition line differs from this
// model, so the model itself is pinned to the cases its rule is defined by.
import { test } from "node:test";
import assert from "node:assert/strict";
import { countRepetitions, squareIndex } from "../lib/repetition.mjs";

const moves = (text) =>
  text
    .split(" ")
    .map((m) => ({ from: squareIndex(m.slice(0, 2)), to: squareIndex(m.slice(2, 4)) }));
const shuffle = "g1f3 g8f6 f3g1 f6g8";

test("squares are numbered from a8 to h1", () => {
  assert.deepEqual(["a8", "h8", "e4", "e2", "a1", "h1"].map(squareIndex), [0, 7, 36, 52, 56, 63]);
});

test("repetition count", async (t) => {
  const cases = [
    { name: "a short clock reads nothing", record: moves(shuffle), fifty: 3, want: 0 },
    { name: "an empty record with a long clock", record: [], fifty: 14, want: 0 },
    {
      name: "a clock longer than the record walks the record only",
      record: moves(shuffle),
      fifty: 14,
      want: 1,
    },
    { name: "knight shuffle once", record: moves(shuffle), fifty: 4, want: 1 },
    { name: "knight shuffle twice", record: moves(`${shuffle} ${shuffle}`), fifty: 8, want: 2 },
    {
      name: "knight shuffle three times",
      record: moves(`${shuffle} ${shuffle} ${shuffle}`),
      fifty: 12,
      want: 3,
    },
    {
      name: "one half-move past the third shuffle",
      record: moves(`${shuffle} ${shuffle} ${shuffle} g1f3`),
      fifty: 13,
      want: 3,
    },
    {
      name: "the pawn move that set the clock ends the walk",
      record: moves(`e2e4 e7e5 ${shuffle}`),
      fifty: 4,
      want: 1,
    },
    {
      name: "the capture itself is walked like any other move",
      record: moves("f4d5 g8h8 g1h1 h8g8 h1g1 a8b8 d5f4 b8a8"),
      fifty: 7,
      want: 1,
    },
    {
      name: "moves that do not return give nothing",
      record: moves("g1f3 g8f6 f3e5 f6e4 e5f3"),
      fifty: 5,
      want: 0,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.equal(countRepetitions(c.record, c.fifty), c.want));
  }
});
