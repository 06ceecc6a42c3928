// The normal form of a FEN the engine has accepted: one blank between the
// fields, each rank's empty squares counted in one digit, the castling
// rights in the order KQkq and the counts without leading zeros, a move
// number 0 read as 1 as the engine reads it. The engine
// reads "44" or "11111111" for eight empty squares; chess.js and other
// programs reading a saved game do not.
export function normalFen(fen) {
  const [placement, side, castling, enPassant, halfmoves, fullmoves] = fen.trim().split(/\s+/);
  const ranks = placement.split("/").map((rank) => {
    let text = "";
    let empty = 0;
    for (const ch of rank) {
      if (ch >= "1" && ch <= "8") {
        empty += Number(ch);
        continue;
      }
      if (empty > 0) text += String(empty);
      empty = 0;
      text += ch;
    }
    return empty > 0 ? text + String(empty) : text;
  });
  const rights = castling === "-" ? "-" : [..."KQkq"].filter((c) => castling.includes(c)).join("");
  return [
    ranks.join("/"),
    side,
    rights,
    enPassant,
    String(Number(halfmoves)),
    String(Math.max(1, Number(fullmoves))),
  ].join(" ");
}
