// What the referee's two judges of the rules (rules.mjs for standard chess,
// rules960.mjs for Chess960) share: their line protocol and the width of the
// PGN they write.
import readline from "node:readline";

// Answers each JSON request line on standard input by answer(request), one
// JSON reply a line; a line that is no JSON, or an answer that throws, gets
// {"error": "..."}.
export function serve(answer) {
  readline.createInterface({ input: process.stdin }).on("line", (line) => {
    let reply;
    try {
      reply = answer(JSON.parse(line));
    } catch (error) {
      reply = { error: error.message };
    }
    process.stdout.write(`${JSON.stringify(reply)}\n`);
  });
}

// The move text in lines of at most 79 characters, broken at blanks (a long
// word stands alone). chess.js's own wrapping drops the blank before a move
// that follows a comment, and chessops writes one line, so it is done here.
export function wrapped(text) {
  const at = text.indexOf("\n\n");
  const lines = [];
  let line = "";
  for (const word of text.slice(at + 2).split(" ")) {
    if (line !== "" && line.length + 1 + word.length > 79) {
      lines.push(line);
      line = word;
    } else line = line === "" ? word : `${line} ${word}`;
  }
  lines.push(line);
  return `${text.slice(0, at + 2)}${lines.join("\n")}`;
}
