// The page's sounds, made on the spot by the Web Audio API: nothing to load.
import { $ } from "./ui.js";

let audio = null;

export function playSound(capture) {
  if (!$("sound").checked) return;
  try {
    audio ??= new AudioContext();
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.frequency.value = capture ? 220 : 440;
    gain.gain.setValueAtTime(0.2, audio.currentTime);
    gain.gain.exponentialRampToValueAtTime(0.001, audio.currentTime + (capture ? 0.15 : 0.08));
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + 0.16);
  } catch {
    // no sound in this browser
  }
}
