// The page's sounds, made on the spot by the Web Audio API: nothing to load.
// They are off until the player switches them on.
import { $ } from "./ui.js";

let audio = null;

// Each sound as its tones: frequency in Hz and length in seconds.
const SOUNDS = {
  move: [[440, 0.08]],
  capture: [[220, 0.15]],
  check: [
    [660, 0.08],
    [880, 0.1],
  ],
  end: [
    [523, 0.15],
    [392, 0.15],
    [262, 0.3],
  ],
  "low-time": [
    [988, 0.05],
    [988, 0.05],
  ],
};

export function playSound(kind) {
  if (!$("sound").checked) return;
  try {
    audio ??= new AudioContext();
    let start = audio.currentTime;
    for (const [frequency, length] of SOUNDS[kind] ?? SOUNDS.move) {
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.frequency.value = frequency;
      gain.gain.setValueAtTime(0.2, start);
      gain.gain.exponentialRampToValueAtTime(0.001, start + length);
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start(start);
      oscillator.stop(start + length + 0.01);
      start += length + 0.03;
    }
  } catch {
    // no sound in this browser
  }
}
