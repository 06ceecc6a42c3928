// Headless Chromium for the page's tests and the speed script: Debian's
// browser, driven by puppeteer-core, which downloads none of its own.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

// The browser to drive: $CHROMIUM, or chromium on PATH; null when there is none.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim() || null;
    } catch {
      // not this one
    }
  }
  return null;
}

// Starts a headless browser with a profile of its own, kept off the network's
// background services; close() ends it and removes the profile.
export async function launchChromium(executablePath) {
  const profile = mkdtempSync(join(tmpdir(), "quorvex-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // A container's small /dev/shm would crash the renderer.
    "--disable-dev-shm-usage",
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start its sandbox as root.
  if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath,
    headless: true,
    args,
    protocolTimeout: 600000,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
