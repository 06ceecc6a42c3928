// The checker must pass a correct engine and catch each kind of mistake; the
// stand-in engine makes one mistake at a time.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { fileURLToPath } from "node:url";

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const checker = here("../check.mjs");
const engine = here("./fake-engine.mjs");
const tools = here("./fake-tools.sh");

function runChecker(fault, args) {
  return new Promise((resolve) => {
    execFile(
      process.execPath,
      [checker, "--engine", engine, "--tools", tools, "--jobs", "4", ...args],
      { env: { ...process.env, FAKE_FAULT: fault }, timeout: 120000 },
      (error, stdout) => resolve({ status: error ? error.code : 0, stdout }),
    );
  });
}

const gameArgs = ["--no-perft", "--games", "10", "--max-plies", "120"];

test("checker verdicts", async (t) => {
  const cases = [
    { fault: "none", args: [...gameArgs], status: 0, expect: /^rules: 10 passed, 0 failed$/m },
    {
      fault: "silent-mate",
      args: gameArgs,
      status: 1,
      expect:
        /FAIL \[mate\/stalemate\].*expected \["(1-0 \{White|0-1 \{Black) mates\}"\], engine printed \[\]/,
    },
    {
      fault: "false-stalemate",
      args: gameArgs,
      status: 1,
      expect:
        /FAIL \[mate\/stalemate\].*expected \[\], engine printed \["1\/2-1\/2 \{Stalemate\}"\]/,
    },
    {
      fault: "illegal",
      args: gameArgs,
      status: 1,
      expect: /FAIL \[illegal move\].*not legal in FEN/,
    },
    {
      fault: "no-letter",
      args: gameArgs,
      status: 1,
      expect: /FAIL \[illegal move\].*a promotion needs its letter/,
    },
    {
      fault: "refuse-castling",
      args: gameArgs,
      status: 1,
      expect: /FAIL \[refused\].*refused the legal move e[18][cg][18]/,
    },
    {
      fault: "none",
      args: ["--games", "12", "--max-plies", "120", "--positions", "40"],
      status: 0,
      expect: /^perft: 40 of \d+ distinct positions.*\n(.*\n)*rules: 52 passed, 0 failed$/m,
    },
    {
      fault: "no-underpromotion",
      args: ["--games", "12", "--max-plies", "120", "--positions", "40", "--perft-depth", "2"],
      status: 1,
      expect:
        /FAIL \[perft\].*\n.*parts after.*\n\s+only chess\.js lists: ([a-h][1-8][a-h][1-8][nbr] ?)+$/m,
    },
  ];
  await Promise.all(
    cases.map((c) =>
      t.test(`${c.fault} ${c.args.includes("--no-perft") ? "games" : "perft"}`, async () => {
        const { status, stdout } = await runChecker(c.fault, c.args);
        assert.equal(status, c.status, stdout);
        assert.match(stdout, c.expect);
      }),
    ),
  );
});
