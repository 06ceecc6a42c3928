// The promotion chooser drawn over its own file: the queen on the square the
// pawn reaches, then rook, bishop and knight towards the board's middle, as
// players know it from other boards. The board package's own chooser stands
// half a square right of and below that square (and a whole square left on
// the edge file), over squares that have nothing to do with the move.
import { COLOR, PIECE } from "cm-chessboard/src/Chessboard.js";
import { Svg } from "cm-chessboard/src/lib/Svg.js";
import { PromotionDialog } from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";

export class SquarePromotionDialog extends PromotionDialog {
  redrawDialog() {
    const group = this.promotionDialogGroup;
    while (group.firstChild) group.removeChild(group.firstChild);
    if (this.state.displayState !== "shown") return;
    const view = this.chessboard.view;
    const { square, color } = this.state.dialogParams;
    const corner = view.squareToPoint(square);
    // The buttons run downwards on the screen from a square at its top, and
    // upwards from one at its bottom; the keyboard's arrows follow `turned`.
    const atTop = (this.chessboard.getOrientation() === COLOR.white) === square[1] >= "5";
    this.turned = !atTop;
    const step = atTop ? view.squareHeight : -view.squareHeight;
    Svg.addElement(group, "rect", {
      x: corner.x,
      y: atTop ? corner.y : corner.y - 3 * view.squareHeight,
      width: view.squareWidth,
      height: 4 * view.squareHeight,
      class: "promotion-dialog",
    });
    this.pieceOrder.forEach((pieceType, index) => {
      this.drawPieceButton(
        PIECE[color + pieceType],
        { x: corner.x, y: corner.y + index * step },
        index,
      );
    });
  }
}
